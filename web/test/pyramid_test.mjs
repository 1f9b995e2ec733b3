// The gallery's deep pyramid and the small viewer quorimax-render writes
// beside a pyramid, in headless Chromium and Firefox, used as a person
// would: the gallery entry opens the viewer, which draws tiles with no
// request that fails and no error; clicks zoom in down to the finest
// level's tiles; the page's controls are reached by Tab; in Chromium, on a
// phone (touch emulation) two fingers pinch it larger, and once seen it
// opens offline; and the index.html beside a small --pyramid output works
// from a plain static server.
//
//   node pyramid_test.mjs --site DIR --bin DIR --data DIR [--python PYTHON] [--engine chromium|firefox]
//
// Exits 0 when every check passed, 1 when one failed, 77 when the browser
// or its driver (npm ci in web/) is not there.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { args, check, countingProxy, finish, serve, step } from './support.mjs';

const site = path.resolve(args.site), bin = path.resolve(args.bin), data = path.resolve(args.data);
const engine = args.engine || 'chromium';
const browserPath = engine === 'firefox' ? process.env.PC_FIREFOX || '/usr/bin/firefox-esr'
                                         : process.env.PC_CHROMIUM || '/usr/bin/chromium';
let driver;
try {
  driver = engine === 'firefox' ? (await import('puppeteer-core')).default : (await import('playwright-core')).chromium;
} catch (error) {
  console.log('SKIP: playwright-core or puppeteer-core is not installed (npm ci in web/)');
  process.exit(77);
}
if (!fs.existsSync(browserPath)) {
  console.log(`SKIP: no ${engine} at ${browserPath}`);
  process.exit(77);
}

// ---- one page of either engine --------------------------------------------
// What the checks use of a page, the same in both drivers, and what went
// wrong in it: answers of 400 and more, requests that failed, errors.
function watched(page) {
  const wrong = [];
  page.on('response', (answer) => { if (answer.status() >= 400) wrong.push(`${answer.status()} ${answer.url()}`); });
  // (A request given up, as the index page's movie is when the gallery
  // entry leaves the page, is no failure.)
  page.on('requestfailed', (request) => {
    if (!/ABORTED/.test(request.failure()?.errorText || '')) wrong.push(`failed ${request.url()}: ${request.failure()?.errorText}`);
  });
  page.on('console', (message) => { if (['error', 'warning', 'warn'].includes(message.type())) wrong.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => wrong.push(`error: ${error.message}`));
  const firefox = engine === 'firefox';
  return {
    raw: page, wrong,
    goto: (url) => page.goto(url),
    evaluate: (fn, argument) => page.evaluate(fn, argument),
    until: (fn, argument, timeout = 20000) => (firefox
      ? page.waitForFunction(fn, { timeout, polling: 50 }, argument)
      : page.waitForFunction(fn, argument, { timeout, polling: 50 })),
    click: (x, y) => page.mouse.click(x, y),
    dblclick: (x, y) => (firefox ? page.mouse.click(x, y, { count: 2 }) : page.mouse.dblclick(x, y)),
    press: (key) => page.keyboard.press(key),
  };
}
async function launch() {
  if (engine === 'firefox') {
    // A profile of the test's own, removed by the test.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web_pyramid_firefox_'));
    const browser = await driver.launch({ browser: 'firefox', executablePath: browserPath, headless: true,
                                          userDataDir: profile, defaultViewport: { width: 1280, height: 800 } });
    return { browser, fresh: () => browser.createBrowserContext(),
             close: async () => { await browser.close(); fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 }); } };
  }
  const browser = await driver.launch({ executablePath: browserPath, args: ['--no-sandbox'] });
  return { browser, fresh: (options = { viewport: { width: 1280, height: 800 } }) => browser.newContext(options),
           close: () => browser.close() };
}

// Lit pixels of a canvas in the page (the viewer's): red or brighter.
// (Read through a copy of its own, so that the page's canvas is not read
// back again and again, which Chromium warns of.)
const litPixels = (selector) => {
  const canvas = document.querySelector(selector);
  const copy = new OffscreenCanvas(canvas.width, canvas.height), context = copy.getContext('2d', { willReadFrequently: true });
  context.drawImage(canvas, 0, 0);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let lit = 0;
  for (let i = 0; i < pixels.length; i += 4) if (pixels[i] > 60) ++lit;
  return lit;
};

// ---- the gallery's viewer -------------------------------------------------
const opened = (page) => page.until(() => window.PCZOOM && PCZOOM.opened && PCZOOM.loaded > 0 &&
                                          document.querySelector('#view canvas'));
const drawn = (page) => page.until(`(${litPixels})('#view canvas') > 200`);

async function galleryOpensViewer(page, url) {
  await page.goto(`${url}/`);
  await page.raw.click('a[href="deep/"]');
  await opened(page);
  await drawn(page);
  check(new URL(page.raw.url()).pathname.endsWith('/deep/'), 'the gallery entry opens the viewer', page.raw.url());
  const lit = await page.evaluate(`(${litPixels})('#view canvas')`);
  check(lit > 200 && page.wrong.length === 0, 'the viewer draws tiles: lit pixels, no failed request, no error',
        `${lit} lit; ${page.wrong.join('; ')}`);
}

// Clicks on a tile of the finest level, each doubling the zoom about the
// point clicked, until that level's tiles come.
async function zoomToFinest(page) {
  const target = await page.evaluate(() => {
    const level = PCZOOM.maxLevel, source = PCZOOM.viewer.world.getItemAt(0).source;
    const { x: columns, y: rows } = source.getNumTiles(level);
    let best = null, most = -1;
    for (let y = 1; y < rows - 1; ++y)
      for (let x = 1; x < columns - 1; ++x) {
        if (!PCZOOM.exists(level, x, y)) continue;
        let around = 0;
        for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) around += PCZOOM.exists(level, x + dx, y + dy);
        if (around > most) [best, most] = [{ x: x * 256 + 128, y: y * 256 + 128 }, around];
      }
    return best;
  });
  const where = () => page.evaluate((point) => {
    const viewer = PCZOOM.viewer, box = viewer.element.getBoundingClientRect();
    const at = viewer.viewport.imageToViewerElementCoordinates(new OpenSeadragon.Point(point.x, point.y));
    return { x: box.left + at.x, y: box.top + at.y, max: viewer.viewport.getZoom() >= viewer.viewport.getMaxZoom() * 0.99 };
  }, target);
  for (let clicks = 0; clicks < 16; ++clicks) {
    const at = await where();
    if (at.max || await page.evaluate(() => PCZOOM.finest > 0)) break;
    const animations = await page.evaluate(() => PCZOOM.animations);
    await page.click(at.x, at.y);
    await page.until((before) => PCZOOM.animations > before, animations);
  }
  await page.until(() => PCZOOM.finest > 0).catch(() => {});
  const state = await page.evaluate(() => ({ finest: PCZOOM.finest, level: PCZOOM.maxLevel, failed: PCZOOM.failed,
                                              said: document.getElementById('scale').textContent }));
  check(state.finest > 0 && state.failed === 0 && page.wrong.length === 0,
        `clicks zoom in to the finest level's tiles (level ${state.level})`, `${JSON.stringify(state)} ${page.wrong.join('; ')}`);
  check(/% of full size/.test(state.said), 'the page says how close the view is', state.said);
}

// Without a mouse: Tab reaches the page's controls and the picture, each
// showing its focus; the zoom button and the picture's keys zoom.
async function keyboard(page) {
  await page.goto(page.raw.url());
  await opened(page);
  // Once round the page, not beyond: past its last control the focus
  // goes to the browser's own.
  const walk = [];
  for (let i = 0; i < 8 && !(walk.length && walk[walk.length - 1].name === 'application'); ++i) {
    await page.press('Tab');
    walk.push(await page.evaluate(() => {
      const element = document.activeElement, style = getComputedStyle(element);
      const ring = getComputedStyle(element.closest('#view') || element);
      return { name: element.id || element.getAttribute('role') || element.tagName,
               shown: [style, ring].some((s) => s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2) };
    }));
  }
  const names = walk.map((at) => at.name);
  check(await page.evaluate(() => Boolean(document.querySelector('main #view') && document.querySelector('header h1'))),
        'the viewer page has a heading and its picture in <main>');
  check(['zoom-in', 'zoom-out', 'whole', 'application'].every((name) => names.includes(name)) &&
        walk.every((at) => at.shown),
        'Tab reaches the zoom buttons and the picture, each showing its focus', JSON.stringify(walk));
  const zoomNow = () => page.evaluate(() => PCZOOM.viewer.viewport.getZoom());
  const before = await zoomNow();
  await page.evaluate(() => document.getElementById('zoom-in').focus());
  await page.press('Enter');
  await page.until((z) => PCZOOM.viewer.viewport.getZoom() > z * 1.5, before);
  await page.evaluate(() => PCZOOM.viewer.canvas.focus());
  const zoomed = await zoomNow();
  await page.press('-');
  await page.until((z) => PCZOOM.viewer.viewport.getZoom() < z * 0.99, zoomed, 5000).catch(() => {});
  check(zoomed > before * 1.5 && await zoomNow() < zoomed * 0.99,
        'the zoom button and the picture\'s - key zoom from the keyboard', `${before} ${zoomed} ${await zoomNow()}`);
}

// Two fingers on a phone, drawn apart over the picture: it is zoomed.
async function pinch(context, url) {
  const page = watched(await context.newPage());
  await page.goto(`${url}/deep/`);
  await opened(page);
  await drawn(page);
  const before = await page.evaluate(() => PCZOOM.viewer.viewport.getZoom());
  const box = await page.raw.locator('#view').boundingBox();
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  const session = await context.newCDPSession(page.raw);
  const fingers = (apart) => [{ x: cx - apart / 2, y: cy, id: 0 }, { x: cx + apart / 2, y: cy, id: 1 }];
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(60) });
  for (let apart = 80; apart <= 300; apart += 20) {
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(apart) });
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
  await page.until((z) => PCZOOM.viewer.viewport.getZoom() > z * 2, before, 5000).catch(() => {});
  const after = await page.evaluate(() => PCZOOM.viewer.viewport.getZoom());
  check(after > before * 2, 'on a phone a two-finger pinch zooms the picture in', `${before} -> ${after}`);
  const wide = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  check(wide[0] <= wide[1] && page.wrong.length === 0, 'on a phone nothing scrolls sideways, and nothing failed',
        `${wide} ${page.wrong.join('; ')}`);
}

// Seen once, the viewer opens and draws with the server gone: its page,
// library and tiles were kept as they came, whether the site's worker
// already served the page (the index page was seen first) or the viewer was
// the first page seen, whose files the worker keeps once site.js names
// them: checked with the server, not sent again.
async function offline(launched, first) {
  const { server, url: direct } = await serve(site);
  const proxy = await countingProxy(direct);
  const url = proxy.url;
  const context = await launched.fresh();
  try {
    const page = watched(await context.newPage());
    if (first === 'index') {
      await page.goto(`${url}/`);
      await page.evaluate(() => navigator.serviceWorker.ready);
    }
    await page.goto(`${url}/deep/`);
    await opened(page);
    await drawn(page);
    // Every tile of the view at rest has come: those a reload asks for.
    await page.until(() => PCZOOM.viewer.world.getItemAt(0).getFullyLoaded());
    // Until the worker has kept them, looked at by the page itself: a wait
    // for a function would take the promise it returns as true at once.
    // Every tile the page has shown among them.
    const keptAll = await page.evaluate(() => new Promise((resolve) => {
      const files = ['deep/index.html', 'deep/openseadragon.min.js', 'deep/viewer.js', 'deep/rabbit_tiles.json',
                     ...performance.getEntriesByType('resource').map((entry) => entry.name)
                       .filter((name) => /_files\/\d+\/\d+_\d+\.png$/.test(name))];
      const look = (tries) => caches.keys().then((names) => (names.length ? caches.open(names[0]) : null))
        .then((cache) => (cache ? cache.keys() : [])).then((requests) => {
          const all = files.every((file) => requests.some((request) => request.url.endsWith(file))) &&
                      files.length > 4;
          if (all || tries === 0) resolve(all);
          else setTimeout(() => look(tries - 1), 50);
        });
      look(400);
    }));
    check(keptAll, `the viewer seen first after ${first === 'index' ? 'the index' : 'nothing'}: its files are kept`);
    const bodies = proxy.exchanges.filter((exchange) => exchange.status === 200).map((exchange) => exchange.request);
    const twice = bodies.filter((request, i) => bodies.indexOf(request) !== i);
    check(twice.length === 0, `the viewer seen first after ${first === 'index' ? 'the index' : 'nothing'}: no file is sent twice`,
          twice.join(', '));
    await new Promise((resolve) => { server.once('exit', resolve); server.kill(); });
    await context.setOffline(true);
    const reloaded = watched(await context.newPage());
    await reloaded.goto(`${url}/deep/`);
    await opened(reloaded);
    await drawn(reloaded);
    check(reloaded.wrong.length === 0, `seen once (after ${first === 'index' ? 'the index' : 'nothing'}), the viewer ` +
          'opens and draws offline', reloaded.wrong.join('; '));
  } finally {
    await context.close();
    proxy.close();
    server.kill();
  }
}

// ---- the viewer beside a --pyramid output ----------------------------------
// A small pyramid, served by Python's plain static server from its folder:
// its index.html draws, asks for no tile that is not there, and a double
// click on a tile of the finest level brings that level's tiles.
async function smallPyramid(launched, dir) {
  const made = spawnSync(path.join(bin, 'quorimax-render'),
                         [path.join(data, 'gallery', 'rabbit.JUL'), '--pyramid', 'out', '--size', '4096x3072',
                          '--quality', 'draft', '--palette', 'fire'], { cwd: dir });
  if (!check(made.status === 0, 'quorimax-render writes a small pyramid', String(made.stderr))) return;
  const out = path.join(dir, 'out');
  const list = JSON.parse(fs.readFileSync(path.join(out, 'rabbit_tiles.json'), 'utf8'));
  const top = list.levels.length - 1, columns = list.width / 256;
  const bits = Buffer.from(list.levels[top], 'base64');
  const has = (x, y) => x >= 0 && y >= 0 && (bits[(y * columns + x) >> 3] >> ((y * columns + x) & 7) & 1) === 1;
  let tile = null;
  for (let i = 0; i < columns * list.height / 256 && !tile; ++i) {
    const x = i % columns, y = Math.floor(i / columns);
    if (has(x, y) && has(x - 1, y) && has(x + 1, y)) tile = { x, y };
  }
  const server = spawn(args.python || 'python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', out],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const context = await launched.fresh();
  try {
    const url = await new Promise((resolve) => {
      let seen = '';
      server.stdout.on('data', (chunk) => {
        seen += chunk;
        const match = seen.match(/port (\d+)/);
        if (match) resolve(`http://127.0.0.1:${match[1]}`);
      });
    });
    const page = watched(await context.newPage());
    const finest = [];
    page.raw.on('response', (answer) => {
      if (answer.url().includes(`/rabbit_files/${top}/`) && answer.status() === 200) finest.push(answer.url());
    });
    await page.goto(`${url}/index.html`);
    await page.until(`(${litPixels})('#view') > 200`);
    const size = await page.evaluate(() => [innerWidth, innerHeight]);
    const scale = Math.min(size[0] / list.width, size[1] / list.height);
    const x = (size[0] - list.width * scale) / 2 + (tile.x * 256 + 128) * scale;
    const y = (size[1] - list.height * scale) / 2 + (tile.y * 256 + 128) * scale;
    // Each double click doubles the zoom about the point: from the whole
    // picture one or two reach the finest level.
    for (let i = 0; i < 3 && finest.length === 0; ++i) {
      const came = page.raw.waitForResponse((answer) => answer.url().includes(`/rabbit_files/${top}/`), { timeout: 5000 })
        .then(() => true, () => false);
      await page.dblclick(x, y);
      if (await came) break;
    }
    await page.until(`(${litPixels})('#view') > 200`);
    check(finest.length > 0, `the index.html beside a pyramid zooms in to its finest level (${top})`, JSON.stringify(tile));
    check(page.wrong.length === 0, 'the index.html beside a pyramid draws from a static server, no request failing',
          page.wrong.join('; '));
  } finally {
    await context.close();
    server.kill();
  }
}

// ---- run ------------------------------------------------------------------
const { server, url } = await serve(site);
const launched = await launch();
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web_pyramid_'));
const where = engine === 'firefox' ? 'pyramid in Firefox' : 'pyramid';
try {
  const context = await launched.fresh();
  const page = watched(await context.newPage());
  await step(where, 'the gallery entry opens the viewer', () => galleryOpensViewer(page, url));
  await step(where, 'zoom in to the finest level', () => zoomToFinest(page));
  await step(where, 'keyboard', () => keyboard(page));
  await context.close();
  if (engine === 'chromium') {
    const phone = await launched.fresh({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                         deviceScaleFactor: 3 });
    await step(where, 'pinch on a phone', () => pinch(phone, url));
    await phone.close();
    await step(where, 'offline once seen after the index', () => offline(launched, 'index'));
    await step(where, 'offline once seen first', () => offline(launched, 'viewer'));
  }
  await step(where, 'the viewer beside a --pyramid output', () => smallPyramid(launched, dir));
} finally {
  await launched.close();
  server.kill();
  fs.rmSync(dir, { recursive: true, force: true });
}
finish();
