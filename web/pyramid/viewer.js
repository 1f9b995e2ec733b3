// The gallery's deep pyramid in OpenSeadragon. The renderer lists the tiles
// there are (NAME_tiles.json: a bitmap a level, base64); the tile source
// asks only for those, so that the empty space around the set, most of a
// deep pyramid, costs no request that fails. What the viewer has done is
// counted in window.PCZOOM, for the page's tests.
(function () {
  if (location.protocol === 'file:') return;  // site.js says how to serve the page
  const view = document.getElementById('view');
  const name = view.dataset.pyramid;
  const scale = document.getElementById('scale');
  const zoom = (window.PCZOOM = { loaded: 0, finest: 0, failed: 0, animations: 0, opened: false, maxLevel: 0 });

  fetch(`${name}_tiles.json`).then((answer) => {
    if (!answer.ok) throw new Error(`${name}_tiles.json: ${answer.status}`);
    return answer.json();
  }).then((list) => {
    const levels = list.levels.map((text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
    const source = new OpenSeadragon.DziTileSource({
      width: list.width, height: list.height, tileSize: list.tileSize, tileOverlap: 0,
      tilesUrl: `${name}_files/`, fileFormat: 'png' });
    // Row by row, the first tile of a level in the lowest bit of its first byte.
    source.tileExists = (level, x, y) => {
      const bits = levels[level];
      if (!bits) return false;
      const bit = y * source.getNumTiles(level).x + x;
      return (bits[bit >> 3] >> (bit & 7) & 1) === 1;
    };
    zoom.maxLevel = source.maxLevel;
    zoom.exists = source.tileExists;
    open(source);
  }).catch((error) => {
    scale.textContent = `The pyramid cannot be shown: ${error.message}`;
  });

  function open(source) {
    const viewer = OpenSeadragon({
      element: view, tileSources: source,
      // The page's own buttons, which the keyboard and screen readers reach;
      // none of OpenSeadragon's pictures of buttons is loaded.
      showNavigationControl: false, showZoomControl: false, showHomeControl: false,
      // A 2D canvas (no WebGL), which every browser and a test can read.
      drawer: 'canvas',
      // The finest level's pixels a little beyond one a screen pixel.
      maxZoomPixelRatio: 2, visibilityRatio: 0.5, minZoomImageRatio: 0.8,
      gestureSettingsTouch: { pinchToZoom: true, flickEnabled: true },
    });
    zoom.viewer = viewer;
    viewer.canvas.setAttribute('role', 'application');
    viewer.canvas.setAttribute('aria-roledescription', 'zoomable picture');
    viewer.canvas.setAttribute('aria-label',
      `${name}, ${source.width} by ${source.height} pixels: + and - zoom, the arrow keys move, 0 shows the whole set`);
    viewer.addHandler('open', () => { zoom.opened = true; say(); });
    viewer.addHandler('tile-loaded', (event) => {
      ++zoom.loaded;
      if (event.tile.level === zoom.maxLevel) ++zoom.finest;
    });
    viewer.addHandler('tile-load-failed', (event) => {
      ++zoom.failed;
      console.warn(`a tile did not load: ${event.message}`);
    });
    viewer.addHandler('animation-finish', () => { ++zoom.animations; say(); });
    const by = (factor) => {
      viewer.viewport.zoomBy(factor);
      viewer.viewport.applyConstraints();
    };
    document.getElementById('zoom-in').addEventListener('click', () => by(2));
    document.getElementById('zoom-out').addEventListener('click', () => by(0.5));
    document.getElementById('whole').addEventListener('click', () => viewer.viewport.goHome());
    // How close the view is, said when it comes to rest rather than on
    // every frame.
    function say() {
      const ratio = viewer.viewport.viewportToImageZoom(viewer.viewport.getZoom(true));
      const percent = ratio * 100;
      const home = Math.abs(viewer.viewport.getZoom(true) - viewer.viewport.getHomeZoom()) < 1e-6;
      scale.textContent = home ? 'the whole set' : `at ${percent < 10 ? percent.toPrecision(2) : Math.round(percent)} % of full size`;
    }
  }
})();
