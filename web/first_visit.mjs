// Measures a new user's first visit in headless Chromium (a fresh profile):
// the index page, then each program's page, until the service worker has
// kept the whole build; counts every byte both ways through a proxy, the
// requests, the bodies sent and any file sent twice, and the first frame of
// each program page after navigation (median of three fresh visits).
//
//   node web/first_visit.mjs --site build/web/site [--serve web/serve.py]
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { countingProxy } from './test/support.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs, []));
const site = path.resolve(args.site || 'build/web/site');
const script = path.resolve(args.serve || fileURLToPath(new URL('serve.py', import.meta.url)));

const server = spawn('python3', ['-u', script, '--directory', site, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
const url = await new Promise((resolve) => {
  let seen = '';
  server.stdout.on('data', (chunk) => {
    seen += chunk;
    const match = seen.match(/127\.0\.0\.1:(\d+)/);
    if (match) resolve(`http://127.0.0.1:${match[1]}`);
  });
});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const started = (page) => page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0, null, { timeout: 20000 });
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
try {
  const proxy = await countingProxy(url);
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${proxy.url}/`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  for (const program of ['quorimax', 'zolt', 'velko3']) {
    await page.goto(`${proxy.url}/${program}/`);
    await started(page);
  }
  await context.close();
  proxy.close();
  const bytes = proxy.exchanges.reduce((sum, exchange) => sum + exchange.bytes, 0);
  const bodies = proxy.exchanges.filter((exchange) => exchange.status === 200).map((exchange) => exchange.request);
  const twice = bodies.filter((request, i) => bodies.indexOf(request) !== i).length;
  console.log(`first visit (index and the three programs, offline cache included): ${proxy.exchanges.length} ` +
              `requests, ${bodies.length} bodies, ${(bytes / 1024).toFixed(0)} KiB over the wire, ${twice} files sent twice`);
  for (const program of ['quorimax', 'zolt', 'velko3']) {
    const frames = [];
    for (let i = 0; i < 3; ++i) {
      const fresh = await browser.newContext({ viewport: { width: 1024, height: 800 } });
      const tab = await fresh.newPage();
      await tab.goto(`${url}/${program}/`);
      await started(tab);
      frames.push(await tab.evaluate(() => PCPAGE.firstFrameMs));
      await fresh.close();
    }
    console.log(`${program}: first frame of a first visit ${median(frames).toFixed(0)} ms after navigation ` +
                `(median of 3: ${frames.map((f) => f.toFixed(0)).join(', ')})`);
  }
} finally {
  await browser.close();
  server.kill();
}
