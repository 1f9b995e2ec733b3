// A page of Firefox (puppeteer-core over WebDriver BiDi) with the part of
// playwright-core's Page that the browser tests use, so that the same
// checks run in both engines.
export function firefoxPage(page) {
  const keyboard = {
    // "Control+F12": the modifiers held around the key.
    async press(combination) {
      const keys = combination.split('+');
      const key = keys.pop();
      for (const modifier of keys) await page.keyboard.down(modifier);
      await page.keyboard.press(key === 'Space' ? ' ' : key);
      for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
    },
    type: (text) => page.keyboard.type(text),
  };
  return {
    engine: 'firefox',
    keyboard,
    mouse: page.mouse,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, argument) => page.evaluate(fn, argument),
    waitForFunction: (fn, argument, options = {}) =>
      page.waitForFunction(fn, { timeout: options.timeout ?? 30000, polling: options.polling ?? 'raf' }, argument),
    waitForTimeout: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    textContent: (selector) => page.$eval(selector, (e) => e.textContent),
    $eval: (selector, fn) => page.$eval(selector, fn),
    $$eval: (selector, fn) => page.$$eval(selector, fn),
    click: (selector) => page.click(selector),
    // A key event made in the page (one no key of the test's keyboard gives).
    dispatchEvent: (selector, type, init) => page.$eval(selector, (element, name, fields) => {
      const make = name.startsWith('key') ? KeyboardEvent : Event;
      element.dispatchEvent(new make(name, { bubbles: true, cancelable: true, ...fields }));
    }, type, init),
    locator: (selector) => ({ boundingBox: async () => (await page.$(selector)).boundingBox() }),
  };
}
