// Where a page spends the polls page_vs_native.mjs times: Chromium's
// sampling profiler (through the DevTools protocol) around the same grant,
// the self time of each function summed over the samples. A build linked
// with --profiling-funcs names the WebAssembly functions; otherwise they
// are numbered.
//
//   node bench/web/page_profile.mjs --site DIR [--only PROGRAM] [--top 30] [--interval-us 100]
//
// Needs playwright-core (web/node_modules: ./run.sh test-web installs it).
import path from 'node:path';
import { args, pageAtPolls, PROGRAMS, timedGrant, withSite } from './page_polls.mjs';

const site = path.resolve(args.site || 'build/web/site');
const top = Number(args.top || 30);
const intervalUs = Number(args['interval-us'] || 100);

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
  const page = await pageAtPolls(browser, url, program);
  try {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: intervalUs });
    await cdp.send('Profiler.start');
    const ms = await timedGrant(page, program);
    const { profile } = await cdp.send('Profiler.stop');
    return { ms, shares: selfTimes(profile) };
  } finally {
    await page.close();
  }
}

await withSite(site, async (browser, url) => {
  for (const program of Object.keys(PROGRAMS)) {
    const { ms, shares } = await profilePage(browser, url, program);
    console.log(`${program}: ${PROGRAMS[program].polls} polls in ${ms.toFixed(0)} ms (profiled), self time:`);
    for (const [name, share] of shares.slice(0, top)) console.log(`  ${(100 * share).toFixed(1).padStart(5)} %  ${name}`);
  }
});
