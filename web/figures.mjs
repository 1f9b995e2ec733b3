// Measures the browser pages in headless Chromium and prints the figures:
// frames a second while drawing, keyboard tests a second against the pace,
// the main thread's busy share while a title screen waits, key-to-canvas
// latency, gzipped download size and the time to the first frame; on a
// touch screen (Chromium's touch emulation) the frames from a tap to the
// canvas it changed; in Firefox (firefox-esr, puppeteer-core) the frame rate
// and the first frame; and the gzipped size of the touch and key bar code.
//
//   node web/figures.mjs --site build/web/site [--seconds 5]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs, []));
const site = path.resolve(args.site || 'build/web/site');
const seconds = Number(args.seconds || 5);
const BEGIN = { quorimax: 'Enter', zolt: 'Enter', velko3: 'Space' };

function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0',
                                     '--directory', directory], { stdio: ['ignore', 'pipe', 'ignore'] });
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = seen.match(/port (\d+)/);
      if (match) resolve({ server, url: `http://127.0.0.1:${match[1]}` });
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

// Processor seconds used so far by every process of this browser (found by
// its profile directory on their command lines).
const CLOCK_TICKS = 100;
function browserCpuSeconds(profile) {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch (error) { /* gone meanwhile */ }
  }
  return ticks / CLOCK_TICKS;
}

// The renderer's main thread: busy seconds so far.
async function busySeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// Milliseconds from a key press to the first frame put on the canvas after it.
async function keyToFrame(page, key) {
  await page.evaluate(() => {
    window.pcKeyAt = 0;
    document.getElementById('screen').addEventListener('keydown', () => {
      window.pcKeyAt = performance.now();
      window.pcFramesAtKey = PCPAGE.frames;
    }, { capture: true, once: true });
  });
  await page.keyboard.press(key);
  await page.waitForFunction(() => window.pcKeyAt && PCPAGE.frames > window.pcFramesAtKey, null, { polling: 5 });
  return page.evaluate(() => PCPAGE.lastFrameMs - window.pcKeyAt);
}

const { server, url } = await serve(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web_figures_'));
const browserContext = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium', args: ['--no-sandbox'], viewport: { width: 1024, height: 800 } });
const rows = [];
let baseline = 0;
try {
  // What the browser costs with the index page open and nothing running.
  {
    const page = await browserContext.newPage();
    await page.goto(`${url}/`);
    await page.waitForTimeout(1000);
    const start = browserCpuSeconds(profile);
    await page.waitForTimeout(seconds * 1000);
    baseline = (browserCpuSeconds(profile) - start) / seconds;
    await page.close();
  }
  for (const program of Object.keys(BEGIN)) {
    const dir = path.join(site, program);
    const size = ['index.wasm', 'index.js', 'index.data', 'index.html']
      .filter((f) => fs.existsSync(path.join(dir, f)))
      .reduce((sum, f) => sum + gzipped(path.join(dir, f)), 0);

    const page = await browserContext.newPage();
    const session = await browserContext.newCDPSession(page);
    await session.send('Performance.enable');
    await page.goto(`${url}/${program}/`);
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key');
    const firstFrame = await page.evaluate(() => PCPAGE.firstFrameMs);

    // Waiting at the title (velko3: its help screen), once the engine's
    // optimising compile of the module in the background is over.
    await page.waitForTimeout(3000);
    const idleStart = await busySeconds(session), idleCpuStart = browserCpuSeconds(profile);
    await page.waitForTimeout(seconds * 1000);
    const idleShare = (await busySeconds(session) - idleStart) / seconds;
    const idleCpu = (browserCpuSeconds(profile) - idleCpuStart) / seconds;

    const titleLatency = await keyToFrame(page, BEGIN[program]);
    await page.waitForTimeout(1000);

    // Drawing at its own pace.
    const before = await page.evaluate(() => [PCPAGE.frames, PCPAGE.pollsRun(), performance.now()]);
    const busyStart = await busySeconds(session), busyCpuStart = browserCpuSeconds(profile);
    await page.waitForTimeout(seconds * 1000);
    const drawCpu = (browserCpuSeconds(profile) - busyCpuStart) / seconds;
    const after = await page.evaluate(() => [PCPAGE.frames, PCPAGE.pollsRun(), performance.now()]);
    const drawShare = (await busySeconds(session) - busyStart) / seconds;
    const elapsed = (after[2] - before[2]) / 1000;
    const fps = (after[0] - before[0]) / elapsed;
    const polls = (after[1] - before[1]) / elapsed;
    const pace = await page.evaluate(() => PCPAGE.defaultPace);

    // A key while drawing: velko3 and zolt clear or recolour at once.
    const drawingKey = { quorimax: 'r', zolt: 'p', velko3: 'x' }[program];
    const drawingLatency = await keyToFrame(page, drawingKey);

    rows.push({ program, size, firstFrame, idleShare, idleCpu, titleLatency, fps, polls, pace, drawShare, drawCpu,
                drawingLatency });
    await page.close();
  }
} finally {
  await browserContext.close();
  fs.rmSync(profile, { recursive: true, force: true });
  server.kill();
}

console.log(`the browser with the index page open: ${(100 * baseline).toFixed(1)} % of a core`);
for (const r of rows) {
  console.log(`${r.program}: download ${(r.size / 1024).toFixed(0)} KB gzipped; first frame ${r.firstFrame.toFixed(0)} ms ` +
              `after navigation; waiting at the title ${(100 * r.idleShare).toFixed(2)} % of the main thread ` +
              `(${(100 * r.idleCpu).toFixed(1)} % of a core for the whole browser); ` +
              `drawing ${r.fps.toFixed(1)} frames/s, ${r.polls.toFixed(0)} keyboard tests/s against a pace of ${r.pace} ` +
              `(${(100 * (r.polls / r.pace - 1)).toFixed(2)} %), main thread ${(100 * r.drawShare).toFixed(0)} % busy ` +
              `(${(100 * r.drawCpu).toFixed(0)} % of a core for the whole browser); ` +
              `key to canvas ${r.titleLatency.toFixed(1)} ms at the title, ${r.drawingLatency.toFixed(1)} ms while drawing`);
}

// ---- a tap on a touch screen ------------------------------------------------
// On the title screen a tap is the key that starts the program: the display
// frames (animation frames) from the tap's touch to the first frame put on
// the canvas after it, each sample on a freshly loaded page.
const TAPS = 7;
async function tapFrames(page, home) {
  const samples = [];
  for (let i = 0; i < TAPS; ++i) {
    await page.goto(home);
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key');
    // Settled: two animation frames with nothing put on the canvas.
    await page.evaluate(() => new Promise((resolve) => {
      let last = PCPAGE.frames, still = 0;
      const look = () => {
        still = PCPAGE.frames === last ? still + 1 : 0;
        last = PCPAGE.frames;
        if (still >= 2) resolve(); else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }));
    await page.evaluate(() => {
      window.pcTap = null;
      document.addEventListener('pointerdown', () => {
        const start = PCPAGE.frames;
        let ticks = 0;
        const tick = () => {
          ++ticks;
          if (PCPAGE.frames > start) window.pcTap = ticks;
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }, { capture: true, once: true });
    });
    const box = await page.locator('#screen').boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => window.pcTap !== null, null, { polling: 5 });
    samples.push(await page.evaluate(() => window.pcTap));
  }
  samples.sort((a, b) => a - b);
  return samples[Math.floor(samples.length / 2)];
}

const touchServer = await serve(site);
const touchBrowser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const taps = {};
try {
  for (const program of Object.keys(BEGIN)) {
    const context = await touchBrowser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    taps[program] = await tapFrames(await context.newPage(), `${touchServer.url}/${program}/`);
    await context.close();
  }
} finally {
  await touchBrowser.close();
  touchServer.server.kill();
}

// ---- Firefox ------------------------------------------------------------------
const firefoxServer = await serve(site);
const firefox = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                                         defaultViewport: { width: 1024, height: 800 } });
const inFirefox = {};
try {
  for (const program of Object.keys(BEGIN)) {
    const page = await firefox.newPage();
    await page.goto(`${firefoxServer.url}/${program}/`);
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key');
    const firstFrame = await page.evaluate(() => PCPAGE.firstFrameMs);
    await page.keyboard.press(BEGIN[program] === 'Space' ? ' ' : BEGIN[program]);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const before = await page.evaluate(() => [PCPAGE.frames, performance.now()]);
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const after = await page.evaluate(() => [PCPAGE.frames, performance.now()]);
    inFirefox[program] = { firstFrame, fps: (after[0] - before[0]) * 1000 / (after[1] - before[1]) };
    await page.close();
  }
} finally {
  await firefox.close();
  firefoxServer.server.kill();
}

// ---- the touch and key bar code ---------------------------------------------
const hostDir = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'platform', 'hosts', 'browser');
const wasmDir = path.join(site, '..', 'wasm');
const added = [path.join(hostDir, 'keybar.js'), path.join(hostDir, 'touch.js'),
               ...Object.keys(BEGIN).map((p) => path.join(wasmDir, p, `${p}_keys.js`))]
  .filter((f) => fs.existsSync(f));
const addedBytes = zlib.gzipSync(Buffer.concat(added.map((f) => fs.readFileSync(f))), { level: 9 }).length;

for (const program of Object.keys(BEGIN)) {
  const f = inFirefox[program];
  console.log(`${program}: a tap to the canvas it changed, median of ${TAPS}: ${taps[program]} frames (Chromium, ` +
              `390 x 844 touch); in Firefox: first frame ${f.firstFrame.toFixed(0)} ms after navigation, ` +
              `drawing ${f.fps.toFixed(1)} frames/s`);
}
console.log(`the key bar, touch and key table code: ${(addedBytes / 1024).toFixed(1)} KB gzipped ` +
            `(${added.map((f) => path.basename(f)).join(', ')})`);
