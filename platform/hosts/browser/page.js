// The page's side of the browser host: the canvas, DOM input, Web Audio,
// the program's directory in IndexedDB, and the controls beside the canvas.
// Emscripten puts this file in front of the module's code, so Module and FS
// are in reach, and the host's EM_JS functions call PCPAGE.
var PCPAGE = (function () {
  const body = document.body;
  const programName = body.dataset.program;
  const shippedDir = body.dataset.shipped;
  const workDir = '/dos/' + programName;
  const query = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  let image = null;

  const page = {
    virtualClock: query.get('clock') === 'virtual',
    frames: 0,          // frames put on the canvas
    firstFrameMs: 0,    // performance.now() of the first
    lastFrameMs: 0,
    ended: false,
    status: null,
    keysGiven: [],      // the last bytes the keys gave the program
    readingWord: false, // the program waits for a typed word (a file name)
    // 'word' when readingWord changes, 'key' (detail: the code) for a key
    // given: the key bar and the touch code listen; 'long-press' when a
    // finger held still becomes a right button.
    events: new EventTarget(),
  };
  const tell = (name, detail) => page.events.dispatchEvent(new CustomEvent(name, { detail }));

  // ---- the module -------------------------------------------------------
  // The module's functions exist once its runtime is up
  // (onRuntimeInitialized, below): until then the WebAssembly is still
  // compiling or the files loading, and a key, the pointer over the canvas,
  // a tap or a script's question must not reach them. Every call into the
  // module goes through `host`, which before then does nothing and answers
  // as a program not yet started would; page.ready is kept once it is up.
  let ready = false;
  let becomeReady = null;
  page.ready = new Promise((resolve) => { becomeReady = resolve; });
  const exported = (name, before) => (...values) => (ready ? Module[name](...values) : before);
  const host = {
    keyDown: exported('_pc_key_down', -1),
    typeText: exported('_pc_type_text', 0),
    pointerMove: exported('_pc_pointer_move'),
    pointerButton: exported('_pc_pointer_button'),
    focusLost: exported('_pc_focus_lost'),
    present: exported('_pc_present'),
    state: exported('_pc_state', 0),
    screenText: exported('_pc_screen_text', 0),  // UTF8ToString(0) is ''
    speakerFrequency: exported('_pc_speaker_frequency', 0),
    pollsRun: exported('_pc_polls_run', 0),
  };
  page.host = host;
  function setReadingWord(word) {
    if (page.readingWord === word) return;
    page.readingWord = word;
    tell('word', word);
  }

  // ---- yields -----------------------------------------------------------
  // A zero-length yield through a message port: setTimeout would wait at
  // least 4 ms once nested.
  const channel = new MessageChannel();
  const channelQueue = [];
  channel.port1.onmessage = () => channelQueue.shift()();
  page.sleep = (milliseconds) => new Promise((resolve) => {
    setReadingWord(false);  // the program runs on
    if (milliseconds >= 1 || document.hidden) {
      setTimeout(resolve, Math.max(0, milliseconds));
    } else {
      channelQueue.push(resolve);
      channel.port2.postMessage(0);
    }
  });

  let inputWaiter = null;
  page.waitForInput = (word) => new Promise((resolve) => {
    setReadingWord(Boolean(word));
    inputWaiter = resolve;
    if (page.describe) page.describe();
  });
  function inputArrived() {
    if (!inputWaiter) return;
    const resolve = inputWaiter;
    inputWaiter = null;
    resolve();
  }
  page.inputArrived = inputArrived;

  let grantWaiter = null;
  page.waitForGrant = () => new Promise((resolve) => { grantWaiter = resolve; });
  // Polls granted before the program has started are its first.
  page.grant = (polls) => {
    if (!ready) {
      page.ready.then(() => page.grant(polls));
      return;
    }
    Module._pc_grant_polls(polls);
    if (grantWaiter) {
      const resolve = grantWaiter;
      grantWaiter = null;
      resolve();
    }
  };

  // ---- the screen -------------------------------------------------------
  let frameRequested = false;
  page.requestFrame = () => {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(() => {
      frameRequested = false;
      host.present();
    });
  };

  // textChanged: the host's word that the text screen may have changed.
  page.putFrame = (pointer, width, height, textChanged) => {
    if (canvas.width !== width || canvas.height !== height || !image) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
    }
    image.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
    context.putImageData(image, 0, 0);
    const now = performance.now();
    const first = !page.frames;
    if (first) page.firstFrameMs = now;
    page.lastFrameMs = now;
    ++page.frames;
    if (first) started();
    if (textChanged) noteScreen();
    else describe();
  };

  // The page has what it loads itself once the program shows its first
  // frame, or has ended without one: site.js waits for this to register the
  // offline copy's worker.
  let startedTold = false;
  function started() {
    if (startedTold) return;
    startedTold = true;
    document.dispatchEvent(new Event('pcpage-started'));
  }

  // ---- for screen readers -----------------------------------------------
  // A text screen's text goes into a polite live region once it has stood
  // still for SETTLE_MS (a help page, a prompt, a message), so that it is
  // said once when it changes, not at every frame; a blinking cursor does
  // not change it. The canvas's name says what the program is doing.
  const SETTLE_MS = 250;
  let screenTextShown = null, screenTextSeen = null, settleTimer = 0, doing = '';
  function readableText(text) {
    return text.split('\n').map((line) => line.trimEnd()).join('\n').replace(/\n{3,}/g, '\n\n').trim();
  }
  function describe() {
    const state = page.ended ? 'ended' : page.readingWord ? 'asks for a name' : page.state();
    const what = state === 'ended' ? 'the program has ended'
               : state === 'asks for a name' ? 'it asks for a name: type it and press Enter'
               : state === 'waiting for a key' ? 'it waits for a key'
               : screenTextSeen ? 'it shows text' : 'it is drawing';
    const label = `${programName}'s screen: ${what}${screenTextShown ? ' (its text follows)' : ''}`;
    if (label !== doing) {
      doing = label;
      canvas.setAttribute('aria-label', label);
    }
  }
  function noteScreen() {
    const text = readableText(UTF8ToString(host.screenText()));
    if (text !== screenTextSeen) {
      screenTextSeen = text;
      clearTimeout(settleTimer);
      settleTimer = setTimeout(() => {
        if (screenTextSeen !== screenTextShown) {
          screenTextShown = screenTextSeen;
          $('said').textContent = screenTextShown;
        }
        describe();
      }, SETTLE_MS);
    }
    describe();
  }
  page.events.addEventListener('word', describe);
  page.describe = describe;

  // Every mode filled the same 4:3 tube: the canvas is the largest 4:3 box
  // the space below the controls holds, its pixels scaled sharply by CSS.
  function fit() {
    const area = $('stage');
    const width = area.clientWidth, height = area.clientHeight;
    const wide = width * 3 > height * 4;  // bars left and right
    canvas.style.width = (wide ? Math.floor(height * 4 / 3) : width) + 'px';
    canvas.style.height = (wide ? height : Math.floor(width * 3 / 4)) + 'px';
  }
  page.fit = fit;
  // The stage changes with the window and with the key bar beside it.
  if (window.ResizeObserver) new ResizeObserver(fit).observe($('stage'));
  else window.addEventListener('resize', fit);

  // ---- keys -------------------------------------------------------------
  // The program is usually suspended in a yield when the page calls in, so
  // strings go on the heap: ccall would put them on the suspended program's
  // stack and free them only when it next yields.
  function withStrings(texts, use) {
    const pointers = texts.map((text) => {
      const size = lengthBytesUTF8(text) + 1;
      const pointer = Module._malloc(size);
      stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return use(...pointers);
    } finally {
      pointers.forEach((pointer) => Module._free(pointer));
    }
  }
  const MODIFIERS = { shift: 1, control: 2, alt: 4, capsLock: 8, numLock: 16, repeat: 32 };
  function modifiers(event) {
    let bits = 0;
    if (event.shiftKey) bits |= MODIFIERS.shift;
    if (event.ctrlKey) bits |= MODIFIERS.control;
    if (event.altKey) bits |= MODIFIERS.alt;
    // AltGr types the layout's third character: neither Ctrl nor Alt.
    if (event.getModifierState && event.getModifierState('AltGraph')) bits &= ~(MODIFIERS.control | MODIFIERS.alt);
    if (event.getModifierState && event.getModifierState('CapsLock')) bits |= MODIFIERS.capsLock;
    if (event.getModifierState && event.getModifierState('NumLock')) bits |= MODIFIERS.numLock;
    if (event.repeat) bits |= MODIFIERS.repeat;
    return bits;
  }
  function noteGiven(keys) {
    page.keysGiven.push(...keys);
    if (page.keysGiven.length > 64) page.keysGiven.splice(0, page.keysGiven.length - 64);
  }
  // A key by its DOM code and key value with the MODIFIERS bits, as a
  // physical key gives it: the key bar's keys and the gallery's load come
  // this way too.
  page.pressKey = (code, key, bits = 0) => {
    resumeAudio();
    if (page.ended || !ready) return -1;
    const given = withStrings([code, key], (c, k) => host.keyDown(c, k, bits));
    if (given >= 0) {
      // What getch() returns for it: the character, or 0 and the scan code.
      const character = given & 0xFF;
      noteGiven(character ? [character] : [0, given >> 8]);
      tell('key', code);
    }
    inputArrived();
    return given;
  };
  // Text typed into the page's name field: the characters, each as the key
  // that types it.
  page.typeText = (text) => {
    if (page.ended || !text || !ready) return;
    withStrings([text], (t) => host.typeText(t));
    inputArrived();
  };
  page.modifierBits = MODIFIERS;
  // Tab and Shift+Tab are the page's: they take the focus to its controls
  // and back (no program uses Tab, and a key of its own leaves a screen that
  // waits for any key), so that a keyboard alone reaches every control.
  const movesFocus = (event) => event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
  canvas.addEventListener('keydown', (event) => {
    if (movesFocus(event)) return;
    // Arrows would scroll, Backspace go back, F-keys reload or search:
    // while the canvas has the focus they are the program's.
    if (!page.ended) event.preventDefault();
    page.pressKey(event.code, event.key, modifiers(event));
  });

  // ---- mouse ------------------------------------------------------------
  function pointerAt(event, relative) {
    const box = canvas.getBoundingClientRect();
    host.pointerMove(event.clientX - box.left, event.clientY - box.top, box.width, box.height, relative ? 1 : 0);
  }
  const BUTTON_BITS = { 0: 1, 2: 2 };
  page.pointerAt = pointerAt;
  // A finger is touch.js's: a tap is not a button held down.
  const mouseLike = (event) => event.pointerType !== 'touch';
  canvas.addEventListener('pointermove', (event) => mouseLike(event) && pointerAt(event, true));
  canvas.addEventListener('pointerenter', (event) => mouseLike(event) && pointerAt(event, false));
  canvas.addEventListener('pointerdown', (event) => {
    if (!mouseLike(event)) return;
    resumeAudio();
    canvas.focus();
    if (!(event.button in BUTTON_BITS)) return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    pointerAt(event, true);
    host.pointerButton(BUTTON_BITS[event.button], 1);
    inputArrived();
  });
  canvas.addEventListener('pointerup', (event) => {
    if (!mouseLike(event) || !(event.button in BUTTON_BITS)) return;
    pointerAt(event, true);
    host.pointerButton(BUTTON_BITS[event.button], 0);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('blur', () => host.focusLost());

  // ---- the speaker ------------------------------------------------------
  // Browsers let a page sound only once the user has pressed a key or
  // clicked. The audio context is made at the first tone (making one takes
  // tens of milliseconds, which a key press should not wait for); one made
  // or left suspended before any gesture is resumed by the next.
  const VOLUME = 0.15;          // about the window host's loudness
  const RAMP_SECONDS = 0.003;   // fade in and out: no clicks
  const audio = { context: null, oscillator: null, gain: null, frequency: 0, on: true };
  page.audio = audio;
  page.resumeAudio = resumeAudio;
  function resumeAudio() {
    if (audio.context && audio.context.state === 'suspended') audio.context.resume();
  }
  function startAudio() {
    if (audio.context) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    audio.context = new AudioContext();
    audio.gain = audio.context.createGain();
    audio.gain.gain.value = 0;
    audio.gain.connect(audio.context.destination);
    audio.oscillator = audio.context.createOscillator();
    audio.oscillator.type = 'square';
    audio.oscillator.connect(audio.gain);
    audio.oscillator.start();
  }
  function applyTone() {
    if (!audio.context) return;
    const now = audio.context.currentTime;
    if (audio.frequency > 0) audio.oscillator.frequency.setValueAtTime(audio.frequency, now);
    audio.gain.gain.setTargetAtTime(audio.frequency > 0 && audio.on ? VOLUME : 0, now, RAMP_SECONDS);
  }
  page.tone = (frequency) => {
    audio.frequency = frequency;
    if (frequency > 0) startAudio();
    applyTone();
  };
  // After a click with the mouse the keys go back to the program; a control
  // used from the keyboard keeps the focus, so that Tab goes on from it.
  const backToScreen = (event) => { if (event && event.detail > 0) canvas.focus(); };
  page.backToScreen = backToScreen;
  $('sound').addEventListener('click', (event) => {
    resumeAudio();
    audio.on = !audio.on;
    $('sound').textContent = audio.on ? 'sound on' : 'sound off';
    $('sound').setAttribute('aria-pressed', String(audio.on));
    applyTone();
    backToScreen(event);
  });

  // ---- full screen ------------------------------------------------------
  // The page alone on the screen, on its side where the browser lets a page
  // turn it (phones, in full screen only).
  if (document.fullscreenEnabled) {
    const button = $('fullscreen');
    button.hidden = false;
    button.addEventListener('click', (event) => {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else {
        document.documentElement.requestFullscreen().then(() => {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
        }, () => {});
      }
      backToScreen(event);
    });
    document.addEventListener('fullscreenchange', () => {
      button.setAttribute('aria-pressed', String(Boolean(document.fullscreenElement)));
      fit();
    });
  }

  // ---- pace -------------------------------------------------------------
  // The program's own pace (x1) is left out of a phone's narrow header.
  page.showPace = (text) => {
    $('pace').textContent = text;
    $('pace').toggleAttribute('data-own', /\bx1\b/.test(text));
  };

  // ---- screenshots ------------------------------------------------------
  function stamp() {
    const d = new Date(), two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  // The emulated screen at its own size, each colour exactly as shown.
  page.screenshotCanvas = () => {
    if (!ready) return null;
    const size = Module._malloc(8);
    const pointer = Module._pc_screenshot(size, size + 4);
    const width = HEAP32[size >> 2], height = HEAP32[(size >> 2) + 1];
    Module._free(size);
    const shot = document.createElement('canvas');
    shot.width = width;
    shot.height = height;
    const data = new ImageData(width, height);
    data.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
    shot.getContext('2d').putImageData(data, 0, 0);
    return shot;
  };
  page.screenshot = () => {
    if (!ready) return;
    page.screenshotCanvas().toBlob((blob) => download(blob, `${programName}-${stamp()}.png`), 'image/png');
  };
  $('screenshot').addEventListener('click', (event) => {
    page.screenshot();
    backToScreen(event);
  });

  // ---- files ------------------------------------------------------------
  // The program's directory lives in IndexedDB (page_storage.js): a save is
  // written back before the program goes on, other changes shortly after
  // the program closes a file it wrote, and all when the page goes away.
  // Write-backs run one after another, each after what was asked before it.
  // One that fails puts the directory back as it was last kept and says so;
  // failed, if given, names the file that was not kept and gives its bytes.
  let syncQueue = Promise.resolve(true);
  page.sync = (failed) => {
    syncQueue = syncQueue.then(async () => {
      const error = await PCSTORAGE.persist();
      if (error) {
        console.error('saving files: ' + error);
        const lost = failed ? failed() : null;
        const restored = await PCSTORAGE.load();
        if (restored) console.error('reading files back: ' + restored);
        PCSTORAGE.tell(error, lost ? lost.text : 'the latest changes to the files could not be kept.',
                       lost && lost.bytes ? { name: lost.name, download: () => download(new Blob([lost.bytes]), lost.name) }
                                          : null);
      }
      listFiles();
      return !error;
    });
    return syncQueue;
  };
  // The program saved path: true once the browser's storage holds it.
  page.keepFile = async (path) => {
    clearTimeout(syncTimer);
    const name = path.split('/').pop();
    const kept = await page.sync(() => {
      let bytes = null;
      try { bytes = FS.readFile(path); } catch (error) { /* gone already */ }
      return { name, bytes, text: `${name} was not saved. Download it to keep it.` };
    });
    return kept ? 1 : 0;
  };
  let syncTimer = 0;
  function syncSoon() {
    clearTimeout(syncTimer);
    syncTimer = setTimeout(page.sync, 200);
  }
  function watchWrites() {
    const close = FS.close, unlink = FS.unlink, rename = FS.rename;
    FS.close = function (stream) {
      const wrote = stream && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      const result = close.apply(this, arguments);
      if (wrote) syncSoon();
      return result;
    };
    FS.unlink = function () { const r = unlink.apply(this, arguments); syncSoon(); return r; };
    FS.rename = function () { const r = rename.apply(this, arguments); syncSoon(); return r; };
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) page.sync(); });
  window.addEventListener('pagehide', () => page.sync());

  function listFiles() {
    const list = $('files');
    if (!list) return;
    list.textContent = '';
    let names = [];
    try {
      names = FS.readdir(workDir).filter((name) => name !== '.' && name !== '..' &&
                                                   FS.isFile(FS.stat(workDir + '/' + name).mode));
    } catch (error) { return; }
    names.sort();
    for (const name of names) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.title = 'download ' + name;
      link.addEventListener('click', (event) => {
        event.preventDefault();
        download(new Blob([FS.readFile(workDir + '/' + name)]), name);
      });
      item.appendChild(link);
      item.appendChild(document.createTextNode(' ' + FS.stat(workDir + '/' + name).size + ' bytes'));
      // A set's address, which opens it in any browser (page_gallery.js):
      // followed, or copied with a click.
      const address = page.setLink && /\.JUL$/i.test(name) ? page.setLink(workDir + '/' + name) : null;
      if (address) {
        const share = document.createElement('a');
        share.href = address;
        share.className = 'share';
        share.textContent = 'link';
        share.setAttribute('aria-label', `a link to ${name} for any browser`);
        share.addEventListener('click', (event) => {
          if (!navigator.clipboard) return;
          event.preventDefault();
          navigator.clipboard.writeText(address).then(
            () => { $('note').textContent = `The link to ${name} is copied: it opens the set in any browser.`; },
            () => { location.href = address; });
        });
        item.appendChild(document.createTextNode(' '));
        item.appendChild(share);
      }
      list.appendChild(item);
    }
  }
  page.listFiles = listFiles;
  // A program that uses no files has no files panel.
  // Names that would be one file (a/b.JUL and a\\b.JUL are both a_b.JUL)
  // are not both uploaded: the first is, the others are refused and said.
  if ($('upload')) $('upload').addEventListener('change', async (event) => {
    const names = [], refused = [];
    for (const file of event.target.files) {
      const name = file.name.replace(/[\/\\]/g, '_');
      // "." and ".." name the directory itself and its parent, not a file.
      if (name === '' || name === '.' || name === '..') {
        refused.push(`"${file.name}" cannot be the name of a file`);
        continue;
      }
      if (names.includes(name)) {
        refused.push(`"${file.name}" would be ${name}, which this upload already brings`);
        continue;
      }
      FS.writeFile(workDir + '/' + name, new Uint8Array(await file.arrayBuffer()));
      names.push(name);
    }
    event.target.value = '';
    $('note').textContent = refused.length ? `Not uploaded: ${refused.join('; ')}.` : '';
    await page.sync(() => ({ text: `${names.join(', ')} could not be kept.` }));
    canvas.focus();
  });

  // Mounts the program's directory, reads it back from IndexedDB, and puts
  // in the shipped files. A shipped file replaces the directory's copy only
  // where that copy is still the one shipped before (a newer help text after
  // an update), never one the user saved over it. What was shipped is
  // remembered outside the directory, which the programs list.
  function digest(bytes) {
    let hash = 2166136261;
    for (let i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 16777619);
    return (hash >>> 0).toString(16) + ':' + bytes.length;
  }
  page.digest = digest;
  function shipFiles() {
    const recordKey = 'dospc-shipped-' + programName;
    let record = {};
    try { record = JSON.parse(localStorage.getItem(recordKey) || '{}'); } catch (e) { /* none kept */ }
    let shipped = [], copied = false;
    try { shipped = FS.readdir(shippedDir); } catch (e) { /* nothing shipped */ }
    for (const name of shipped) {
      const from = shippedDir + '/' + name, to = workDir + '/' + name;
      if (!FS.isFile(FS.stat(from).mode)) continue;
      const bytes = FS.readFile(from), fresh = digest(bytes);
      if (FS.analyzePath(to).exists) {
        const present = digest(FS.readFile(to));
        if (present === fresh) record[name] = fresh;
        if (present === fresh || present !== record[name]) continue;
      }
      FS.writeFile(to, bytes);
      record[name] = fresh;
      copied = true;
    }
    try { localStorage.setItem(recordKey, JSON.stringify(record)); } catch (e) { /* not kept */ }
    return copied;
  }
  function mountFiles() {
    FS.mkdirTree(workDir);
    FS.mount(IDBFS, {}, workDir);
    addRunDependency('pc-files');
    PCSTORAGE.load().then((error) => {
      if (error) console.error('reading files: ' + error);
      const copied = shipFiles();
      FS.chdir(workDir);
      watchWrites();
      if (copied) syncSoon();
      listFiles();
      removeRunDependency('pc-files');
    });
  }

  // ---- settings -----------------------------------------------------------
  // The address's query as the window's command-line options, for example
  // ?adapter=cga&pace=400&mute&no-mouse; clock=virtual, and open, set and
  // name (a set to open, page_gallery.js) are the page's own.
  const PAGE_OWN = ['clock', 'open', 'set', 'name'];
  page.settings = () => {
    const words = [];
    query.forEach((value, name) => {
      if (PAGE_OWN.includes(name)) return;
      words.push('--' + name);
      if (value !== '') words.push(value);
    });
    return words;
  };
  page.refuseSettings = (text) => {
    console.warn(text);
    $('note').textContent = text;
  };

  // ---- for tests and measurements ----------------------------------------
  const STATES = ['running', 'waiting for a key', 'waiting for polls', 'ended'];
  page.state = () => STATES[host.state()];
  page.screenText = () => UTF8ToString(host.screenText());
  page.speakerFrequency = () => host.speakerFrequency();
  page.pollsRun = () => host.pollsRun();
  page.defaultPace = 0;
  page.mousePosition = () => {
    if (!ready) return [0, 0];
    const at = Module._malloc(8);
    Module._pc_mouse_position(at, at + 4);
    const where = [HEAP32[at >> 2], HEAP32[(at >> 2) + 1]];
    Module._free(at);
    return where;
  };
  // Whether the arrow drawn over the last frame covers a pixel of it.
  const ARROW_WIDTH = 11, ARROW_HEIGHT = 17;
  page.arrowCovers = (x, y) => {
    if (!ready) return false;
    const at = Module._malloc(8);
    const shown = Module._pc_shown_arrow(at, at + 4);
    const left = HEAP32[at >> 2], top = HEAP32[(at >> 2) + 1];
    Module._free(at);
    return shown !== 0 && x >= left && x < left + ARROW_WIDTH && y >= top && y < top + ARROW_HEIGHT;
  };

  // ---- the end ----------------------------------------------------------
  page.finish = async (status) => {
    page.ended = true;
    page.status = status;
    started();
    await page.sync();
    describe();
    $('ended').hidden = false;
    $('again').focus();
  };
  $('again').addEventListener('click', () => location.reload());

  Module.preRun = (Module.preRun || []).concat([mountFiles]);
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.onRuntimeInitialized = () => {
    ready = true;
    becomeReady();
    page.defaultPace = Module._pc_default_pace();
    fit();
    canvas.focus();
  };
  fit();
  return page;
})();
