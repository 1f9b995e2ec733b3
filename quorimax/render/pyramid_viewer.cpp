/*
 * Builds the viewer page by filling a fixed HTML template with a pyramid's name, size, tile side
 * and top level. In the browser, the script waits for the tile list to arrive or fail, then fits
 * the picture to the window. Each draw picks a level from the scale and asks for the tiles in
 * sight; asking starts a tile's load, and its arrival or failure schedules another draw. All
 * panning and zooming goes through one shared state, scale and origin, measured in canvas pixels,
 * which is why pointer positions are multiplied by devicePixelRatio.
 */
#include "pyramid_viewer.h"

#include "pyramid_plan.h"

namespace quorimax::render {

namespace {

// The viewer: the finest level's size is filled in; it asks only for the
// tiles that NAME_tiles.json lists (a pyramid without one: a tile once the
// tile above it has come, as a tile exists only where its parent does),
// shows the nearest coarser tile while a finer one loads, and shows dark
// where there is no tile, which is what the pyramid leaves out. Wheel, drag,
// double click, two-finger pinch and the keys + - 0 and the arrows zoom and
// pan.
constexpr const char* kPage = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>@NAME@</title>
<link rel="icon" href="data:,">
<style>
html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
canvas { display: block; width: 100vw; height: 100vh; touch-action: none; cursor: grab; }
p { position: fixed; left: 8px; bottom: 4px; margin: 0; color: #aaa; font: 13px sans-serif; }
</style>
</head>
<body>
<canvas id="view" tabindex="0" aria-label="@NAME@, @WIDTH@ by @HEIGHT@ pixels: wheel, pinch or + and - to zoom, drag or the arrows to move"></canvas>
<p>@NAME@ &middot; @WIDTH@ &times; @HEIGHT@ &middot; wheel, pinch or + and &minus; to zoom, drag or the arrows to move</p>
<script>
"use strict";
const W = @WIDTH@, H = @HEIGHT@, TILE = @TILE@, TOP = @LEVEL@, FILES = "@NAME@_files/";
const canvas = document.getElementById("view"), ctx = canvas.getContext("2d");
const tiles = new Map();
let scale = 1, originX = 0, originY = 0, pending = false, listed = null;

function columns(level) { return Math.ceil(levelSize(level)[0] / TILE); }
function exists(level, c, r) {
  if (!listed) return true;
  const bits = listed[level], bit = r * columns(level) + c;
  return Boolean(bits && bits[bit >> 3] >> (bit & 7) & 1);
}

function levelSize(level) {
  const f = 2 ** (TOP - level);
  return [Math.ceil(W / f), Math.ceil(H / f)];
}
function tileState(level, c, r) {
  const key = level + "/" + c + "_" + r;
  let t = tiles.get(key);
  if (t) return t;
  if (!exists(level, c, r)) {
    t = { state: "dark" };
    tiles.set(key, t);
    return t;
  }
  const parent = level === 0 || listed ? null : tileState(level - 1, c >> 1, r >> 1);
  if (parent && parent.state !== "ok") return parent.state === "dark" ? { state: "dark" } : { state: "wait" };
  t = { state: "loading", image: new Image() };
  tiles.set(key, t);
  t.image.onload = () => { t.state = "ok"; redraw(); };
  t.image.onerror = () => { t.state = "dark"; redraw(); };
  t.image.src = FILES + key + ".png";
  return t;
}
function fit() {
  const w = innerWidth, h = innerHeight;
  canvas.width = w * devicePixelRatio;
  canvas.height = h * devicePixelRatio;
  scale = Math.min(canvas.width / W, canvas.height / H);
  originX = (canvas.width - W * scale) / 2;
  originY = (canvas.height - H * scale) / 2;
  redraw();
}
function redraw() {
  if (pending) return;
  pending = true;
  // A timer, not an animation frame: a page in the background or a
  // headless browser may hold frames back, and a tile that came must show.
  setTimeout(draw, 0);
}
function draw() {
  pending = false;
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.imageSmoothingEnabled = scale < 1;
  const level = Math.max(0, Math.min(TOP, TOP + Math.ceil(Math.log2(scale))));
  const f = 2 ** (TOP - level), [lw, lh] = levelSize(level);
  const x0 = Math.max(0, Math.floor(-originX / scale / f / TILE)), y0 = Math.max(0, Math.floor(-originY / scale / f / TILE));
  const x1 = Math.min(Math.ceil(lw / TILE), Math.ceil((canvas.width - originX) / scale / f / TILE));
  const y1 = Math.min(Math.ceil(lh / TILE), Math.ceil((canvas.height - originY) / scale / f / TILE));
  for (let r = y0; r < y1; ++r)
    for (let c = x0; c < x1; ++c) {
      // This tile, or the part of the nearest coarser one that has come.
      for (let up = 0; up <= level; ++up) {
        const t = tileState(level - up, c >> up, r >> up);
        if (t.state === "dark") break;
        if (t.state !== "ok") continue;
        const share = TILE / 2 ** up, sx = (c % 2 ** up) * share, sy = (r % 2 ** up) * share;
        const sw = Math.min(share, t.image.width - sx), sh = Math.min(share, t.image.height - sy);
        if (sw <= 0 || sh <= 0) break;
        const k = scale * f * 2 ** up;
        ctx.drawImage(t.image, sx, sy, sw, sh, originX + c * TILE * f * scale, originY + r * TILE * f * scale, sw * k, sh * k);
        break;
      }
    }
}
function zoom(by, x, y) {
  const next = Math.min(64, Math.max(0.5 * Math.min(canvas.width / W, canvas.height / H), scale * by));
  originX = x - (x - originX) * next / scale;
  originY = y - (y - originY) * next / scale;
  scale = next;
  redraw();
}
const pointers = new Map();
canvas.addEventListener("pointerdown", (e) => { canvas.setPointerCapture(e.pointerId); pointers.set(e.pointerId, e); });
canvas.addEventListener("pointerup", (e) => pointers.delete(e.pointerId));
canvas.addEventListener("pointercancel", (e) => pointers.delete(e.pointerId));
canvas.addEventListener("pointermove", (e) => {
  const last = pointers.get(e.pointerId);
  if (!last) return;
  const d = devicePixelRatio;
  if (pointers.size === 2) {
    const other = [...pointers.values()].find((p) => p.pointerId !== e.pointerId);
    const before = Math.hypot(last.clientX - other.clientX, last.clientY - other.clientY);
    const after = Math.hypot(e.clientX - other.clientX, e.clientY - other.clientY);
    if (before > 0) zoom(after / before, (e.clientX + other.clientX) / 2 * d, (e.clientY + other.clientY) / 2 * d);
  } else {
    originX += (e.clientX - last.clientX) * d;
    originY += (e.clientY - last.clientY) * d;
    redraw();
  }
  pointers.set(e.pointerId, e);
});
canvas.addEventListener("wheel", (e) => {
  e.preventDefault();
  zoom(Math.exp(-e.deltaY * 0.002), e.offsetX * devicePixelRatio, e.offsetY * devicePixelRatio);
}, { passive: false });
canvas.addEventListener("dblclick", (e) => zoom(2, e.offsetX * devicePixelRatio, e.offsetY * devicePixelRatio));
canvas.addEventListener("keydown", (e) => {
  const step = 0.1 * Math.min(canvas.width, canvas.height);
  const moves = { ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step], ArrowDown: [0, -step] };
  if (e.key === "+" || e.key === "=") zoom(2, canvas.width / 2, canvas.height / 2);
  else if (e.key === "-") zoom(0.5, canvas.width / 2, canvas.height / 2);
  else if (e.key === "0") fit();
  else if (moves[e.key]) {
    originX += moves[e.key][0];
    originY += moves[e.key][1];
    redraw();
  } else return;
  e.preventDefault();
});
addEventListener("resize", fit);
// One bit a tile of each level, as the renderer lists them.
fetch(FILES.replace(/_files\/$/, "_tiles.json"))
  .then((answer) => (answer.ok ? answer.json() : null))
  .then((list) => { if (list) listed = list.levels.map((b) => Uint8Array.from(atob(b), (ch) => ch.charCodeAt(0))); })
  .catch(() => {})
  .then(fit);
</script>
</body>
</html>
)html";

// Replaces each occurrence of word, going on behind the text just inserted, so a replacement that
// itself contains word cannot loop. word must not be empty: find would match at every position and
// the loop would not end.
void replace_all(std::string& text, const std::string& word, const std::string& by) {
  // Replacing "a" by "aa" in "aba" first gives "aaba"; the search resumes at 2, finds the last "a"
  // at 3 and ends with "aabaa".
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
    text.replace(at, word.size(), by);
}

}  // namespace

// width and height are the finest level's. The script works out the other levels by dividing by a
// power of two and rounding up, which matches repeated halve: 1000 gives 500, 250, 125, 63, and
// 1000 / 16 rounded up is 63 too.
std::string pyramid_viewer_html(const std::string& name, int width, int height) {
  std::string page = kPage;
  // The name lands unescaped in the title, an attribute, the text and a script string, so a quote,
  // '<' or '&' in it would break the page. It also forms the paths of the tiles and their list,
  // relative to the page, and so must be the name the files were written under. As it holds no
  // '@', the replacements below cannot match inside it.
  replace_all(page, "@NAME@", name);
  // The script fits by the smaller of the two side ratios, and zooming stays between half that fit
  // and 64 canvas pixels for a finest one. Zooming holds the point under the pointer still: at x
  // 300 with origin 100, going from scale 1 to 2 moves the origin to -100, and picture point 200
  // is still at 300.
  replace_all(page, "@WIDTH@", std::to_string(width));
  replace_all(page, "@HEIGHT@", std::to_string(height));
  // Has to be the side the tiles were cut with, as the script derives both the visible columns and
  // the bit numbers in the tile list from it. It also finds the piece of a coarser tile that
  // stands in for a missing finer one: for column 5 two levels up, that is column 1, from a
  // quarter of its width on.
  replace_all(page, "@TILE@", std::to_string(kTileSide));
  // Planned again from the same size, so that the script's top level carries the number of the
  // finest level's folder. The script counts down from it by the scale: at 0.3 the rounded-up
  // logarithm is -1, so it draws one level below the top, each pixel 0.6 canvas pixels wide. Tiles
  // are thus shrunk rather than enlarged until the scale passes 1, where the top level is
  // stretched without smoothing.
  replace_all(page, "@LEVEL@", std::to_string(plan_pyramid(width, height).max_level));
  return page;
}

}  // namespace quorimax::render
