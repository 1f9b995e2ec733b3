// Where a page spends the polls page_vs_native.mjs times: Chromium's
// sampling profiler (through the DevTools protocol) around the same grant,
// the self time of each function summed over the samples. A build linked
// with --profiling-funcs names the WebAssembly functions; otherwise they
// are numbered.
//
//   node bench/web/page_profile.mjs --site DIR [--only PROGRAM] [--top 30] [--interval-us 100]
//
// Needs playwright-core (web/node_modules: ./run.sh test-web installs it).
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '..', '..', 'web', 'package.json'))('playwright-core');

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs, []));
const site = path.resolve(args.site || 'build/web/site');
const top = Number(args.top || 30);
const intervalUs = Number(args['interval-us'] || 100);

// As page_vs_native.mjs has them.
const PROGRAMS_ALL = {
  quorimax: { begin: 'Enter', polls: 20000 },
  zolt: { begin: 'Enter', polls: 12000000 },
  velko3: { begin: 'Space', polls: 300000 },
};
const PROGRAMS = args.only ? { [args.only]: PROGRAMS_ALL[args.only] } : PROGRAMS_ALL;

function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', path.join(here, '..', '..', 'web', 'serve.py'), '--directory', directory,
                                     '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = seen.match(/127\.0\.0\.1:(\d+)/);
      if (match) resolve({ server, url: `http://127.0.0.1:${match[1]}` });
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

// Self time by function name, and the share of each.
function selfTimes(profile) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const samples = new Map();
  for (const id of profile.samples) samples.set(id, (samples.get(id) || 0) + 1);
  const totals = new Map();
  let all = 0;
  for (const [id, count] of samples) {
    const frame = byId.get(id).callFrame;
    const name = frame.functionName || `(anonymous ${frame.url.split('/').pop()}:${frame.lineNumber})`;
    totals.set(name, (totals.get(name) || 0) + count);
    all += count;
  }
  return [...totals].sort((a, b) => b[1] - a[1]).map(([name, count]) => [name, count / all]);
}

async function profilePage(browser, url, program) {
  const { begin, polls } = PROGRAMS[program];
  const page = await browser.newPage();
  try {
    await page.goto(`${url}/${program}/?clock=virtual`);
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() !== 'running', null,
                               { polling: 20 });
    await page.evaluate(() => { if (PCPAGE.state() === 'waiting for polls') PCPAGE.grant(1e9); });
    await page.waitForFunction(() => PCPAGE.state() === 'waiting for a key', null, { polling: 20 });
    await page.keyboard.press(begin);
    await page.waitForFunction(() => PCPAGE.state() === 'waiting for polls', null, { polling: 20 });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: intervalUs });
    await cdp.send('Profiler.start');
    const ms = await page.evaluate((n) => new Promise((resolve) => {
      const start = performance.now(), before = PCPAGE.pollsRun();
      PCPAGE.grant(n);
      const look = () => {
        if (PCPAGE.pollsRun() - before >= n && PCPAGE.state() === 'waiting for polls') {
          resolve(performance.now() - start);
        }
        else setTimeout(look, 0);
      };
      look();
    }), polls);
    const { profile } = await cdp.send('Profiler.stop');
    return { ms, shares: selfTimes(profile) };
  } finally {
    await page.close();
  }
}

const { server, url } = await serve(site);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  for (const program of Object.keys(PROGRAMS)) {
    const { ms, shares } = await profilePage(browser, url, program);
    console.log(`${program}: ${PROGRAMS[program].polls} polls in ${ms.toFixed(0)} ms (profiled), self time:`);
    for (const [name, share] of shares.slice(0, top)) console.log(`  ${(100 * share).toFixed(1).padStart(5)} %  ${name}`);
  }
} finally {
  await browser.close();
  server.kill();
}
