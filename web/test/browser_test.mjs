// The three programs' pages in headless Chromium, used as a person would:
// title screens, keys and clicks, the pace, the tone, files that survive a
// reload, screenshots and quitting. Where a run is repeatable (the virtual
// clock), the canvas is held to the headless host's dump of the same script.
//
//   node browser_test.mjs --site DIR --bin DIR [--data DIR] [--key-cases FILE]
//                         [--python PYTHON] [--cmake CMAKE] [--only PROGRAM|site] [--engine chromium|firefox]
//
// Exits 0 when every check passed, 1 when one failed, 77 when Chromium or
// playwright-core (npm ci in web/) is not there.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { firefoxPage } from './firefox_page.mjs';
import { args, canvasChanged, check, countingProxy, digestOfCanvas, finish, headless as runHeadless, serve, step as timedStep } from './support.mjs';

const site = path.resolve(args.site), bin = path.resolve(args.bin);
const dataDir = path.resolve(args.data || path.join(import.meta.dirname || '.', '..', '..', 'data'));
const chromiumPath = process.env.PC_CHROMIUM || '/usr/bin/chromium';
const firefoxPath = process.env.PC_FIREFOX || '/usr/bin/firefox-esr';
const engine = args.engine || 'chromium';

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
  if (engine === 'firefox') await import('puppeteer-core');
} catch (error) {
  console.log('SKIP: playwright-core or puppeteer-core is not installed (npm ci in web/)');
  process.exit(77);
}
const browserPath = engine === 'firefox' ? firefoxPath : chromiumPath;
if (!fs.existsSync(browserPath)) {
  console.log(`SKIP: no ${engine} at ${browserPath}`);
  process.exit(77);
}

const headless = (program, script, dumps, files) => runHeadless(bin, program, script, dumps, files);

// ---- the page -------------------------------------------------------------
async function open(page, url, query = '') {
  await page.goto(url + query);
  await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0, null, { timeout: 20000 });
}
const state = (page) => page.evaluate(() => PCPAGE.state());
async function until(page, condition, argument, timeout = 20000) {
  await page.waitForFunction(condition, argument, { timeout, polling: 20 });
}
const untilState = (page, wanted) =>
  until(page, (s) => PCPAGE.state() === s && PCPAGE.frames > 0, wanted);
// Waits for the frame that shows what the program drew before its yield.
const settled = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));

const canvasDigest = (page) => page.evaluate(digestOfCanvas);
// Until the program has taken the key that leaves a screen waiting for one.
const leftKeyWait = (page) => until(page, () => PCPAGE.state() !== 'waiting for a key');

// Compares a PNG (the headless dump) with the screenshot canvas and with the
// display canvas outside the mouse arrow; returns a description of the first
// difference, or '' when they agree.
const comparePng = (page, png) => page.evaluate(async (base64) => {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
  const scratch = document.createElement('canvas');
  scratch.width = bitmap.width;
  scratch.height = bitmap.height;
  scratch.getContext('2d').drawImage(bitmap, 0, 0);
  const want = scratch.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
  const shot = PCPAGE.screenshotCanvas();
  const display = document.getElementById('screen');
  const pictures = { screenshot: shot, canvas: display };
  for (const [name, canvas] of Object.entries(pictures)) {
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height) {
      return `${name} is ${canvas.width}x${canvas.height}, the dump ${bitmap.width}x${bitmap.height}`;
    }
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0, first = '';
    for (let i = 0; i < want.length; i += 4) {
      if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
      if (name === 'canvas' && PCPAGE.arrowCovers((i / 4) % canvas.width, Math.floor(i / 4 / canvas.width))) continue;
      if (!differ) first = `(${(i / 4) % canvas.width}, ${Math.floor(i / 4 / canvas.width)})`;
      ++differ;
    }
    if (differ) return `${name}: ${differ} pixels differ, the first at ${first}`;
  }
  return '';
}, png.toString('base64'));

// The pixel of the mode (x, y) as a point in the page, for clicks.
async function pagePoint(page, x, y, width, height) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + (x + 0.5) * box.width / width, y: box.y + (y + 0.5) * box.height / height };
}

// ---- the programs ---------------------------------------------------------
// The key that leaves each title screen, and the script that reaches it.
const PROGRAMS = {
  quorimax: { title: 'dump title.txt\n', begin: 'Enter' },
  zolt: { title: 'dump title.txt\n', begin: 'Enter' },
  velko3: { title: 'polls 1\ndump title.txt\n', begin: 'Space' },
};
const DRAW_POLLS = { quorimax: 40, zolt: 3000, velko3: 300 };

// On the virtual clock, so that what the title shows of random values (the
// curve's parameters in velko3) is what the headless host shows.
async function startVirtual(page, url, settings = '') {
  await open(page, url, '?clock=virtual' + settings);
  // Up to the title screen's key wait, which drops what is left of a grant.
  await until(page, () => PCPAGE.state() !== 'running');
  await page.evaluate(() => { if (PCPAGE.state() === 'waiting for polls') PCPAGE.grant(1e9); });
  await untilState(page, 'waiting for a key');
}

async function titleScreen(page, url, program) {
  await startVirtual(page, url);
  const want = headless(program, PROGRAMS[program].title + 'key q\n', ['title.txt'])['title.txt'].toString();
  const text = await page.evaluate(() => PCPAGE.screenText());
  check(text === want, `${program}: the title screen's text is the headless host's`,
        JSON.stringify(text.slice(0, 200)));
  await settled(page);
  const shot = await page.evaluate(() => {
    const a = PCPAGE.screenshotCanvas(), b = document.getElementById('screen');
    const pa = a.getContext('2d').getImageData(0, 0, a.width, a.height).data;
    const pb = b.getContext('2d').getImageData(0, 0, b.width, b.height).data;
    return pa.length === pb.length && pa.every((v, i) => v === pb[i]);
  });
  check(shot, `${program}: the canvas shows the text screen as rendered`);
}

// A repeatable run: the virtual clock, the title key, so many polls, and the
// picture compared with the headless host's after the same script.
async function sameAsHeadless(page, url, program, adapter = '') {
  await startVirtual(page, url, adapter ? `&adapter=${adapter}` : '');
  await page.keyboard.press(PROGRAMS[program].begin);
  const polls = DRAW_POLLS[program];
  await page.evaluate((n) => PCPAGE.grant(n), polls);
  await untilState(page, 'waiting for polls');
  await settled(page);
  const begin = PROGRAMS[program].begin === 'Space' ? 'Space' : 'Enter';
  const script = (adapter ? `adapter ${adapter}\n` : '') + PROGRAMS[program].title.replace(/dump .*\n/, '') +
                 `key ${begin}\npolls ${polls}\ndump drawn.png\nkey q\n`;
  const dump = headless(program, script, ['drawn.png'])['drawn.png'];
  const difference = await comparePng(page, dump);
  check(difference === '', `${program}${adapter ? ' on ' + adapter.toUpperCase() : ''}: after ${polls} polls on ` +
        'the virtual clock the canvas is the headless dump', difference);
  // Every mode fills the same 4:3 box.
  const shape = await page.$eval('#screen', (c) => [c.width, c.height, c.getBoundingClientRect().width,
                                                     c.getBoundingClientRect().height]);
  check(Math.abs(shape[2] * 3 - shape[3] * 4) <= 4, `${program}: ${shape[0]}x${shape[1]} is shown at 4:3`,
        JSON.stringify(shape));
}

async function keys(page, url, program) {
  await open(page, url);
  await untilState(page, 'waiting for a key');
  const before = await canvasDigest(page);
  await page.keyboard.press(PROGRAMS[program].begin);
  const changed = await canvasChanged(page, before).then(() => true, () => false);
  check(changed, `${program}: a key changes what the canvas shows`);
  await keyboardWalk(page, program);
}

// Without a mouse: Shift+Tab goes from the screen through every control of
// the page to the first, each with its focus shown, and Tab comes back to
// the screen; a control works from the keyboard and keeps the focus.
async function keyboardWalk(page, program) {
  const focused = () => page.evaluate(() => {
    const element = document.activeElement, style = getComputedStyle(element);
    return { name: element.id || element.className || element.tagName, home: element.classList.contains('home'),
             shown: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
  });
  const walk = [];
  for (let i = 0; i < 20 && !(walk.length && walk[walk.length - 1].home); ++i) {
    await page.keyboard.press('Shift+Tab');
    walk.push(await focused());
  }
  const names = walk.map((at) => at.name);
  check(walk.length > 3 && walk[walk.length - 1].home && names.includes('sound') && names.includes('screenshot'),
        `${program}: Shift+Tab goes from the screen through the page's controls`, JSON.stringify(names));
  check(walk.every((at) => at.shown), `${program}: every control shows that it has the focus`, JSON.stringify(walk));
  for (let i = 0; i < walk.length; ++i) await page.keyboard.press('Tab');
  const back = await focused();
  check(back.name === 'screen' && back.shown, `${program}: Tab comes back to the screen, its focus shown`,
        JSON.stringify(back));
  await page.evaluate(() => document.getElementById('sound').focus());
  await page.keyboard.press('Enter');
  const sound = await page.evaluate(() => [document.getElementById('sound').getAttribute('aria-pressed'),
                                           document.activeElement.id]);
  await page.keyboard.press('Space');
  const again = await page.evaluate(() => document.getElementById('sound').getAttribute('aria-pressed'));
  check(JSON.stringify([...sound, again]) === '["false","sound","true"]',
        `${program}: the sound button works from the keyboard and keeps the focus`, JSON.stringify([...sound, again]));
  if (page.engine !== 'firefox') {
    await page.click('#fullscreen');
    await until(page, () => document.fullscreenElement === document.documentElement &&
                            document.getElementById('fullscreen').getAttribute('aria-pressed') === 'true', null, 5000)
      .catch(() => {});
    const full = await page.evaluate(() => [Boolean(document.fullscreenElement),
                                            document.getElementById('fullscreen').getAttribute('aria-pressed')]);
    check(JSON.stringify(full) === '[true,"true"]', `${program}: the full screen button fills the screen`, JSON.stringify(full));
    await page.click('#fullscreen');
    await until(page, () => !document.fullscreenElement, null, 5000).catch(() => {});
  }
  await page.evaluate(() => document.getElementById('screen').focus());
}

// What a screen reader is given, as Chromium's accessibility tree has it:
// the title screen's text in a polite live region, the canvas named for what
// the program does; once the program draws, the region is left alone, frame
// after frame.
async function screenReader(page, url, program) {
  await open(page, url);
  await untilState(page, 'waiting for a key');
  await until(page, () => document.getElementById('said').textContent.length > 0);
  const title = headless(program, PROGRAMS[program].title + 'key q\n', ['title.txt'])['title.txt'].toString();
  const line = title.split('\n').map((l) => l.trim()).find((l) => l.length > 12);
  const session = await page.context().newCDPSession(page);
  const tree = async () => (await session.send('Accessibility.getFullAXTree')).nodes;
  const property = (node, name) => ((node.properties || []).find((p) => p.name === name) || {}).value?.value;
  let nodes = await tree();
  const region = nodes.find((node) => property(node, 'live') === 'polite' &&
                                      nodes.some((text) => text.role?.value === 'StaticText' &&
                                                 text.parentId === node.nodeId && text.name?.value.includes(line)));
  check(Boolean(region), `${program}: the title screen's text is in a polite live region`, line);
  const named = (words) => nodes.some((node) => node.name?.value.includes(words));
  const label = () => page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
  check(named(`${program}'s screen: it waits for a key`), `${program}: the canvas says it waits for a key`, await label());
  await page.keyboard.press(PROGRAMS[program].begin);
  await until(page, () => document.getElementById('screen').getAttribute('aria-label').includes('drawing') &&
                          document.getElementById('said').textContent === '');
  nodes = await tree();
  check(named(`${program}'s screen: it is drawing`), `${program}: the canvas says it is drawing`, await label());
  const changes = await page.evaluate(() => new Promise((resolve) => {
    let count = 0;
    new MutationObserver((records) => { count += records.length; })
      .observe(document.getElementById('said'), { childList: true, characterData: true, subtree: true });
    const frames = PCPAGE.frames;
    const look = () => (PCPAGE.frames >= frames + 30 ? resolve(count) : requestAnimationFrame(look));
    look();
  }));
  check(changes === 0, `${program}: thirty frames of drawing leave the live region alone`, String(changes));
  await session.detach();
}

async function keysAndPace(page, url, program) {
  await keys(page, url, program);
  // The pace, against the program's own, then doubled.
  // A second's worth of polls at the pace shown, and the time they took.
  const rate = async () => {
    const a = await page.evaluate(() => [PCPAGE.pollsRun(), performance.now()]);
    const wanted = await page.evaluate(() => PCPAGE.defaultPace);
    await until(page, ([from, count]) => PCPAGE.pollsRun() >= from + count, [a[0], wanted]);
    const b = await page.evaluate(() => [PCPAGE.pollsRun(), performance.now()]);
    return (b[0] - a[0]) * 1000 / (b[1] - a[1]);
  };
  const own = await rate();
  await page.keyboard.press('Control+F12');
  const readout = await page.textContent('#pace');
  check(/pace x2/.test(readout), `${program}: Ctrl+F12 shows the doubled pace`, readout);
  const doubled = await rate();
  await page.keyboard.press('Control+F11');

  // A tab in the background is frozen or throttled by the browser: once
  // back, the program goes on at its pace instead of racing to catch up.
  const session = await page.context().newCDPSession(page);
  await session.send('Page.setWebLifecycleState', { state: 'frozen' });
  // How long it stays frozen is what is tried here, not a wait for
  // something to happen: nothing can, in a frozen tab.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await session.send('Page.setWebLifecycleState', { state: 'active' });
  const resumed = await rate();
  await session.detach();
  return { own, doubled, resumed };
}

// The canvas is the largest 4:3 box below the controls, whatever the window.
async function followsResizes(page, program) {
  for (const size of [{ width: 1200, height: 500 }, { width: 500, height: 900 }]) {
    await page.setViewportSize(size);
    await settled(page);
    const fit = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return { width: box.width, height: box.height, stageWidth: stage.width, stageHeight: stage.height };
    });
    const fills = Math.abs(fit.width - fit.stageWidth) < 2 || Math.abs(fit.height - fit.stageHeight) < 2;
    check(Math.abs(fit.width * 3 - fit.height * 4) <= 4 && fills && fit.width <= fit.stageWidth &&
          fit.height <= fit.stageHeight, `${program}: at ${size.width}x${size.height} the canvas is the 4:3 box that fits`,
          JSON.stringify(fit));
  }
  await page.setViewportSize({ width: 1024, height: 800 });
}

// Settings in the page's address are the window's options; one it cannot
// use is said beside the canvas, and the program starts as usual.
async function settings(page, url, program) {
  await open(page, url, '?pace=400');
  check(/400 polls\/s/.test(await page.textContent('#pace')), `${program}: ?pace=400 sets the pace`,
        await page.textContent('#pace'));
  await open(page, url, '?adapter=hercules');
  await untilState(page, 'waiting for a key');
  const note = await page.textContent('#note');
  check(/hercules/.test(note), `${program}: a setting it cannot use is shown`, note);
}

async function quitAndAgain(page, url, program) {
  await page.keyboard.press('q');
  await until(page, () => !document.getElementById('ended').hidden);
  check((await page.textContent('#ended p')) === 'The program has ended', `${program}: quitting says so`);
  await page.click('#again');
  await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key',
                             null, { timeout: 20000 });
  check(true, `${program}: starts again`);
}

// Types text, also characters the test browser's keyboard layout lacks:
// those come as the key events of a layout that has them on the 2 key (a
// French one has é there).
async function typeText(page, text) {
  for (const character of text) {
    if (character.charCodeAt(0) < 0x80) await page.keyboard.type(character);
    else await page.dispatchEvent('canvas', 'keydown', { key: character, code: 'Digit2' });
  }
}

const fileNames = (page) => page.$$eval('#files li a:first-child', (links) => links.map((a) => a.textContent));

async function savedFileSurvives(page, url, program) {
  await open(page, url);
  await untilState(page, 'waiting for a key');
  await page.keyboard.press('Enter');
  await leftKeyWait(page);
  // Names outside ASCII: the program types them in code page 437, the
  // browser's file system holds them in UTF-8.
  let name;
  if (program === 'quorimax') {
    name = 'pié.JUL';
    await page.keyboard.press('s');
    await typeText(page, 'pié');
    await page.keyboard.press('Enter');
  } else {
    name = 'mïne.prm';
    await page.keyboard.press('w');
    await typeText(page, 'mïne.prm');
    await page.keyboard.press('Enter');
  }
  await until(page, (n) => [...document.querySelectorAll('#files li a')].some((a) => a.textContent === n), name);
  await page.reload();
  await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0, null, { timeout: 20000 });
  check((await fileNames(page)).includes(name), `${program}: ${name} is still there after a reload`);
  await untilState(page, 'waiting for a key');
  await page.keyboard.press('Enter');
  await leftKeyWait(page);
  if (program === 'quorimax') {
    await page.keyboard.press('l');
    await untilState(page, 'waiting for a key');
    const listing = await page.evaluate(() => PCPAGE.screenText());
    check(listing.includes('pié.JUL'), 'quorimax: the load listing shows the saved file', listing);
    await page.keyboard.press('.');
    await page.keyboard.press('Enter');
  }

  if (page.engine === 'firefox') return;  // its downloads are not driven here
  // Download it, and upload a file of our own.
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.click('#filebox summary').then(() => page.click(`#files a:text-is("${name}")`))]);
  const downloaded = fs.readFileSync(await download.path()).toString();
  check(downloaded.length > 10, `${program}: ${name} downloads`, JSON.stringify(downloaded));
  await page.setInputFiles('#upload', { name: 'mine2.txt', mimeType: 'text/plain', buffer: Buffer.from('brought along\n') });
  await until(page, () => [...document.querySelectorAll('#files li a')].some((a) => a.textContent === 'mine2.txt'));
  check(true, `${program}: an uploaded file appears in the directory`);
  // Names that are not a file's are refused, with a message and no error.
  const before = await fileNames(page);
  for (const name of ['.', '..']) {
    await page.evaluate((n) => {
      const input = document.getElementById('upload'), transfer = new DataTransfer();
      transfer.items.add(new File(['text\n'], n));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change'));
    }, name);
    await until(page, (n) => document.getElementById('note').textContent.includes(`"${n}"`), name);
    check(JSON.stringify(await fileNames(page)) === JSON.stringify(before),
          `${program}: an upload named ${name} is refused and changes nothing`);
  }
  // Two names that would be one file: the first comes in, the other is
  // refused, and the page says which and why.
  await page.evaluate(() => {
    const input = document.getElementById('upload'), transfer = new DataTransfer();
    transfer.items.add(new File(['first\n'], 'a/b.JUL'));
    transfer.items.add(new File(['second\n'], 'a\\b.JUL'));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change'));
  });
  await until(page, () => [...document.querySelectorAll('#files li a')].some((a) => a.textContent === 'a_b.JUL'));
  const clash = await page.evaluate(() => [new TextDecoder().decode(FS.readFile('a_b.JUL')),
                                           document.getElementById('note').textContent]);
  check(clash[0] === 'first\n' && clash[1].includes('"a\\b.JUL" would be a_b.JUL'),
        `${program}: of two uploads that would be one file the second is refused, and said`, JSON.stringify(clash));
  if (program === 'zolt') await shippedFiles(page);
}

// Once the browser's storage is full a save fails as a save that cannot be
// written does (the program's own message), the page says why and offers
// the file for download, and what was kept before stays, in the tab and
// after a restart. The quota is made tiny through the DevTools protocol,
// in a browser started afresh on a profile of its own: one that has
// already written to the site's storage goes on by the room it saw then.
const STORAGE_FULL = {
  quorimax: { name: 'first.JUL', save: ['s', 'first'], refused: "Can't write pic file.",
              earlier: '3\n0.25 -0.5\n0.125 0\n0 0\n', written: /^[234]\n\S+ \S+\n\S+ \S+\n\S+ \S+\n$/ },
  zolt: { name: 'first.prm', save: ['w', 'first.prm'], refused: 'File creation error.',
          earlier: '1.5 -0.5 7 -3 3.25 -2 2 0.001 123 3\n', written: /^(\S+ ){9}\S+\n?$/ },
};
async function storageFull(origin, program) {
  const want = STORAGE_FULL[program];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `web_storage_${program}_`));
  let context = null;
  // A browser on the profile, at the program's page, waiting for a key.
  const start = async (quota) => {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath, args: ['--no-sandbox'], acceptDownloads: true,
      viewport: { width: 1024, height: 800 } });
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, `${program}: no error in the page`, error.stack || error.message));
    if (process.env.PC_WEB_DEBUG) page.on('console', (message) => console.log(`${program} console: ${message.text()}`));
    if (quota) await (await context.newCDPSession(page)).send('Storage.overrideQuotaForOrigin', { origin, quotaSize: quota });
    await open(page, `${origin}/${program}/`);
    await untilState(page, 'waiting for a key');
    return page;
  };
  const stop = async () => { await context.close(); context = null; };
  const listed = (page, name) =>
    until(page, (n) => [...document.querySelectorAll('#files li a')].some((a) => a.textContent === n), name);
  const contents = (page, name) => page.evaluate((n) => new TextDecoder().decode(FS.readFile(n)), name);
  const upload = (page, name, text) =>
    page.setInputFiles('#upload', { name, mimeType: 'text/plain', buffer: Buffer.from(text) });
  try {
    let page = await start();
    await upload(page, want.name, want.earlier);
    await listed(page, want.name);
    await stop();

    page = await start(1);
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await page.keyboard.press(want.save[0]);
    await untilState(page, 'waiting for a key');
    await page.keyboard.type(want.save[1]);
    await page.keyboard.press('Enter');
    await until(page, (text) => PCPAGE.screenText().includes(text), want.refused, 10000).catch(() => {});
    check((await page.evaluate(() => PCPAGE.screenText())).includes(want.refused),
          `${program}: with the storage full a save ends with "${want.refused}"`);
    const notice = await page.evaluate(() => !document.getElementById('storage').hidden &&
                                               document.getElementById('storage-text').textContent);
    check(notice && /storage for this site is full/.test(notice) && notice.includes(want.name),
          `${program}: the page says the browser's storage is full`, String(notice));
    check(await contents(page, want.name) === want.earlier, `${program}: the tab keeps the file saved before`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#storage-download')]);
    const offered = fs.readFileSync(await download.path()).toString();
    check(download.suggestedFilename() === want.name && want.written.test(offered),
          `${program}: the file that was not saved downloads from the notice`, JSON.stringify(offered));
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await upload(page, 'more.txt', 'more\n');
    await until(page, () => /more\.txt could not be kept/.test(document.getElementById('storage-text').textContent));
    check(!(await fileNames(page)).includes('more.txt'), `${program}: an upload the storage cannot hold is not listed`);
    await stop();

    page = await start();
    const names = await fileNames(page);
    check(names.includes(want.name) && !names.includes('more.txt') && await contents(page, want.name) === want.earlier,
          `${program}: after a restart what was saved before the storage was full is there as it was`,
          JSON.stringify(names));
  } finally {
    if (context) await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// After one visit the site opens and runs with the network gone: every file
// of the build comes from the service worker's cache, named after the build.
// The site has a server of its own here, which is ended once the pages are
// offline (a service worker's own requests are not held by setOffline), and
// it is served from a folder below the server's root, as any site may be.
async function offline(browser) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'web_offline_'));
  fs.mkdirSync(path.join(root, 'some'));
  fs.symlinkSync(site, path.join(root, 'some', 'where'));
  const { server, url: top } = await serve(root);
  const url = `${top}/some/where`;
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, 'offline: no error in the page', error.stack || error.message));
  try {
    await open(page, `${url}/zolt/`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const build = (await (await fetch(`${url}/sw.js`)).text()).match(/const BUILD = '(\w+)'/)[1];
    check(JSON.stringify(await page.evaluate(() => caches.keys())) === JSON.stringify([`dospc-${build}`]),
          'offline: the files are kept in one cache, named after the build', build);
    await context.setOffline(true);
    await new Promise((resolve) => { server.once('exit', resolve); server.kill(); });
    check(await page.evaluate(() => fetch('../not-kept.txt').then(() => 'fetched', () => 'offline')) === 'offline',
          'offline: the network is gone');
    for (const program of Object.keys(PROGRAMS)) {
      await open(page, `${url}/${program}/`);
      await untilState(page, 'waiting for a key');
      const before = await canvasDigest(page);
      await page.keyboard.press(PROGRAMS[program].begin);
      await canvasChanged(page, before);
      check(true, `offline: ${program} opens and runs`);
    }
    await page.goto(`${url}/`);
    check(await page.locator('a[href="quorimax/"]').count() > 0, 'offline: the index page opens');
    // What Chromium asks of an app it offers to install: a manifest with a
    // name, start URL, standalone display and large enough icons.
    const session = await context.newCDPSession(page);
    // (A test's browser context is a private window, where nothing installs.)
    const installabilityErrors = (await session.send('Page.getInstallabilityErrors')).installabilityErrors
      .filter((error) => error.errorId !== 'in-incognito');
    const { data } = await session.send('Page.getAppManifest');
    const manifest = JSON.parse(data || '{}');
    check(installabilityErrors.length === 0 && manifest.display === 'standalone' && manifest.start_url === './',
          'offline: the site can be installed', JSON.stringify(installabilityErrors));
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// A new build replaces the old one whole: while a page of the old build is
// open its worker keeps serving the old files, the new one waits with a
// notice, and once it takes over only the new build's cache is left. The
// new build is a copy of the site with one file changed and its sw.js made
// again, as the build makes it.
async function newBuild(browser) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'web_update_'));
  const copy = path.join(root, 'site');
  fs.cpSync(site, copy, { recursive: true });
  const { server, url } = await serve(root);
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, 'new build: no error in the page', error.stack || error.message));
  const style = () => page.evaluate(() => fetch('../page.css').then((response) => response.text()));
  const kept = () => page.evaluate(() => caches.keys());
  const build = () => fs.readFileSync(path.join(copy, 'sw.js'), 'utf8').match(/const BUILD = '(\w+)'/)[1];
  try {
    await open(page, `${url}/site/zolt/`);
    // The first worker takes the page it was installed from.
    await page.waitForFunction(() => navigator.serviceWorker.controller);
    const first = build();
    fs.appendFileSync(path.join(copy, 'page.css'), '/* the next build */\n');
    const offline = fileURLToPath(new URL('../offline/', import.meta.url));
    const made = spawnSync(args.cmake || 'cmake', [`-DSITE=${copy}`, `-DTEMPLATE=${offline}sw.js.in`, '-P',
                                                   `${offline}make_service_worker.cmake`]);
    check(made.status === 0 && build() !== first, 'new build: a changed file gives the build a new name', String(made.stderr));
    // Made within the second the first was: a server that compares times
    // to the second would call it not modified.
    const later = new Date(Date.now() + 5000);
    fs.utimesSync(path.join(copy, 'sw.js'), later, later);
    // An update check already under way when the file changed sees the old
    // one: the page asks again until the new worker is there.
    for (let attempt = 0; ; ++attempt) {
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) =>
        registration.installing || registration.waiting || registration.update().catch(() => {})));
      try {
        await page.waitForSelector('#update', { timeout: 5000 });
        break;
      } catch (error) {
        if (attempt === 2) throw error;
      }
    }
    const during = { style: (await style()).includes('the next build'), kept: await kept() };
    check(!during.style && JSON.stringify(during.kept) === JSON.stringify([`dospc-${first}`, `dospc-${build()}`]),
          'new build: while the old page is open its files come from the old build', JSON.stringify(during));
    await Promise.all([page.waitForNavigation(), page.click('#update button')]);
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0, null, { timeout: 20000 });
    check((await style()).includes('the next build') && JSON.stringify(await kept()) === JSON.stringify([`dospc-${build()}`]),
          'new build: once it takes over, its files alone are kept', JSON.stringify(await kept()));
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// The index page's gallery: twelve or more sets of the three degrees, each
// with its picture; choosing one opens the explorer, which loads it from its
// directory: saved again at once, the focus panel gives the same file.
async function gallery(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, 'gallery: no error in the page', error.stack || error.message));
  try {
    await page.goto(`${url}/`);
    await page.waitForFunction(() => [...document.querySelectorAll('.gallery img')].every((img) => img.complete));
    const groups = await page.$$eval('.gallery ul', (lists) => lists.map((list) =>
      [...list.querySelectorAll('li')].map((item) => ({
        href: item.querySelector('a').getAttribute('href'), name: item.textContent.trim(),
        drawn: item.querySelector('img').naturalWidth === 320 }))));
    const sets = groups.flat();
    check(groups.length === 3 && groups.every((group) => group.length >= 3) && sets.length >= 12 &&
          sets.every((set) => set.drawn && set.href === `quorimax/?open=${set.name}.JUL`),
          'gallery: twelve or more sets across the three degrees, each drawn', JSON.stringify(groups));
    const chosen = 'rabbit';
    const file = fs.readFileSync(path.join(dataDir, 'gallery', `${chosen}.JUL`), 'utf8');
    await page.click(`.gallery a[href="quorimax/?open=${chosen}.JUL"]`);
    await until(page, (name) => window.PCPAGE && PCPAGE.opened === name && PCPAGE.state() !== 'waiting for a key',
                `${chosen}.JUL`);
    check((await fileNames(page)).includes(`${chosen}.JUL`), 'gallery: the set is in the explorer\'s directory');
    await page.keyboard.press('s');
    await untilState(page, 'waiting for a key');
    await page.keyboard.type('again');
    await page.keyboard.press('Enter');
    await until(page, () => [...document.querySelectorAll('#files li a')].some((a) => a.textContent === 'again.JUL'));
    const saved = await page.evaluate(() => new TextDecoder().decode(FS.readFile('again.JUL')));
    check(saved === file, `gallery: choosing ${chosen} loads it into the explorer`, JSON.stringify([saved, file]));
  } finally {
    await context.close();
  }
}

// The index page's morph: a WebM made at build time, at most 300 KB, that
// plays muted and looping; for a reader who asks for less motion it stands
// still at its first frame with its controls.
async function morph(browser, url) {
  const bytes = fs.statSync(path.join(site, 'gallery', 'morph.webm')).size;
  check(bytes <= 300 * 1024, `morph: the movie is at most 300 KB (${bytes} bytes)`);
  for (const reducedMotion of ['no-preference', 'reduce']) {
    const context = await browser.newContext({ reducedMotion });
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, 'morph: no error in the page', error.stack || error.message));
    try {
      await page.goto(`${url}/`);
      const moving = reducedMotion === 'no-preference';
      await page.waitForFunction((moving) => {
        const video = document.getElementById('morph');
        return video.readyState >= 2 && (!moving || video.currentTime > 0.2);
      }, moving, { timeout: 20000 });
      const state = await page.$eval('#morph', (video) => ({
        muted: video.muted, loop: video.loop, paused: video.paused, controls: video.controls,
        time: video.currentTime, width: video.videoWidth, height: video.videoHeight }));
      check(state.muted && state.loop && state.width === 480 && state.height === 270,
            `morph: muted, looping, 480 x 270 (${reducedMotion})`, JSON.stringify(state));
      check(moving ? !state.paused && !state.controls : state.paused && state.controls && state.time === 0,
            moving ? 'morph: it plays by itself' : 'morph: paused, with its controls, for less motion',
            JSON.stringify(state));
    } finally {
      await context.close();
    }
  }
}

// axe-core's rules (web/node_modules/axe-core, pinned) on the index page, the
// deep pyramid's viewer and each program's page, on a desktop and on a
// phone: no violation.
const AXE = fileURLToPath(new URL('../node_modules/axe-core/axe.min.js', import.meta.url));
const SIZES = {
  desktop: { viewport: { width: 1280, height: 800 } },
  phone: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
};
async function accessibilityRules(browser, url) {
  for (const [size, options] of Object.entries(SIZES)) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    try {
      for (const where of ['', 'deep/', 'quorimax/', 'zolt/', 'velko3/']) {
        if (where === 'deep/') {
          // The gallery's deep pyramid, once its viewer has drawn.
          await page.goto(`${url}/${where}`);
          await until(page, () => window.PCZOOM && PCZOOM.opened && PCZOOM.loaded > 0);
        } else if (where) {
          await open(page, `${url}/${where}`);
          await untilState(page, 'waiting for a key');
        } else {
          await page.goto(`${url}/`);
        }
        await page.addScriptTag({ path: AXE });
        const violations = await page.evaluate(async () => (await axe.run(document)).violations
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
        check(violations.length === 0, `axe-core: no violation on ${where || 'the index'} (${size})`,
              violations.join('; '));
        if (where) continue;
        // The programs in one row on a desktop; the gallery a tap away on
        // the first screen of a phone.
        const index = await page.evaluate(() => ({
          rows: new Set([...document.querySelectorAll('main > ul > li')].map((li) => li.getBoundingClientRect().top)).size,
          gallery: document.querySelector('a[href="#gallery"]').getBoundingClientRect().bottom, height: innerHeight }));
        check(size !== 'desktop' || index.rows === 1, 'the index: the three programs in one row at 1280 px',
              JSON.stringify(index));
        check(index.gallery <= index.height, `the index: the gallery is reached from its first screen (${size})`,
              JSON.stringify(index));
      }
    } finally {
      await context.close();
    }
  }
}

// A set's link from the files panel, opened in a browser that has never
// seen the site: the set is the centre of the grid and the value buttons
// show it, as the headless host's strip shows after the same keys and
// clicks. Links that cannot be opened say so.
const STRIP = { width: 100, height: 480 };
async function setLinks(browser, url) {
  const set = '3\n0.25 -0.5\n0.125 0\n0 0\n';
  let address;
  let context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  try {
    const page = await context.newPage();
    await open(page, `${url}/quorimax/`);
    await page.setInputFiles('#upload', { name: 'mine.JUL', mimeType: 'text/plain', buffer: Buffer.from(set) });
    await until(page, () => document.querySelector('#files a.share[aria-label*="mine.JUL"]'));
    address = await page.$eval('#files a.share[aria-label*="mine.JUL"]', (a) => a.href);
  } finally {
    await context.close();
  }
  check(new URL(address).searchParams.get('set') === '3,0.25,-0.5,0.125,0,0,0',
        'links: a file\'s link holds the set itself', address);
  context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  try {
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, 'links: no error in the page', error.stack || error.message));
    await page.goto(address);
    await until(page, () => window.PCPAGE && PCPAGE.opened === 'mine.JUL').catch(async (error) => {
      console.log(await page.evaluate(() => [PCPAGE.state(), PCPAGE.opened, document.getElementById('note').textContent,
                                             PCPAGE.screenText(), location.href]));
      throw error;
    });
    const dump = headless('quorimax', 'key Enter\npolls 200\nclick right 50 125\npolls 200\nkey l\npolls 50\n' +
                          'type mine\nkey Enter\npolls 200\nmouse 190 80\npolls 100\nmouse 370 240\npolls 100\n' +
                          'click left 370 240\npolls 300\ndump strip.png\nkey q\n', ['strip.png'], { 'mine.JUL': set })['strip.png'];
    await page.evaluate(async ([png, strip]) => {
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const scratch = document.createElement('canvas');
      scratch.width = strip.width;
      scratch.height = strip.height;
      scratch.getContext('2d').drawImage(bitmap, 0, 0);
      window.pcStrip = scratch.getContext('2d').getImageData(0, 0, strip.width, strip.height).data;
    }, [dump.toString('base64'), STRIP]);
    const same = await until(page, (strip) => {
      const got = document.getElementById('screen').getContext('2d').getImageData(0, 0, strip.width, strip.height).data;
      for (let i = 0; i < got.length; i += 4) {
        if (PCPAGE.arrowCovers((i / 4) % strip.width, Math.floor(i / 4 / strip.width))) continue;
        if (got[i] !== pcStrip[i] || got[i + 1] !== pcStrip[i + 1] || got[i + 2] !== pcStrip[i + 2]) return false;
      }
      return true;
    }, STRIP, 5000).then(() => true, () => false);
    check(same, 'links: opened afresh, the set is the centre and the value buttons show it, as the headless host\'s');
    await page.keyboard.press('s');
    await untilState(page, 'waiting for a key');
    await page.keyboard.type('centre');
    await page.keyboard.press('Enter');
    await until(page, () => { try { return FS.stat('centre.JUL').size > 0; } catch (e) { return false; } });
    const centre = await page.evaluate(() => new TextDecoder().decode(FS.readFile('centre.JUL')));
    check(centre === set, 'links: the centre panel holds the linked set', JSON.stringify(centre));
    for (const [query, said] of [['?open=NOSUCH.JUL', /no NOSUCH\.JUL among/], ['?set=7,1,2', /cannot be opened/],
                                 ['?set=2,1,2,3,4,5,x', /cannot be opened/]]) {
      await open(page, `${url}/quorimax/${query}`);
      await until(page, () => document.getElementById('note').textContent.length > 0, null, 5000).catch(() => {});
      const note = await page.textContent('#note');
      check(said.test(note), `links: ${query} says it cannot be opened`, note);
    }
  } finally {
    await context.close();
  }
}

// A first visit, as a new user makes it: the index page, then the explorer,
// until the service worker has kept the whole build. Through a proxy that
// counts every byte both ways: compressed bodies, and no file sent twice
// (the worker's check of a file the page loaded is answered 304).
const FIRST_VISIT_BYTES = 1000000;
async function firstVisit(browser, url) {
  const proxy = await countingProxy(url);
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  try {
    await page.goto(`${proxy.url}/`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await open(page, `${proxy.url}/quorimax/`);
    await untilState(page, 'waiting for a key');
    const total = proxy.exchanges.reduce((sum, exchange) => sum + exchange.bytes, 0);
    const bodies = proxy.exchanges.filter((exchange) => exchange.status === 200).map((exchange) => exchange.request);
    const twice = bodies.filter((request, i) => bodies.indexOf(request) !== i);
    if (process.env.PC_WEB_DEBUG) console.log(proxy.exchanges);
    console.log(`first visit: ${proxy.exchanges.length} requests, ${bodies.length} bodies, ${total} bytes`);
    check(total <= FIRST_VISIT_BYTES, 'first visit: the site moves at most 1 MB, offline cache included', String(total));
    check(twice.length === 0, 'first visit: no file is sent twice', twice.join(', '));
  } finally {
    await context.close();
    proxy.close();
  }
}

// Input while the program is still loading: the WebAssembly is held back
// (Emscripten's instantiateWasm hook, the module compiled but not handed
// over until the test lets it) while a person moves the pointer over the
// canvas, clicks and taps it, types, presses a key bar key and leaves with
// Tab, and a script asks the page what the program is doing. None of it may
// reach the module before its runtime is up; let go, the program starts as
// ever and its title takes the first key.
async function inputBeforeStart(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 }, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.stack || error.message));
  await page.addInitScript(() => {
    let handOver = null;
    window.PC_TEST_HELD = new Promise((resolve) => { window.PC_TEST_LET_GO = resolve; });
    window.Module = {
      instantiateWasm(imports, receive) {
        WebAssembly.instantiateStreaming(fetch('index.wasm'), imports).then(({ instance, module }) => {
          handOver = () => receive(instance, module);
          window.PC_TEST_COMPILED = true;
          return window.PC_TEST_HELD;
        }).then(() => handOver());
        return {};
      },
    };
  });
  try {
    for (const program of ['quorimax', 'velko3']) {
      errors.length = 0;
      await page.goto(`${url}/${program}/`);
      await page.waitForFunction(() => window.PC_TEST_COMPILED === true, null, { polling: 20 });
      const canvas = await page.$('#screen');
      const box = await canvas.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 4 });
      await page.mouse.click(box.x + 20, box.y + 20);
      await page.mouse.click(box.x + 30, box.y + 30, { button: 'right' });
      await page.keyboard.press('Enter');
      await page.keyboard.type('ab');
      await page.touchscreen.tap(box.x + 40, box.y + 40);
      await page.evaluate(() => {
        const key = document.querySelector('#keybar button');
        if (key) key.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, pointerType: 'touch' }));
        if (key) key.dispatchEvent(new PointerEvent('pointerup', { bubbles: true }));
      });
      await page.keyboard.press('Tab');
      check(errors.length === 0, `${program}: input before the program starts reaches no part of it`,
            errors.join('; '));
      const answers = await page.evaluate(() => {
        try {
          return [PCPAGE.grant(5), PCPAGE.state(), PCPAGE.screenText(), PCPAGE.pollsRun(), PCPAGE.speakerFrequency(),
                  PCPAGE.mousePosition(), PCPAGE.arrowCovers(1, 1), PCPAGE.frames];
        } catch (error) {
          return String(error);
        }
      });
      check(JSON.stringify(answers) === JSON.stringify([null, 'running', '', 0, 0, [0, 0], false, 0]),
            `${program}: before it starts the page says the program has not begun`, JSON.stringify(answers));
      await page.evaluate(() => window.PC_TEST_LET_GO());
      await until(page, () => PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key');
      await page.evaluate(() => document.getElementById('screen').focus());
      const title = await page.evaluate(() => PCPAGE.screenText());
      await page.keyboard.press('Enter');
      await until(page, () => PCPAGE.state() !== 'waiting for a key');
      check(errors.length === 0, `${program}: started late, it runs with no error`, errors.join('; '));
      check(title.length > 0, `${program}: started late, it shows its title`);
    }
  } finally {
    await context.close();
  }
}

// Opened as a file, a page says how to serve it and loads no program.
async function openedAsFile(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    for (const where of ['index.html', 'zolt/index.html']) {
      await page.goto('file://' + path.join(site, where));
      const line = await page.textContent('#served');
      check(/must be served/.test(line) && /\.\/run\.sh web/.test(line) && errors.length === 0 &&
            await page.evaluate(() => typeof PCPAGE === 'undefined'),
            `opened as a file, ${where} says how to serve it`, `${line} ${errors}`);
    }
  } finally {
    await context.close();
  }
}

// zolt.prm as the user made it stays after a reload; a copy that is still
// an earlier shipped one is replaced by the file shipped now.
async function shippedFiles(page) {
  const mine = '1.5 -0.5 7 -3 3.25 -2 2 0.001 123 3\n';
  const reloadAndRead = async () => {
    await page.reload();
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0, null, { timeout: 20000 });
    await page.click('#filebox summary');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#files a:text-is("zolt.prm")')]);
    return fs.readFileSync(await download.path()).toString();
  };
  await page.setInputFiles('#upload', { name: 'zolt.prm', mimeType: 'text/plain', buffer: Buffer.from(mine) });
  await until(page, (size) => [...document.querySelectorAll('#files li')].some((item) =>
    item.textContent === `zolt.prm ${size} bytes`), mine.length);
  check(await reloadAndRead() === mine, 'zolt: a zolt.prm of the user\'s own stays after a reload');
  await page.evaluate((text) => {
    const record = JSON.parse(localStorage.getItem('dospc-shipped-zolt'));
    record['zolt.prm'] = PCPAGE.digest(new TextEncoder().encode(text));
    localStorage.setItem('dospc-shipped-zolt', JSON.stringify(record));
  }, mine);
  const shipped = fs.readFileSync(path.join(dataDir, 'zolt.prm')).toString();
  check(await reloadAndRead() === shipped, 'zolt: a zolt.prm shipped earlier is replaced by the one shipped now');
}

async function clickAndScreenshot(page, url) {
  await open(page, url);
  await untilState(page, 'waiting for a key');
  await page.keyboard.press('Enter');
  await leftKeyWait(page);
  // The Help button: the help text replaces the picture.
  // The program takes one click in 0.4 seconds, counted from its start: a
  // click before that goes unseen, and a person clicks again, as here.
  const help = await pagePoint(page, 25, 96, 640, 480);
  await page.mouse.move(help.x, help.y);
  for (let attempt = 0; attempt < 10; ++attempt) {
    await page.mouse.click(help.x, help.y);
    if (await until(page, () => PCPAGE.state() === 'waiting for a key', null, 1000).then(() => true, () => false)) break;
  }
  const text = await page.evaluate(() => PCPAGE.screenText());
  check(text.length > 100, 'quorimax: a click on Help shows the help text', JSON.stringify(text.slice(0, 100)));
  await page.keyboard.press('Escape');
  await leftKeyWait(page);

  // A click on the top left panel makes it the centre, and the program puts
  // the mouse on the centre panel: the emulated mouse jumps there, and moves
  // on from there with the pointer.
  // (Coming in from outside the canvas: the program put the mouse somewhere
  // before, and only a pointer entering the canvas finds it again.)
  const corner = await pagePoint(page, 190, 80, 640, 480);
  await page.mouse.move(1, 1);
  await page.mouse.move(corner.x, corner.y);
  await until(page, () => PCPAGE.mousePosition()[0] === 190);
  const before = await canvasDigest(page);
  // (Again one click in 0.4 seconds: the Help click was the last.)
  for (let attempt = 0; attempt < 10; ++attempt) {
    await page.mouse.click(corner.x, corner.y);
    if (await until(page, () => PCPAGE.mousePosition()[0] !== 190, null, 1000).then(() => true, () => false)) break;
  }
  const jumped = await page.evaluate(() => PCPAGE.mousePosition());
  check(Math.abs(jumped[0] - 370) < 40 && Math.abs(jumped[1] - 240) < 40,
        'quorimax: the mouse jumps to where the program put it', JSON.stringify(jumped));
  check(await canvasChanged(page, before).then(() => true, () => false),
        'quorimax: a click on a panel changes what the canvas shows');
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(corner.x + box.width / 16, corner.y);
  const followed = await page.evaluate(() => PCPAGE.mousePosition());
  check(Math.abs(followed[0] - jumped[0] - 40) <= 1 && followed[1] === jumped[1],
        'quorimax: from there it follows the pointer\'s movements', `${jumped} -> ${followed}`);

  if (page.engine === 'firefox') return;
  const [shot] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
  const png = fs.readFileSync(await shot.path());
  const size = png.length > 24 ? [png.readUInt32BE(16), png.readUInt32BE(20)] : [0, 0];
  check(/^quorimax-\d{8}-\d{6}\.png$/.test(shot.suggestedFilename()) && size[0] > 0,
        'quorimax: the screenshot button downloads a PNG of the screen', `${shot.suggestedFilename()} ${size}`);
  const [hotkey] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+F5')]);
  check(/^quorimax-\d{8}-\d{6}\.png$/.test(hotkey.suggestedFilename()), 'quorimax: Ctrl+F5 downloads a screenshot too');
  // The arrow and no system pointer over the canvas.
  check(await page.$eval('#screen', (c) => getComputedStyle(c).cursor) === 'none',
        'quorimax: the system pointer is hidden over the canvas');
}

// On the virtual clock the tone's pitch is the one the headless host logs
// for the same keys and polls.
async function tone(page, url) {
  await startVirtual(page, url);
  await page.keyboard.press('Space');
  await page.evaluate(() => PCPAGE.grant(100));
  await untilState(page, 'waiting for polls');
  await page.keyboard.press('v');
  await page.evaluate(() => PCPAGE.grant(200));
  await untilState(page, 'waiting for polls');
  // A script's key after `polls N` is typed at the Nth poll; a key pressed
  // after granting N polls reaches the program at the one after them.
  const log = headless('velko3', 'speakerlog tone.log\npolls 1\nkey Space\npolls 99\nkey v\npolls 200\n' +
                       'dump end.png\nkey q\n', ['tone.log'])['tone.log'].toString().trim().split('\n');
  // The last pitch before the end of the run stops the speaker.
  const pitches = log.map((line) => Number(line.split(' ')[1])).filter((hz) => hz > 0);
  const expected = pitches.length ? pitches[pitches.length - 1] : 0;
  // The tone fades in over a few milliseconds.
  await until(page, () => PCPAGE.audio.gain && PCPAGE.audio.gain.gain.value > 0.1, null, 5000).catch(() => {});
  const sound = await page.evaluate(() => ({
    state: PCPAGE.audio.context && PCPAGE.audio.context.state,
    type: PCPAGE.audio.oscillator.type,
    oscillator: PCPAGE.audio.oscillator.frequency.value,
    machine: PCPAGE.speakerFrequency(),
    gain: PCPAGE.audio.gain.gain.value,
  }));
  check(sound.state === 'running' && sound.type === 'square' && sound.gain > 0.1,
        'velko3: v starts a square wave', JSON.stringify(sound));
  check(expected > 18 && Math.round(sound.oscillator) === expected && sound.machine === expected,
        'velko3: the oscillator runs at the frequency the headless host logs', `${expected} ${JSON.stringify(sound)}`);
  await page.click('#sound');
  await until(page, () => PCPAGE.audio.gain.gain.value < 0.01, null, 5000).catch(() => {});
  check(await page.evaluate(() => PCPAGE.audio.gain.gain.value < 0.01), 'velko3: sound off silences it');
  await page.click('#sound');
  await page.keyboard.press('v');
  await page.evaluate(() => PCPAGE.grant(10));
  await until(page, () => PCPAGE.audio.frequency === 0);
  await until(page, () => PCPAGE.audio.gain.gain.value < 0.01, null, 5000).catch(() => {});
  check(await page.evaluate(() => PCPAGE.audio.gain.gain.value < 0.01), 'velko3: v again stops the tone');
}

// The key cases every host is held to (tests/keyboard/key_cases.h), pressed
// as Chromium's keyboard presses them: the bytes each gives the program.
function readKeyCases(file) {
  const cases = [];
  const MODIFIERS = { kNone: [], kShift: ['Shift'], kCtrl: ['Control'], kAlt: ['Alt'] };
  const pattern = /\{"(\w+)", "[^"]*", PcKey::(\w+), (kNone|kShift|kCtrl|kAlt|\{[^}]*\}), "[^"]*", \{([^}]*)\}\}/g;
  for (const [, name, code, held, bytes] of fs.readFileSync(file, 'utf8').matchAll(pattern)) {
    const modifiers = MODIFIERS[held] ||
      ['shift', 'ctrl', 'alt'].filter((m) => held.includes(`.${m} = true`))
        .map((m) => ({ shift: 'Shift', ctrl: 'Control', alt: 'Alt' })[m]);
    const values = bytes.split(',').map((b) => b.trim()).filter((b) => b)
      .map((b) => (b.startsWith("'") ? b.charCodeAt(1) : Number(b)));
    cases.push({ name, press: [...modifiers, code].join('+'), bytes: values });
  }
  return cases;
}

async function keyCases(page, url, file) {
  const cases = readKeyCases(file);
  check(cases.length > 30, 'the shared key cases are read', String(cases.length));
  // On the virtual clock with no polls granted the program takes none of
  // them: each is only looked at.
  await open(page, url, '?clock=virtual');
  await until(page, () => PCPAGE.state() !== 'running');
  // Tab is the page's: it moves the focus (keyboardWalk).
  for (const c of cases.filter((c) => !/^Tab$|^Shift\+Tab$/.test(c.press))) {
    await page.evaluate(() => { PCPAGE.keysGiven.length = 0; });
    await page.keyboard.press(c.press);
    const given = await page.evaluate(() => PCPAGE.keysGiven.slice());
    check(JSON.stringify(given) === JSON.stringify(c.bytes), `key case ${c.name} (${c.press})`,
          `gave ${JSON.stringify(given)}, a PC ${JSON.stringify(c.bytes)}`);
  }
}

// ---- run ------------------------------------------------------------------
const { server, url } = await serve(site);
const only = args.only;

// In Firefox: the page's load, keys and clicks, the headless host's
// pictures, a saved file after a reload, the tone and the end.
async function inFirefox() {
  const puppeteer = (await import('puppeteer-core')).default;
  // A stand-in sound output (a test machine may have no sound card), and
  // sound without a gesture first, as playwright-core's Chromium has it.
  // A profile of the test's own, removed here: the one puppeteer makes
  // itself is sometimes left in the temporary directory when Firefox is
  // still writing to it as it ends.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web_firefox_'));
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath, headless: true,
                                           userDataDir: profile, defaultViewport: { width: 1024, height: 800 },
                                           extraPrefsFirefox: { 'media.cubeb.force_mock_context': true,
                                                                'media.autoplay.default': 0,
                                                                'media.autoplay.block-webaudio': false } });
  try {
    for (const program of Object.keys(PROGRAMS)) {
      if (only && only !== program) continue;
      const context = await browser.createBrowserContext();
      const raw = await context.newPage();
      raw.on('pageerror', (error) => check(false, `${program} in Firefox: no error in the page`, error.message));
      const page = firefoxPage(raw);
      const home = `${url}/${program}/`;
      const step = (name, run) => timedStep(`${program} in Firefox`, name, run);
      await step('title screen', () => titleScreen(page, home, program));
      await step('same picture as the headless host', () => sameAsHeadless(page, home, program));
      await step('keys', () => keys(page, home, program));
      await step('quit and start again', () => quitAndAgain(page, home, program));
      if (program !== 'velko3') await step('saved files', () => savedFileSurvives(page, home, program));
      if (program === 'quorimax') await step('clicks', () => clickAndScreenshot(page, home));
      if (program === 'velko3') await step('tone', () => tone(page, home));
      await context.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  }
}

if (engine === 'firefox') {
  try {
    await inFirefox();
  } finally {
    server.kill();
  }
  finish();
}
const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
try {
  if (!only || only === 'site') {
    const step = (name, run) => timedStep('site', name, run);
    await step('offline', () => offline(browser));
    await step('new build', () => newBuild(browser));
    await step('gallery', () => gallery(browser, url));
    await step('morph', () => morph(browser, url));
    await step('opened as a file', () => openedAsFile(browser));
    await step('input before the program starts', () => inputBeforeStart(browser, url));
    await step('accessibility rules', () => accessibilityRules(browser, url));
    await step('first visit', () => firstVisit(browser, url));
    await step('links to sets', () => setLinks(browser, url));
  }
  for (const program of Object.keys(PROGRAMS)) {
    if (only && only !== program) continue;
    const context = await browser.newContext({ viewport: { width: 1024, height: 800 }, acceptDownloads: true });
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, `${program}: no error in the page`, error.stack || error.message));
    if (process.env.PC_WEB_DEBUG) page.on('console', (message) => console.log(`${program} console: ${message.text()}`));
    const home = `${url}/${program}/`;
    const step = (name, run) => timedStep(program, name, run);
    await step('title screen', () => titleScreen(page, home, program));
    await step('screen reader', () => screenReader(page, home, program));
    await step('same picture as the headless host', () => sameAsHeadless(page, home, program));
    const other = { quorimax: 'ega', zolt: 'cga', velko3: 'ega' }[program];
    await step(`same picture on ${other}`, () => sameAsHeadless(page, home, program, other));
    const pace = await step('keys and pace', () => keysAndPace(page, home, program));
    if (pace) {
      const wanted = await page.evaluate(() => PCPAGE.defaultPace);
      console.log(`${program}: ${pace.own.toFixed(0)} polls/s at its own pace (${wanted}), ${pace.doubled.toFixed(0)} doubled`);
      check(Math.abs(pace.own - wanted) <= wanted * 0.1, `${program}: runs at its own pace`, pace.own.toFixed(0));
      check(Math.abs(pace.doubled - 2 * wanted) <= wanted * 0.2, `${program}: Ctrl+F12 doubles the pace`,
            pace.doubled.toFixed(0));
      check(Math.abs(pace.resumed - wanted) <= wanted * 0.1, `${program}: back from the background at its pace`,
            pace.resumed.toFixed(0));
    }
    await step('resizes', () => followsResizes(page, program));
    await step('quit and start again', () => quitAndAgain(page, home, program));
    if (program === 'zolt') await step('settings', () => settings(page, home, program));
    if (program !== 'velko3') await step('saved files', () => savedFileSurvives(page, home, program));
    if (program in STORAGE_FULL) await step('storage full', () => storageFull(url, program));
    if (program === 'quorimax') await step('click and screenshot', () => clickAndScreenshot(page, home));
    if (program === 'velko3') await step('tone', () => tone(page, home));
    if (program === 'velko3' && args['key-cases']) await step('key cases', () => keyCases(page, home, args['key-cases']));
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
finish();
