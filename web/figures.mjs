// Measures the browser pages in headless Chromium and prints the figures:
// frames a second while drawing, keyboard tests a second against the pace,
// the main thread's busy share while a title screen waits, key-to-canvas
// latency, gzipped download size and the time to the first frame.
//
//   node web/figures.mjs --site build/web/site [--seconds 5]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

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
