// quorimax/?open=NAME.JUL, the index page's gallery links: once the
// explorer is up, the page loads NAME.JUL, a file of its directory, with the
// keys a person would press: any key at the title, l, the name, Enter.
// Emscripten puts this file in front of the module's code, after page.js.
(function () {
  const wanted = new URLSearchParams(location.search).get('open');
  const match = wanted && /^([A-Za-z0-9_-]{1,8})\.JUL$/.exec(wanted);
  if (document.body.dataset.program !== 'quorimax' || !match) return;
  const name = match[1];
  const PROMPT = 'Press ENTER when you are done.';
  const waiting = () => PCPAGE.state() === 'waiting for a key';
  // Looks again every few milliseconds until done() says so; gives up
  // after a while (a program that never shows its prompt).
  function each(step, done, then) {
    const started = performance.now();
    const look = () => {
      if (PCPAGE.ended || performance.now() - started > 20000) return;
      if (done()) return then();
      step();
      setTimeout(look, 20);
    };
    look();
  }
  const nothing = () => {};
  const ready = () => PCPAGE.frames > 0 && waiting();  // frames: the module has started
  each(nothing, ready, () => {
    PCPAGE.pressKey('Enter', 'Enter');
    each(nothing, () => !waiting(), () => {
      PCPAGE.pressKey('KeyL', 'l');
      // The listing may fill more than a screen: a key shows the rest.
      const atPrompt = () => waiting() && PCPAGE.screenText().includes(PROMPT);
      each(() => { if (waiting() && !atPrompt()) PCPAGE.pressKey('Space', ' '); }, atPrompt, () => {
        PCPAGE.typeText(name);  // each character as the key that types it, Shift for _ included
        PCPAGE.pressKey('Enter', 'Enter');
        PCPAGE.opened = wanted;
      });
    });
  });
})();
