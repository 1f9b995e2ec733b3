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
    PCPAGE.host.pointerButton(bit, down ? 1 : 0);
    PCPAGE.inputArrived();
  };
  // ---- the loupe --------------------------------------------------------
  // Where the canvas shows a mode's pixels small (a phone: 24 x 10 px
  // buttons), the part under the finger is shown enlarged above it, each
  // pixel LOUPE_SCALE CSS px (a 12-pixel-high button is 48 px there), with
  // a cross where the finger points; the finger slides until the cross is
  // on what it wants, and lifting it clicks there.
  const LOUPE_SCALE = 4, LOUPE_WIDTH = 200, LOUPE_HEIGHT = 120, LOUPE_GAP = 48;
  const SMALL_PIXEL = 2;  // CSS px a mode pixel is shown at, below which the loupe comes
  const loupe = document.createElement('canvas');
  loupe.id = 'loupe';
  loupe.setAttribute('aria-hidden', 'true');
  loupe.hidden = true;
  document.body.appendChild(loupe);
  PCPAGE.loupeScale = LOUPE_SCALE;
  function showLoupe(event) {
    const box = canvas.getBoundingClientRect();
    if (box.width / canvas.width >= SMALL_PIXEL) return;
    const ratio = window.devicePixelRatio || 1;
    if (loupe.width !== LOUPE_WIDTH * ratio) {
      loupe.width = LOUPE_WIDTH * ratio;
      loupe.height = LOUPE_HEIGHT * ratio;
    }
    const x = (event.clientX - box.left) * canvas.width / box.width;
    const y = (event.clientY - box.top) * canvas.height / box.height;
    const across = LOUPE_WIDTH / LOUPE_SCALE, down = LOUPE_HEIGHT / LOUPE_SCALE;
    const context = loupe.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.fillStyle = '#000';
    context.fillRect(0, 0, loupe.width, loupe.height);
    context.drawImage(canvas, x - across / 2, y - down / 2, across, down, 0, 0, loupe.width, loupe.height);
    context.strokeStyle = '#fc6';
    context.lineWidth = ratio;
    context.beginPath();
    context.moveTo(loupe.width / 2, 0);
    context.lineTo(loupe.width / 2, loupe.height);
    context.moveTo(0, loupe.height / 2);
    context.lineTo(loupe.width, loupe.height / 2);
    context.stroke();
    const left = Math.min(Math.max(0, event.clientX - LOUPE_WIDTH / 2), innerWidth - LOUPE_WIDTH);
    const above = event.clientY - LOUPE_GAP - LOUPE_HEIGHT;
    loupe.style.left = left + 'px';
    loupe.style.top = (above >= 0 ? above : event.clientY + LOUPE_GAP) + 'px';
    loupe.hidden = false;
  }
  const hideLoupe = () => { loupe.hidden = true; };

  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch' || finger || PCPAGE.ended) return;
    event.preventDefault();
    PCPAGE.resumeAudio();
    canvas.setPointerCapture(event.pointerId);
    if (box.hidden) canvas.focus();
    PCPAGE.pointerAt(event, false);
    finger = { id: event.pointerId, x: event.clientX, y: event.clientY, moved: false, right: false };
    showLoupe(event);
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
    if (!loupe.hidden) showLoupe(event);
  });
  function lift(event, cancelled) {
    if (!finger || event.pointerId !== finger.id) return;
    const right = finger.right, moved = finger.moved, aimed = !loupe.hidden;
    clearTimeout(finger.timer);
    finger = null;
    hideLoupe();
    if (right) {
      button(RIGHT, false);
    } else if (aimed && moved && !cancelled) {
      // Slid with the loupe to what it wants: a click where it lifts.
      PCPAGE.pointerAt(event, false);
      button(LEFT, true);
      button(LEFT, false);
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
