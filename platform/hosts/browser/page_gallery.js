// Opening a set from a link, with the keys and clicks a person would use:
//   quorimax/?open=NAME.JUL  a file of the explorer's directory (the index
//                            page's gallery links);
//   quorimax/?set=D,CRE,CIM,KRE,KIM,QRE,QIM[&name=NAME]
//                            the set itself, as its .JUL file has it (the
//                            files panel's "link" gives one), which opens in
//                            any browser: the page writes it to NAME.JUL.
// Once the explorer is up: any key at the title; the Degree button's right
// click until every panel has the set's degree; l, the name, Enter; the
// pointer over another panel and back onto the centre, where the set went,
// so that the value buttons show it; a click there makes it the centre of
// a fresh neighbourhood. A link that cannot be opened says why beside the
// canvas. Emscripten puts this file in front of the module's code, after
// page.js.
(function () {
  if (document.body.dataset.program !== 'quorimax') return;
  const query = new URLSearchParams(location.search);
  const NAME = /^[A-Za-z0-9_-]{1,8}$/;
  const DEGREES = [2, 3, 4], START_DEGREE = 4;
  const say = (text) => { document.getElementById('note').textContent = text; };

  // A set's seven numbers from a file's text (tokens, as the program reads
  // them) or a link's comma list; null when they are not a set.
  function parseSet(words) {
    if (words.length < 7) return null;
    const degree = Number(words[0]), values = words.slice(1, 7).map(Number);
    if (!DEGREES.includes(degree) || !values.every((v) => Number.isFinite(v)) ||
        !words.slice(1, 7).every((w) => /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(w))) return null;
    return { degree, values };
  }
  const setText = (set) => `${set.degree}\n${set.values[0]} ${set.values[1]}\n${set.values[2]} ${set.values[3]}\n` +
                           `${set.values[4]} ${set.values[5]}\n`;
  const readSet = (file) => {
    try { return parseSet(new TextDecoder().decode(FS.readFile(file)).trim().split(/\s+/)); } catch (e) { return null; }
  };
  // The address that opens a file's set in any browser.
  PCPAGE.setLink = (file) => {
    const set = readSet(file);
    if (!set) return null;
    const link = new URL(location.href);
    link.hash = '';
    const name = file.split('/').pop().replace(/\.JUL$/i, '');
    // Numbers, commas and a plain name need no escapes: the address reads as the file does.
    link.search = `?set=${[set.degree, ...set.values].join(',')}${NAME.test(name) ? '&name=' + name : ''}`;
    return link.href;
  };

  let wanted = null;  // { name, set } once known
  function findWanted() {
    if (query.has('set')) {
      const set = parseSet(query.get('set').split(','));
      if (!set) {
        say(`This link's set cannot be opened: it needs the degree (2, 3 or 4) and six numbers, ` +
            `as a .JUL file has them.`);
        return null;
      }
      // Its own name, or another where that name holds a different set.
      const base = NAME.test(query.get('name') || '') ? query.get('name') : 'linked';
      let name = base;
      for (let n = 2; FS.analyzePath(name + '.JUL').exists && setText(readSet(name + '.JUL') || { degree: 0, values: [] }) !== setText(set); ++n) {
        name = base.slice(0, 8 - String(n).length) + n;
      }
      if (!FS.analyzePath(name + '.JUL').exists) {
        FS.writeFile(name + '.JUL', setText(set));
        PCPAGE.sync();
      }
      return { name, set };
    }
    const open = query.get('open');
    const match = /^([A-Za-z0-9_-]{1,8})\.JUL$/.exec(open);
    const set = match && readSet(open);
    if (!set) {
      say(match && !FS.analyzePath(open).exists
        ? `There is no ${open} among the explorer's files in this browser: a link from elsewhere must hold ` +
          'the set itself (the "link" beside a file under "files").'
        : `"${open}" cannot be opened: it is not a set the explorer can load.`);
      return null;
    }
    return { name: match[1], set };
  }

  const PROMPT = 'Press ENTER when you are done.';
  const CLICK_GAP_MS = 450;      // the explorer takes one click in 0.4 seconds
  const DEGREE_BUTTON = [50, 125], OTHER_PANEL = [190, 80], CENTRE_PANEL = [370, 240];
  const waiting = () => PCPAGE.state() === 'waiting for a key';
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // Until done() says so, looking every few milliseconds (and doing step
  // each time); gives up after a while (a program that never gets there).
  const until = (done, step = () => {}) => new Promise((resolve, reject) => {
    const started = performance.now();
    const look = () => {
      if (PCPAGE.ended || performance.now() - started > 20000) return reject(new Error('gave up'));
      if (done()) return resolve();
      step();
      setTimeout(look, 20);
    };
    look();
  });
  // The pointer to pixel (x, y) of the screen, as a mouse moved there.
  const pointTo = ([x, y]) => {
    const screen = document.getElementById('screen');
    PCPAGE.host.pointerMove(x + 0.5, y + 0.5, screen.width, screen.height, 0);
    PCPAGE.inputArrived();
  };
  const click = async (at, bit) => {
    pointTo(at);
    PCPAGE.host.pointerButton(bit, 1);
    PCPAGE.inputArrived();
    PCPAGE.host.pointerButton(bit, 0);
    await pause(CLICK_GAP_MS);
  };
  const LEFT = 1, RIGHT = 2;

  async function openIt() {
    await until(() => PCPAGE.frames > 0 && waiting());  // frames: the module has started
    wanted = findWanted();
    if (!wanted) return;
    PCPAGE.pressKey('Enter', 'Enter');
    await until(() => !waiting());
    await pause(CLICK_GAP_MS);
    for (let degree = START_DEGREE; degree > wanted.set.degree; --degree) await click(DEGREE_BUTTON, RIGHT);
    PCPAGE.pressKey('KeyL', 'l');
    // The listing may fill more than a screen: a key shows the rest.
    const atPrompt = () => waiting() && PCPAGE.screenText().includes(PROMPT);
    await until(atPrompt, () => { if (waiting() && !atPrompt()) PCPAGE.pressKey('Space', ' '); });
    PCPAGE.typeText(wanted.name);  // each character as the key that types it, Shift for _ included
    PCPAGE.pressKey('Enter', 'Enter');
    await until(() => !waiting());
    await pause(CLICK_GAP_MS);
    pointTo(OTHER_PANEL);
    await pause(CLICK_GAP_MS);
    pointTo(CENTRE_PANEL);
    await pause(CLICK_GAP_MS);
    await click(CENTRE_PANEL, LEFT);
    PCPAGE.opened = wanted.name + '.JUL';
  }
  if (query.has('open') || query.has('set')) openIt().catch(() => {});
})();
