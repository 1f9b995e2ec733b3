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

  // The bar in the key table's groups, each under the table's words for it;
  // a key's name says what it does (its manual entry).
  for (const group of table.bar) {
    const box = document.createElement('div');
    box.className = 'keygroup';
    box.setAttribute('role', 'group');
    box.setAttribute('aria-label', group.text);
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.setAttribute('aria-hidden', 'true');
    caption.textContent = group.text;
    box.appendChild(caption);
    for (const entry of group.keys) {
      const label = entry[0], shift = entry[3], said = entry[4];
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.code = entry[1];
      button.dataset.key = entry[2];
      button.dataset.label = shift ? `Shift+${label.toLowerCase()}` : label;
      if (shift) button.dataset.shift = '';
      const named = shift ? `${label} (Shift+${label.toLowerCase()})` : label;
      button.setAttribute('aria-label', said.startsWith(label + ':') ? said : `${named}: ${said}`);
      button.title = said;
      box.appendChild(button);
    }
    bar.appendChild(box);
  }
  const press = (button, bits = 0) => PCPAGE.pressKey(button.dataset.code, button.dataset.key,
                                                      ('shift' in button.dataset ? PCPAGE.modifierBits.shift : 0) | bits);
  // A key held down repeats as a PC keyboard's does by default: after half
  // a second, about eleven times a second.
  const TYPEMATIC_DELAY_MS = 500, TYPEMATIC_EVERY_MS = 92;
  let held = null;  // { button, pointerId, timer }
  const letGo = (event) => {
    if (!held || (event && event.pointerId !== held.pointerId)) return;
    clearTimeout(held.timer);
    held = null;
  };
  // At the touch, not at the click after it; and the focus stays where it
  // is (the name field keeps the phone's keyboard open).
  bar.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    event.preventDefault();
    letGo();
    press(button);
    held = { button, pointerId: event.pointerId };
    const again = () => {
      if (!held || held.button !== button) return;
      press(button, PCPAGE.modifierBits.repeat);
      PCPAGE.events.dispatchEvent(new CustomEvent('key-repeat'));
      held.timer = setTimeout(again, TYPEMATIC_EVERY_MS);
    };
    held.timer = setTimeout(again, TYPEMATIC_DELAY_MS);
  });
  for (const type of ['pointerup', 'pointercancel', 'pointerleave']) bar.addEventListener(type, letGo, true);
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
