// The page's figures in the headless browser: node webshow-bench.js FOLDER
//   one 1920x1080 frame per effect (median of its rounds), the median over the effects;
//   opening index.html to the first slide on screen (median of five openings);
//   then the 50-slide show played through with keys, bar and timer to its end screen.
//   a moving slide's frame (median and worst of 600), when the show has one.
"use strict";
const puppeteer = require("puppeteer-core");
const { playThrough } = require("../../tests/webshow/playthrough.js");

const folder = process.argv[2];
const WAIT = { timeout: 30000 };
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function main() {
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium-headless-shell",
    headless: "shell",
    args: ["--no-sandbox", "--disable-gpu"],
    protocolTimeout: 120000,
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1920, height: 1080 });
    const opens = [];
    for (let i = 0; i < 5; ++i) {
      await page.goto("file://" + folder + "/index.html", { waitUntil: "load", ...WAIT });
      await page.waitForFunction(() => window.velmixTest && window.velmixTest.state().changes >= 1, WAIT);
      opens.push(await page.evaluate(() => window.velmixTest.state().firstSlideMs));
    }
    const perEffect = [], fastest = [];
    for (let kind = 0; kind < 20; ++kind) {
      if (kind === 15) continue; // the random effect draws through the others
      const times = await page.evaluate((k) => window.velmixTest.timeFrame(k, 12), kind);
      const kept = times.slice(1); // the first run makes the effect's working memory
      perEffect.push(median(kept));
      fastest.push(Math.min(...kept));
    }
    const frame = median(perEffect);
    console.log(`  page frame 1920x1080 ${frame.toFixed(1).padStart(6)} ms median over 19 effects, ` +
      `slowest ${Math.max(...perEffect).toFixed(1)} ms; ratio to 16 ms ${(frame / 16).toFixed(2)} (at most 1)`);
    // On a busy machine the wall clock counts other programs' time too; the fastest run of each
    // effect comes closest to the page's own work.
    console.log(`  page frame, fastest runs ${median(fastest).toFixed(1).padStart(6)} ms median over 19 effects`);
    // A moving slide (when the show has one): each frame composed by the module, as the page
    // draws it on every animation frame while the slide is on show.
    const moving = await page.evaluate(() => window.velmixTest.timeMoving(601));
    if (moving) {
      const kept = moving.slice(1); // the first frame makes the drawer's working rows
      const sorted = [...kept].sort((a, b) => a - b);
      console.log(`  moving slide frame 1920x1080 ${median(kept).toFixed(1).padStart(6)} ms median, ` +
        `worst of ${kept.length} ${sorted[sorted.length - 1].toFixed(1)} ms; ratios to 8 ms ` +
        `${(median(kept) / 8).toFixed(2)} and to 14 ms ${(sorted[sorted.length - 1] / 14).toFixed(2)} (at most 1)`);
    }
    const open = median(opens);
    console.log(`  open to first slide ${open.toFixed(0).padStart(6)} ms (50 slides); ratio to 1 s ` +
      `${(open / 1000).toFixed(2)} (under 1)`);
    // The whole show, from a fresh opening, as a viewer plays it.
    await page.goto("file://" + folder + "/index.html", { waitUntil: "load", ...WAIT });
    await page.waitForFunction(() => window.velmixTest, WAIT);
    const { count, times } = await playThrough(page);
    console.log(`  played ${count} slides through: keys ${times.keys} ms, bar ${times.bar} ms, ` +
      `timer to the end screen ${(times.timer / 1000).toFixed(1)} s; every step on its slide`);
  } finally {
    await browser.close();
  }
}
main().catch((e) => {
  console.error(e);
  process.exit(1);
});
