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
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { args, pageAtPolls, PROGRAMS, timedGrant, withSite } from './page_polls.mjs';

const site = path.resolve(args.site || 'build/web/site');
const bin = path.resolve(args.bin || 'build/bin');
const runs = Number(args.runs || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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
  const page = await pageAtPolls(browser, url, program);
  try {
    return (await timedGrant(page, program)) / 1000;
  } finally {
    await page.close();
  }
}

await withSite(site, async (browser, url) => {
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
});
