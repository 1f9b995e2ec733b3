// Every page of the site loads this first: opened as a file it says how to
// serve the pages instead; served, it starts the page's program and keeps
// the site for offline use through the service worker (sw.js).
(function () {
  const root = new URL('./', document.currentScript.src);  // the site's folder, wherever it is served
  if (location.protocol === 'file:') {
    const line = document.createElement('p');
    line.id = 'served';
    line.setAttribute('role', 'alert');
    line.textContent = 'These pages must be served, not opened as files: run ./run.sh web in the ' +
                       'source tree, or serve this folder with any web server (python3 -m http.server).';
    document.body.prepend(line);
    return;
  }
  // The program's script waits in a template, so that a page opened as a
  // file never loads it.
  const program = document.getElementById('program-script');
  if (program) document.body.appendChild(document.importNode(program.content, true));

  if (!('serviceWorker' in navigator)) return;
  // Once the page has what it loads itself (a program page: its first
  // frame), so that the worker's check of each of those files is answered
  // "not modified" instead of the file being sent again while it loads.
  // A program page tells it with 'pcpage-started' (page.js).
  const settled = () => new Promise((resolve) => {
    const started = () => !program || (window.PCPAGE && (PCPAGE.frames > 0 || PCPAGE.ended));
    const loaded = () => {
      if (started()) resolve();
      else document.addEventListener('pcpage-started', resolve, { once: true });
    };
    if (document.readyState === 'complete') loaded();
    else window.addEventListener('load', loaded, { once: true });
  });
  settled().then(() => navigator.serviceWorker.register(new URL('sw.js', root), { scope: root.pathname })).then((registration) => {
    // A new build's worker waits until no page of the old build is open, so
    // that no page mixes files of two builds; the notice lets it in now.
    const offer = (worker) => {
      // Only a worker waiting behind another: the first build's takes the
      // page at once (its 'installed' may be told after it has).
      if (!worker || registration.waiting !== worker || !registration.active || registration.active === worker ||
          document.getElementById('update')) return;
      const notice = document.createElement('p');
      notice.id = 'update';
      notice.textContent = 'A new version of these pages is ready. ';
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'use it now';
      button.addEventListener('click', () => worker.postMessage('take over'));
      notice.appendChild(button);
      document.body.prepend(notice);
    };
    const watch = (worker) => {
      if (!worker) return;
      if (worker.state === 'installed') offer(worker);
      else worker.addEventListener('statechange', () => { if (worker.state === 'installed') offer(worker); });
    };
    watch(registration.waiting || registration.installing);
    registration.addEventListener('updatefound', () => watch(registration.installing));
  }).catch((error) => console.warn('no offline copy: ' + error));
  // What the page loaded before a worker served it, for the worker to keep
  // where it keeps files as they are seen (a pyramid's folder): named once
  // the worker serves the page, from when on it sees every request itself;
  // those still under way then, as they end.
  if (!navigator.serviceWorker.controller) {
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      const served = performance.now();
      const post = (entries) => {
        const names = entries.filter((entry) => entry.startTime < served).map((entry) => entry.name);
        if (names.length && navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage({ keep: names });
      };
      post([{ name: location.href, startTime: 0 }, ...performance.getEntriesByType('resource')]);
      new PerformanceObserver((list) => post(list.getEntries())).observe({ type: 'resource' });
    }, { once: true });
  }
  let reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (reloading || !document.getElementById('update')) return;
    reloading = true;
    location.reload();
  });
})();
