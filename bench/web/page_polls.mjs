// What page_vs_native.mjs and page_profile.mjs share: the programs' work,
// the site served, and a page brought past its title to the polls granted.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '..', '..', 'web', 'package.json'))('playwright-core');

export const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs, []));

// The key past each title, what reaches that title's key wait, and polls
// enough for about a second of native drawing.
const PROGRAMS_ALL = {
  quorimax: { title: '', begin: 'Enter', polls: 20000 },
  zolt: { title: '', begin: 'Enter', polls: 12000000 },
  velko3: { title: 'polls 1\n', begin: 'Space', polls: 300000 },
};
export const PROGRAMS = args.only ? { [args.only]: PROGRAMS_ALL[args.only] } : PROGRAMS_ALL;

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

// A new page of the program on the virtual clock, past its title, waiting
// for polls.
export async function pageAtPolls(browser, url, program) {
  const page = await browser.newPage();
  await page.goto(`${url}/${program}/?clock=virtual`);
  await page.waitForFunction(() => window.PCPAGE && PCPAGE.frames > 0 && PCPAGE.state() !== 'running', null,
                             { polling: 20 });
  // Up to the title's key wait, which drops what is left of a grant.
  await page.evaluate(() => { if (PCPAGE.state() === 'waiting for polls') PCPAGE.grant(1e9); });
  await page.waitForFunction(() => PCPAGE.state() === 'waiting for a key', null, { polling: 20 });
  await page.keyboard.press(PROGRAMS[program].begin);
  await page.waitForFunction(() => PCPAGE.state() === 'waiting for polls', null, { polling: 20 });
  return page;
}

// Milliseconds from granting the program's polls to its asking for more,
// timed in the page itself.
export const timedGrant = (page, program) => page.evaluate((n) => new Promise((resolve) => {
  const start = performance.now(), before = PCPAGE.pollsRun();
  PCPAGE.grant(n);
  const look = () => {
    if (PCPAGE.pollsRun() - before >= n && PCPAGE.state() === 'waiting for polls') {
      resolve(performance.now() - start);
    }
    else setTimeout(look, 0);
  };
  look();
}), PROGRAMS[program].polls);

// The site served and Chromium launched for `use(browser, url)`, both
// ended after it.
export async function withSite(directory, use) {
  const { server, url } = await serve(directory);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    await use(browser, url);
  } finally {
    await browser.close();
    server.kill();
  }
}
