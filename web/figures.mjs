// Measures the browser pages in headless Chromium and prints the figures:
// frames a second while drawing, keyboard tests a second against the pace,
// the main thread's busy share while a title screen waits, key-to-canvas
// latency, gzipped download size and the time to the first frame.
//
//   node web/figures.mjs --site build/web/site [--seconds 5]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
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
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const rows = [];
try {
  for (const program of Object.keys(BEGIN)) {
    const dir = path.join(site, program);
    const size = ['index.wasm', 'index.js', 'index.data', 'index.html']
      .filter((f) => fs.existsSync(path.join(dir, f)))
      .reduce((sum, f) => sum + gzipped(path.join(dir, f)), 0);

    const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send('Performance.enable');
    await page.goto(`${url}/${program}/`);
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() === 'waiting for a key');
    const firstFrame = await page.evaluate(() => PCPAGE.firstFrameMs);

    // Waiting at the title (velko3: its help screen).
    await page.waitForTimeout(500);
    const idleStart = await busySeconds(session);
    await page.waitForTimeout(seconds * 1000);
    const idleShare = (await busySeconds(session) - idleStart) / seconds;

    const titleLatency = await keyToFrame(page, BEGIN[program]);
    await page.waitForTimeout(1000);

    // Drawing at its own pace.
    const before = await page.evaluate(() => [PCPAGE.frames, PCPAGE.pollsRun(), performance.now()]);
    const busyStart = await busySeconds(session);
    await page.waitForTimeout(seconds * 1000);
    const after = await page.evaluate(() => [PCPAGE.frames, PCPAGE.pollsRun(), performance.now()]);
    const drawShare = (await busySeconds(session) - busyStart) / seconds;
    const elapsed = (after[2] - before[2]) / 1000;
    const fps = (after[0] - before[0]) / elapsed;
    const polls = (after[1] - before[1]) / elapsed;
    const pace = await page.evaluate(() => PCPAGE.defaultPace);

    // A key while drawing: velko3 and zolt clear or recolour at once.
    const drawingKey = { quorimax: 'r', zolt: 'p', velko3: 'x' }[program];
    const drawingLatency = await keyToFrame(page, drawingKey);

    rows.push({ program, size, firstFrame, idleShare, titleLatency, fps, polls, pace, drawShare, drawingLatency });
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}

for (const r of rows) {
  console.log(`${r.program}: download ${(r.size / 1024).toFixed(0)} KB gzipped; first frame ${r.firstFrame.toFixed(0)} ms ` +
              `after navigation; waiting at the title ${(100 * r.idleShare).toFixed(2)} % of the main thread; ` +
              `drawing ${r.fps.toFixed(1)} frames/s, ${r.polls.toFixed(0)} keyboard tests/s against a pace of ${r.pace} ` +
              `(${(100 * (r.polls / r.pace - 1)).toFixed(2)} %), main thread ${(100 * r.drawShare).toFixed(0)} % busy; ` +
              `key to canvas ${r.titleLatency.toFixed(1)} ms at the title, ${r.drawingLatency.toFixed(1)} ms while drawing`);
}
