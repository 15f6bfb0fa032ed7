// A web show played through in the headless browser as a viewer would: the start tap (when it
// has music), keys and bar buttons that step and wrap, then the timer alone to the end screen.
// Every step is checked: the slide it lands on, and that the screen then holds exactly that
// slide's picture; the timer's run must show every slide once, in order.
// The show must have the bar, no held title, no restart and a few seconds a slide.
//   const { playThrough } = require("./playthrough.js");
//   await playThrough(page);              // page: puppeteer page at the show's index.html
//   node playthrough.js FOLDER            // the same, printing the time each part took
"use strict";
const assert = require("assert/strict");

const WAIT = { timeout: 30000 }; // every wait is bounded

const state = (page) => page.evaluate(() => window.velmixTest.state());

// Waits up to `ms` for the show's end, in short waits: one long wait would outlast the browser
// driver's own time limit for a call.
async function waitForEnd(page, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    if ((await state(page)).ended) return;
    if (Date.now() > deadline) throw new Error(`the show did not end within ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

// Runs `act`, waits until its change is done and nothing is queued, and checks where it landed.
async function stepTo(page, act, what, expected) {
  const before = (await state(page)).changes;
  await act();
  await page.waitForFunction(
    (n) => window.velmixTest.state().changes > n && window.velmixTest.state().pending === 0, WAIT,
    before);
  const s = await state(page);
  assert.equal(s.index, expected, `${what} lands on slide ${expected}`);
  assert.ok(await page.evaluate((i) => window.velmixTest.onScreenIs(i), expected),
    `after ${what} the screen holds slide ${expected}`);
}

async function playThrough(page) {
  const count = await page.evaluate(() => window.velmixShow.slideCount);
  const seconds = await page.evaluate(() => window.velmixShow.seconds);
  assert.ok(count >= 4, "a show of at least four slides");
  const times = {};
  let t0 = Date.now();
  if (!(await state(page)).started) await page.click("#startButton");
  await page.waitForFunction(() => window.velmixTest.state().changes >= 1, WAIT);
  assert.ok(await page.evaluate(() => window.velmixTest.onScreenIs(0)), "the first slide shows");
  times.open = Date.now() - t0;

  // Keys, each a step of its own, wrapping at both ends.
  t0 = Date.now();
  const key = (name, expected) => stepTo(page, () => page.keyboard.press(name), name, expected);
  await key("ArrowRight", 1);
  await key("Space", 2);
  await key("ArrowLeft", 1);
  await key("End", count - 1);
  await key("ArrowRight", 0);
  await key("ArrowLeft", count - 1);
  await key("Home", 0);
  times.keys = Date.now() - t0;

  // The bar's buttons.
  t0 = Date.now();
  const click = (id, expected) => stepTo(page, () => page.click("#" + id), id, expected);
  await click("next", 1);
  await click("last", count - 1);
  await click("next", 0);
  await click("previous", count - 1);
  await click("first", 0);
  await page.click("#pause");
  assert.equal((await state(page)).timerRunning, false, "Pause holds the timer");
  await page.click("#pause");
  assert.equal((await state(page)).timerRunning, true, "and lets it go again");
  times.bar = Date.now() - t0;

  // The timer alone, from the first slide: every slide once, in order, then the end screen.
  t0 = Date.now();
  const from = (await page.evaluate(() => window.velmixTest.shown())).length;
  await waitForEnd(page, (count * seconds + 30) * 1000);
  const order = (await page.evaluate(() => window.velmixTest.shown())).slice(from);
  assert.deepEqual(order, [...Array(count - 1).keys()].map((i) => i + 1),
    "the timer shows the slides after the first in order");
  assert.ok(await page.evaluate((i) => window.velmixTest.onScreenIs(i), count - 1),
    "the last slide stays behind the end screen");
  assert.equal(await page.$eval("#end", (e) => e.hidden), false, "the end screen shows");
  times.timer = Date.now() - t0;
  return { count, times };
}

module.exports = { playThrough };

if (require.main === module) {
  const puppeteer = require("puppeteer-core");
  (async () => {
    const browser = await puppeteer.launch({
      executablePath: process.env.VELMIX_BROWSER || "/usr/bin/chromium-headless-shell",
      headless: "shell",
      args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb"],
      protocolTimeout: 120000,
    });
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 1440, height: 900 });
      await page.goto("file://" + process.argv[2] + "/index.html", { waitUntil: "load", ...WAIT });
      await page.waitForFunction(() => window.velmixTest, WAIT);
      const { count, times } = await playThrough(page);
      console.log(`played ${count} slides through: open ${times.open} ms, keys ${times.keys} ms, ` +
        `bar ${times.bar} ms, timer to the end screen ${times.timer} ms`);
    } finally {
      await browser.close();
    }
  })().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
