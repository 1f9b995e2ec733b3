// Makes the README's picture of the gallery's deep pyramid: its viewer page
// in headless Chromium, zoomed in about a point of the set until the
// finest tiles show, once every tile in view has come, in 64 colours
// (ImageMagick's convert).
//
//   node web/deep_picture.mjs --site build/web/site --out docs/pictures/deep-zoom.png
//                             [--at X,Y] [--percent P]
//
// X, Y: the point of the finest level in the middle (default: where three
// of the rabbit's lobes meet); P: how close, in % of the finest level's
// size (default 100).
import { chromium } from 'playwright-core';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { args, serve } from './test/support.mjs';

const site = path.resolve(args.site || 'build/web/site');
const out = path.resolve(args.out || 'deep-zoom.png');
const [x, y] = (args.at || '14000,8185').split(',').map(Number);
const percent = Number(args.percent || 100);

const { server, url } = await serve(site);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const page = await browser.newPage({ viewport: { width: 720, height: 440 } });
  await page.goto(`${url}/deep/`);
  await page.waitForFunction(() => window.PCZOOM && PCZOOM.opened && PCZOOM.viewer.world.getItemAt(0).getFullyLoaded());
  await page.evaluate(([px, py, ratio]) => new Promise((resolve) => {
    const viewer = PCZOOM.viewer, viewport = viewer.viewport;
    viewer.addOnceHandler('animation-finish', resolve);
    viewport.zoomTo(viewport.imageToViewportZoom(ratio), undefined, false);
    viewport.panTo(viewport.imageToViewportCoordinates(px, py), false);
  }), [x, y, percent / 100]);
  await page.waitForFunction(() => PCZOOM.viewer.world.getItemAt(0).getFullyLoaded(), null, { polling: 100 });
  await page.screenshot({ path: out });
  // 64 colours are plenty for the fire ramp on black, and a third the bytes.
  spawnSync('/usr/bin/convert', [out, '-colors', '64', `PNG8:${out}`]);
  console.log(`${out}: ${await page.textContent('#scale')}, ${await page.evaluate(() => PCZOOM.finest)} tiles of the finest level`);
} finally {
  await browser.close();
  server.kill();
}
