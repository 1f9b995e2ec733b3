// The browser pages against the native programs on the same work: on the
// virtual clock each program is started past its title and given the same
// number of polls, in the page (headless Chromium) and in the headless host.
// The page's time is from the grant to the program asking for more; the
// native time is the headless run with the polls less the same run without
// them (start-up and title), so both are the drawing alone. "page/native"
// is native time over page time: 1 when the page is as fast. The native
// and page samples are taken in turn, and their medians compared.
//
//   node bench/web/page_vs_native.mjs --site build/web/site --bin build/bin [--runs 5] [--only PROGRAM]
//
// Needs playwright-core (web/node_modules: ./run.sh test-web installs it).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '..', '..', 'web', 'package.json'))('playwright-core');

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs, []));
const site = path.resolve(args.site || 'build/web/site');
const bin = path.resolve(args.bin || 'build/bin');
const runs = Number(args.runs || 5);

// The key past each title, what reaches that title's key wait, and polls
// enough for about a second of native drawing.
const PROGRAMS_ALL = {
  quorimax: { title: '', begin: 'Enter', polls: 20000 },
  zolt: { title: '', begin: 'Enter', polls: 12000000 },
  velko3: { title: 'polls 1\n', begin: 'Space', polls: 300000 },
};

const PROGRAMS = args.only ? { [args.only]: PROGRAMS_ALL[args.only] } : PROGRAMS_ALL;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

// Seconds of one headless run of the script, in a fresh directory.
function headlessSeconds(program, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `page_vs_native_${program}_`));
  try {
    fs.writeFileSync(path.join(dir, 'run.script'), script);
    const start = process.hrtime.bigint();
    const run = spawnSync(path.join(bin, `${program}-headless`), ['run.script'], { cwd: dir });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (run.status !== 0) throw new Error(`${program}-headless ended with ${run.status}`);
    return seconds;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// One sample of the native drawing: the run with the polls less the run
// without them.
function nativeSample(program) {
  const { title, begin, polls } = PROGRAMS[program];
  const drawn = headlessSeconds(program, `${title}key ${begin}\npolls ${polls}\nkey q\n`);
  const bare = headlessSeconds(program, `${title}key ${begin}\nkey q\n`);
  return drawn - bare;
}

async function pageSample(browser, url, program) {
  const { begin, polls } = PROGRAMS[program];
  const page = await browser.newPage();
  try {
    await page.goto(`${url}/${program}/?clock=virtual`);
    await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() !== 'running', null,
                               { polling: 20 });
    // Up to the title's key wait, which drops what is left of a grant.
    await page.evaluate(() => { if (PCPAGE.state() === 'waiting for polls') PCPAGE.grant(1e9); });
    await page.waitForFunction(() => PCPAGE.state() === 'waiting for a key', null, { polling: 20 });
    await page.keyboard.press(begin);
    await page.waitForFunction(() => PCPAGE.state() === 'waiting for polls', null, { polling: 20 });
    // The grant and the wait for its end in the page itself, timed there.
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
    return ms / 1000;
  } finally {
    await page.close();
  }
}

const { server, url } = await serve(site);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  for (const program of Object.keys(PROGRAMS)) {
    // Native and page samples in turn, so that a change in the machine's
    // load during the runs falls on both alike.
    const natives = [], pages = [];
    for (let i = 0; i < runs; ++i) {
      natives.push(nativeSample(program));
      pages.push(await pageSample(browser, url, program));
    }
    const native = median(natives), page = median(pages);
    console.log(`${program}: ${PROGRAMS[program].polls} polls, native ${(1000 * native).toFixed(0)} ms, ` +
                `page ${(1000 * page).toFixed(0)} ms (medians of ${runs}), page/native ${(native / page).toFixed(2)}`);
  }
} finally {
  await browser.close();
  server.kill();
}
