// The program's keys on the page: the list folded away in the header, and
// the key bar for a screen with no keyboard, both from its key table
// (PCKEYS, made from data/keys/PROGRAM.keys). A bar key goes to the program
// as the physical key does.
(function () {
  const $ = (id) => document.getElementById(id);
  const table = typeof PCKEYS === 'object' ? PCKEYS : { list: [], bar: [] };
  const bar = $('keybar'), toggle = $('keybar-toggle');

  const rows = $('keylist').tBodies[0];
  // (No destructuring here: Emscripten's optimiser of this Debian release
  // cannot read it.)
  for (const entry of table.list) {
    const row = rows.insertRow();
    row.insertCell().textContent = entry[0];
    row.insertCell().textContent = entry[1];
  }

  for (const entry of table.bar) {
    const label = entry[0], shift = entry[3];
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.code = entry[1];
    button.dataset.key = entry[2];
    if (shift) button.dataset.shift = '';
    button.setAttribute('aria-label', shift ? `Shift+${label.toLowerCase()}` : label);
    bar.appendChild(button);
  }
  const press = (button) => PCPAGE.pressKey(button.dataset.code, button.dataset.key,
                                            'shift' in button.dataset ? PCPAGE.modifierBits.shift : 0);
  // At the touch, not at the click after it; and the focus stays where it
  // is (the name field keeps the phone's keyboard open).
  bar.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    event.preventDefault();
    press(button);
  });
  // Enter or Space on a focused bar key (detail 0: not a pointer's click).
  bar.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button && event.detail === 0) press(button);
  });

  function show(shown) {
    bar.hidden = !shown;
    document.body.classList.toggle('keybar', shown);
    toggle.setAttribute('aria-pressed', String(shown));
    PCPAGE.fit();
  }
  PCPAGE.showKeyBar = show;
  toggle.addEventListener('click', () => show(bar.hidden));
  // Shown on a touch screen; a physical key hides it again.
  let hiddenByHand = false;
  toggle.addEventListener('click', () => { hiddenByHand = bar.hidden; });
  if (matchMedia('(pointer: coarse)').matches) show(true);
  document.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch' && bar.hidden && !hiddenByHand && event.target !== toggle) show(true);
  }, true);
  document.addEventListener('keydown', (event) => {
    if (event.target.id !== 'word' && !bar.hidden) show(false);
  }, true);
})();
