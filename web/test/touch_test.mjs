// The three programs' pages on touch screens (headless Chromium with touch
// emulation, a phone and a tablet), used by taps alone: the layout, the key
// bar, taps and long presses on the canvas, and the name field a phone
// types file names into.
//
//   node touch_test.mjs --site DIR --bin DIR [--python PYTHON] [--only NAME]
//
// Exits 0 when every check passed, 1 when one failed, 77 when Chromium or
// playwright-core (npm ci in web/) is not there.
import fs from 'node:fs';
import path from 'node:path';
import { args, canvasChanged, check, digestOfCanvas, finish, headless, serve, step } from './support.mjs';

const site = path.resolve(args.site), bin = path.resolve(args.bin);
const chromiumPath = process.env.PC_CHROMIUM || '/usr/bin/chromium';
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch (error) {
  console.log('SKIP: playwright-core is not installed (npm ci in web/)');
  process.exit(77);
}
if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIP: no Chromium at ${chromiumPath}`);
  process.exit(77);
}

const DEVICES = {
  phone: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
  tablet: { viewport: { width: 820, height: 1180 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
  'narrow phone': { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
  'phone on its side': { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
};
// Three keys of each program and the bytes the program gets for them.
const KEYS = {
  quorimax: [['Ins', [0, 82]], ['Del', [0, 83]], ['End', [0, 79]]],
  zolt: [['p', [112]], ['Shift+p', [80]], ['i', [105]]],
  velko3: [['x', [120]], ['z', [122]], ['Shift+z', [90]]],
};

const until = (page, condition, argument, timeout = 20000) =>
  page.waitForFunction(condition, argument, { timeout, polling: 20 });
const untilState = (page, wanted) => until(page, (s) => PCPAGE.state() === s, wanted);
async function open(page, url) {
  await page.goto(url);
  await until(page, () => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key');
}
const barKey = (page, label) => page.tap(`#keybar button[data-label="${label}"]`);
// The point of the page over pixel (x, y) of a width x height mode.
async function canvasPoint(page, x, y, width, height) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + (x + 0.5) * box.width / width, y: box.y + (y + 0.5) * box.height / height };
}
// A finger held still on the canvas until it is a long press, then lifted.
async function longPress(page, point) {
  const session = await page.context().newCDPSession(page);
  const touchPoints = [{ x: point.x, y: point.y }];
  await page.evaluate(() => {
    window.pcLongPressed = false;
    PCPAGE.events.addEventListener('long-press', () => { window.pcLongPressed = true; }, { once: true });
  });
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await until(page, () => window.pcLongPressed);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}
// A name typed on the phone's own keyboard, which sends text, not keys.
async function typeName(page, name) {
  await until(page, () => !document.getElementById('wordbox').hidden);
  check(await page.evaluate(() => document.activeElement.id) === 'word',
        'the name field has the focus when the program asks for a name');
  await page.keyboard.insertText(name.slice(0, -1));
  await page.keyboard.insertText('#');  // a slip, taken back
  await page.evaluate(() => {
    const field = document.getElementById('word');
    field.value = field.value.slice(0, -1);
    field.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
  });
  await page.keyboard.insertText(name.slice(-1));
  await barKey(page, 'Enter');
  await until(page, () => document.getElementById('wordbox').hidden);
}
const readFile = (page, name) => page.evaluate((n) => {
  try { return Array.from(FS.readFile(n)).join(','); } catch (error) { return null; }
}, name);

async function layout(page, program, device) {
  const shape = await page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect();
    const small = [...document.querySelectorAll('#keybar button, header > button, header > a, .drop > summary')]
      .filter((e) => e.getClientRects().length)
      .map((e) => e.getBoundingClientRect())
      .filter((r) => r.width < 44 || r.height < 44).length;
    return { canvas: rect('screen').toJSON(), bar: rect('keybar').toJSON(), stage: rect('stage').toJSON(),
             barShown: !document.getElementById('keybar').hidden, listFolded: !document.getElementById('keybox').open,
             listed: document.querySelectorAll('#keylist tbody tr').length,
             scroll: document.documentElement.scrollWidth, width: innerWidth, small,
             files: Boolean(document.getElementById('filebox')) };
  });
  const where = `${program} on the ${device}`;
  check(shape.barShown, `${where}: the key bar is shown`);
  check(shape.scroll <= shape.width, `${where}: nothing scrolls sideways`, JSON.stringify(shape));
  check(shape.small === 0, `${where}: every control is at least 44 px`, `${shape.small} are smaller`);
  check(Math.abs(shape.canvas.width * 3 - shape.canvas.height * 4) <= 4, `${where}: the canvas is 4:3`,
        JSON.stringify(shape.canvas));
  if (shape.width < shape.stage.height * 2) {
    check(Math.abs(shape.canvas.width - shape.width) <= 1, `${where}: the canvas is the full width`,
          JSON.stringify(shape.canvas));
    check(shape.bar.top >= shape.canvas.bottom - 1, `${where}: the key bar is below the canvas`, JSON.stringify(shape));
  } else {
    check(Math.abs(shape.canvas.height - shape.stage.height) <= 1, `${where}: the canvas is as high as fits`,
          JSON.stringify(shape));
    check(shape.bar.left >= shape.canvas.right - 1, `${where}: the key bar is beside the canvas`, JSON.stringify(shape));
  }
  check(shape.listFolded && shape.listed > 0, `${where}: the keys are listed, folded away`, JSON.stringify(shape));
  const header = await page.evaluate(() => {
    const shown = [...document.querySelectorAll('header > *')].filter((e) => e.getClientRects().length &&
                                                                       e.getBoundingClientRect().width > 1);
    return { tops: new Set(shown.map((e) => Math.round(e.getBoundingClientRect().top))).size,
             right: Math.max(...shown.map((e) => e.getBoundingClientRect().right)), width: innerWidth };
  });
  if (shape.width <= 400) {
    check(header.tops === 1 && header.right <= header.width, `${where}: the header is one row`, JSON.stringify(header));
    // 80 columns are 4.5 px a character here: the browser's pinch-zoom
    // enlarges the canvas (the page does not forbid it, the canvas lets it).
    const zoom = await page.evaluate(() => [getComputedStyle(document.getElementById('screen')).touchAction,
                                            document.querySelector('meta[name="viewport"]').content]);
    check(/pinch-zoom|auto/.test(zoom[0]) && !/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\.0*)?\b/.test(zoom[1]),
          `${where}: the screen can be pinch-zoomed`, JSON.stringify(zoom));
  }
  // Each bar key says what it does, in the key table's groups.
  const named = await page.evaluate(() => [...document.querySelectorAll('#keybar button')].map((b) =>
    [b.closest('[role="group"]')?.getAttribute('aria-label'), b.getAttribute('aria-label')]));
  check(named.length > 10 && named.every(([group, name]) => group && /: \S/.test(name)),
        `${where}: every bar key is named for what it does, in its group`, JSON.stringify(named.slice(0, 3)));
  check(shape.files === (program !== 'velko3'), `${where}: a files panel only where the program uses files`);
}

async function tapsAndKeys(page, url, program, device) {
  await open(page, url);
  await layout(page, program, device);
  const centre = await canvasPoint(page, 320, 100, 640, 200);
  await page.touchscreen.tap(centre.x, centre.y);
  await until(page, () => PCPAGE.state() !== 'waiting for a key' || PCPAGE.keysGiven.length > 0);
  check(await page.evaluate(() => PCPAGE.keysGiven.join()) === '13', `${program} on the ${device}: a tap on the title is Enter`);
  for (const [label, bytes] of KEYS[program]) {
    await page.evaluate(() => { PCPAGE.keysGiven.length = 0; });
    await barKey(page, label);
    const given = await page.evaluate(() => PCPAGE.keysGiven.slice());
    check(JSON.stringify(given) === JSON.stringify(bytes), `${program} on the ${device}: the key bar's ${label}`,
          JSON.stringify(given));
  }
  check(await page.evaluate(() => !document.getElementById('keybar').hidden), `${program}: taps leave the key bar out`);
  // A bar key held down repeats, as a PC's key does.
  const [label] = KEYS[program][0];
  const box = await page.locator(`#keybar button[data-label="${label}"]`).boundingBox();
  const session = await page.context().newCDPSession(page);
  const touchPoints = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
  await page.evaluate(() => {
    window.pcRepeats = 0;
    PCPAGE.events.addEventListener('key-repeat', () => { ++window.pcRepeats; });
    PCPAGE.keysGiven.length = 0;
  });
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await until(page, () => window.pcRepeats >= 3);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
  const given = await page.evaluate(() => PCPAGE.keysGiven.length);
  check(given >= 4 * KEYS[program][0][1].length, `${program} on the ${device}: a held bar key repeats`, String(given));
}

// With a keyboard after all: a key pressed hides the bar, which the header's
// button brings back.
async function keyboardHidesBar(page, program) {
  await page.keyboard.press('Shift');
  check(await page.evaluate(() => document.getElementById('keybar').hidden), `${program}: a physical key hides the key bar`);
  await page.tap('#keybar-toggle');
  check(await page.evaluate(() => !document.getElementById('keybar').hidden), `${program}: the key bar button shows it again`);
}

// A long press on Flockcount steps it down, as the headless host's right
// click does; a tap on a panel makes it the centre (the program puts the
// mouse there); a set saved under a typed name loads back after a reload.
async function quorimax(page, url) {
  await barKey(page, 'End');  // back to the grid
  await longPress(page, await canvasPoint(page, 50, 155, 640, 480));
  const dump = headless(bin, 'quorimax', 'mouse 320 100\nkey Enter\npolls 200\nkey Ins Del End End\npolls 200\nclick right 50 155\npolls 200\ndump a.png\nkey q\n',
                        ['a.png'])['a.png'];
  // The Flockcount box, 100 x 34 pixels from (0, 148), as the dump shows it.
  await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const scratch = document.createElement('canvas');
    scratch.width = 100;
    scratch.height = 34;
    scratch.getContext('2d').drawImage(bitmap, 0, -148);
    window.pcWanted = scratch.getContext('2d').getImageData(0, 0, 100, 34).data;
  }, dump.toString('base64'));
  const stepsDown = await until(page, () => {
    const got = document.getElementById('screen').getContext('2d').getImageData(0, 148, 100, 34).data;
    for (let i = 0; i < got.length; i += 4) {
      const x = (i / 4) % 100, y = 148 + Math.floor(i / 400);
      if (PCPAGE.arrowCovers(x, y)) continue;
      if (got[i] !== pcWanted[i] || got[i + 1] !== pcWanted[i + 1] || got[i + 2] !== pcWanted[i + 2]) return false;
    }
    return true;
  }, null, 5000).then(() => true, () => false);
  check(stepsDown, 'quorimax: a long press on Flockcount steps it down, as a right click does');
  // The program takes one click in 0.4 seconds: a tap too soon after the
  // long press goes unseen, and a person taps again, as here.
  const panel = await canvasPoint(page, 190, 80, 640, 480);
  let jumped = false;
  for (let attempt = 0; attempt < 10 && !jumped; ++attempt) {
    await page.touchscreen.tap(panel.x, panel.y);
    jumped = await until(page, () => Math.abs(PCPAGE.mousePosition()[0] - 370) < 40, null, 1000)
      .then(() => true, () => false);
  }
  check(jumped, 'quorimax: a tap on a panel is a click there');

  await tapButton(page, 'Random');
  await barKey(page, 's');
  await typeName(page, 'tapped');
  await until(page, () => { try { return FS.stat('tapped.JUL').size > 0; } catch (e) { return false; } });
  const saved = await readFile(page, 'tapped.JUL');
  await until(page, () => [...document.querySelectorAll('#files li a')].some((a) => a.textContent === 'tapped.JUL'));
  await page.reload();
  await until(page, () => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key');
  const title = await canvasPoint(page, 320, 100, 640, 200);
  await page.touchscreen.tap(title.x, title.y);
  await until(page, () => PCPAGE.state() !== 'waiting for a key');
  await barKey(page, 'l');
  await typeName(page, 'tapped');
  // Saved again from the panel it went into, the set is the one loaded.
  await barKey(page, 's');
  await typeName(page, 'again');
  await until(page, () => { try { return FS.stat('again.JUL').size > 0; } catch (e) { return false; } });
  check(saved !== null && await readFile(page, 'again.JUL') === saved,
        'quorimax: a set saved under a typed name loads back after a reload');
}
// On a phone the Help button is 36 x 12 pixels of the mode, about 22 x 7
// CSS px: a finger put down beside it sees it in the loupe, each pixel 4 CSS
// px (the button 144 x 48 there), slides onto it and lifts: Help opens.
async function loupe(page) {
  const session = await page.context().newCDPSession(page);
  const beside = await canvasPoint(page, 25, 112, 640, 480), onto = await canvasPoint(page, 25, 96, 640, 480);
  let seen = null, opened = false;
  for (let attempt = 0; attempt < 5 && !opened; ++attempt) {
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [beside] });
    for (let step = 1; step <= 4; ++step) {
      await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{
        x: beside.x, y: beside.y + (onto.y - beside.y) * step / 4 }] });
    }
    seen = await page.evaluate(() => {
      const element = document.getElementById('loupe'), box = element.getBoundingClientRect();
      const pixel = document.getElementById('screen').getBoundingClientRect().width / 640;
      return { shown: !element.hidden, width: box.width, height: box.height, pixel, button: 12 * PCPAGE.loupeScale };
    });
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    opened = await until(page, () => PCPAGE.state() === 'waiting for a key' && PCPAGE.screenText().length > 100,
                         null, 1000).then(() => true, () => false);
  }
  await session.detach();
  console.log(`quorimax on the phone: a 12-pixel button is ${(12 * seen.pixel).toFixed(1)} CSS px high on the ` +
              `canvas, ${seen.button} px in the loupe`);
  check(seen.shown && seen.button >= 44, 'quorimax: the loupe shows the part under the finger, a button 44 px or more',
        JSON.stringify(seen));
  check(opened, 'quorimax: slid onto the Help button with the loupe and lifted, the finger opens the help');
  check(await page.evaluate(() => document.getElementById('loupe').hidden), 'quorimax: the loupe goes with the finger');
  await barKey(page, 'Esc');
}

const BUTTONS = { Random: [50, 45] };
// A tap on one of quorimax's buttons, until the program has acted on it
// (its canvas changes).
async function tapButton(page, name) {
  const point = await canvasPoint(page, ...BUTTONS[name], 640, 480);
  const before = await page.evaluate(digestOfCanvas);
  await page.touchscreen.tap(point.x, point.y);
  await canvasChanged(page, before);
}

// zolt: alpha changed, written to a file, changed again, read back: written
// again, the file is the first one.
async function zolt(page) {
  await barKey(page, 'a');
  await barKey(page, 'w');
  await typeName(page, 'mine.prm');
  await until(page, () => { try { return FS.stat('mine.prm').size > 0; } catch (e) { return false; } });
  const written = await readFile(page, 'mine.prm');
  await barKey(page, 'Shift+a');
  await barKey(page, 'Shift+a');
  await barKey(page, 'r');
  await typeName(page, 'mine.prm');
  await barKey(page, 'w');
  await typeName(page, 'again.prm');
  await until(page, () => { try { return FS.stat('again.prm').size > 0; } catch (e) { return false; } });
  check(written !== null && await readFile(page, 'again.prm') === written, 'zolt: a parameter file written and read by taps');
}

const { server, url } = await serve(site);
const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
try {
  for (const [device, options] of Object.entries(DEVICES)) {
    for (const program of Object.keys(KEYS)) {
      if (args.only && args.only !== program) continue;
      const context = await browser.newContext(options);
      const page = await context.newPage();
      page.on('pageerror', (error) => check(false, `${program}: no error in the page`, error.stack || error.message));
      const home = `${url}/${program}/`;
      await step(program, `taps and keys on the ${device}`, () => tapsAndKeys(page, home, program, device));
      if (device === 'phone' && program === 'quorimax') await step(program, 'panels, buttons and files by taps', () => quorimax(page, home));
      if (device === 'phone' && program === 'quorimax') await step(program, 'a button aimed with the loupe', () => loupe(page));
      if (device === 'phone' && program === 'zolt') await step(program, 'a parameter file by taps', () => zolt(page));
      if (device === 'tablet') await step(program, 'a keyboard hides the key bar', () => keyboardHidesBar(page, program));
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.kill();
}
finish();
