// A finger on the canvas, and the name field. A tap is a left click where
// it lands (the pointer moved there, pressed, released; the host's button
// hold makes the program see it); held still for LONG_PRESS_MS it is a
// right click instead. While the program waits for a key (a title screen)
// a tap is that key. Where the program reads a typed word, a text field
// takes the focus so that a phone opens its own keyboard, and what is typed
// there goes to the program as keys.
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), field = $('word'), box = $('wordbox'), keybar = $('keybar');
  const LONG_PRESS_MS = 500;
  const SLOP_PX = 12;  // a finger that moves further is not tapping
  const LEFT = 1, RIGHT = 2;
  let finger = null;  // { id, x, y, moved, right, timer }

  const button = (bit, down) => {
    Module._pc_pointer_button(bit, down ? 1 : 0);
    PCPAGE.inputArrived();
  };
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch' || finger || PCPAGE.ended) return;
    event.preventDefault();
    PCPAGE.resumeAudio();
    canvas.setPointerCapture(event.pointerId);
    if (box.hidden) canvas.focus();
    PCPAGE.pointerAt(event, false);
    finger = { id: event.pointerId, x: event.clientX, y: event.clientY, moved: false, right: false };
    finger.timer = setTimeout(() => {
      if (!finger || finger.moved) return;
      finger.right = true;
      button(RIGHT, true);
      PCPAGE.events.dispatchEvent(new CustomEvent('long-press'));
    }, LONG_PRESS_MS);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!finger || event.pointerId !== finger.id) return;
    if (Math.hypot(event.clientX - finger.x, event.clientY - finger.y) > SLOP_PX) finger.moved = true;
    PCPAGE.pointerAt(event, false);
  });
  function lift(event, cancelled) {
    if (!finger || event.pointerId !== finger.id) return;
    const right = finger.right, moved = finger.moved;
    clearTimeout(finger.timer);
    finger = null;
    if (right) {
      button(RIGHT, false);
    } else if (!moved && !cancelled) {
      if (PCPAGE.state() === 'waiting for a key' && !PCPAGE.readingWord) {
        PCPAGE.pressKey('Enter', 'Enter', 0);
      } else {
        PCPAGE.pointerAt(event, false);
        button(LEFT, true);
        button(LEFT, false);
      }
    }
  }
  canvas.addEventListener('pointerup', (event) => lift(event, false));
  canvas.addEventListener('pointercancel', (event) => lift(event, true));

  // ---- the name field ---------------------------------------------------
  // `typed` is what the program's line holds from this field: a change of
  // the field's text (typing, deleting, a keyboard's suggestion) is sent as
  // Backspaces back to where the two part, then the new characters.
  let typed = '';
  field.addEventListener('input', () => {
    const now = field.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
    for (let i = typed.length; i > same; --i) PCPAGE.pressKey('Backspace', 'Backspace', 0);
    PCPAGE.typeText(now.slice(same));
    typed = now;
  });
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === 'Escape') {
      event.preventDefault();
      PCPAGE.pressKey(event.key, event.key, 0);  // code and key are both named so
    }
  });
  // Enter, from the field or the key bar, ends the program's line.
  PCPAGE.events.addEventListener('key', (event) => {
    if (event.detail === 'Enter' || event.detail === 'NumpadEnter') field.value = typed = '';
  });
  // Only with the key bar out: with a keyboard the canvas takes the keys.
  PCPAGE.events.addEventListener('word', (event) => {
    const open = event.detail && !keybar.hidden;
    if (open === !box.hidden) return;
    box.hidden = !open;
    field.value = typed = '';
    PCPAGE.fit();
    if (open) {
      field.focus();
    } else if (document.activeElement === field) {
      canvas.focus();
    }
  });
})();
