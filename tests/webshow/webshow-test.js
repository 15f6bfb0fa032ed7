// The web show in a real browser (Debian's headless Chromium through puppeteer-core):
//   node webshow-test.js VELMIX_CLI SAMPLE.json WORKDIR PORT
// Exports variants of the sample show and checks that the page draws every effect's frames as
// the native pixel core does, plays as the player does, and asks for nothing outside its folder,
// from file:// and from a server on 127.0.0.1.
"use strict";
Error.stackTraceLimit = 40;
const assert = require("assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { playThrough } = require("./playthrough.js");

const [cli, sampleJson, work, port, motionTool] = process.argv.slice(2);
const WAIT = { timeout: 15000 }; // every wait is bounded
const CLASSES = [
  "TBlockTransition", "TBlurTransition", "TBlendTransition", "TBmpMaskTransition",
  "TCircleTransition", "TDiagonalTransition", "TDripTransition", "TFlickerFreeTransition",
  "TFuseTransition", "TInterlacedTransition", "TMaskedTransition", "TPageTransition",
  "TPixelateTransition", "TPushTransition", "TRadialTransition", "TRandomTransition",
  "TRollTransition", "TSlideTransition", "TWaterfallTransition", "TWipeTransition",
];

function velmix(...args) {
  return execFileSync(cli, args, { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
}

// The sample show with some settings changed, packed as a project; `slideChanges[i]` are the
// changes of slide i's own section.
function project(name, changes, slideChanges = []) {
  const image = JSON.parse(fs.readFileSync(sampleJson, "utf8"));
  const slides = image.rows.find((r) => r.section === "Global" && r.identifier === "ImageList").lines;
  const sectionChanges = [["Global", changes], ...slideChanges.map((c, i) => [slides[i], c || {}])];
  for (const [section, sectionChange] of sectionChanges)
    for (const [key, value] of Object.entries(sectionChange)) {
      let row = image.rows.find((r) => r.section === section && r.identifier === key);
      if (!row) image.rows.push((row = { section, identifier: key }));
      for (const kind of ["string", "integer", "boolean", "lines", "blob", "slide"]) delete row[kind];
      Object.assign(row, value);
    }
  const json = path.join(work, name + ".json");
  fs.writeFileSync(json, JSON.stringify(image));
  const vlx = path.join(work, name + ".vlx");
  velmix("pack", json, vlx);
  return vlx;
}

// A 24-bit or 32-bit uncompressed BMP as RGB rows, top row first.
function readBmp(file) {
  const b = fs.readFileSync(file);
  const offset = b.readUInt32LE(10), w = b.readInt32LE(18), h = b.readInt32LE(22);
  const bpp = b.readUInt16LE(28) / 8, stride = Math.ceil((w * bpp) / 4) * 4;
  const rgb = Buffer.alloc(w * Math.abs(h) * 3);
  for (let y = 0; y < Math.abs(h); ++y) {
    const row = offset + (h > 0 ? Math.abs(h) - 1 - y : y) * stride;
    for (let x = 0; x < w; ++x) {
      const p = row + x * bpp, q = (y * w + x) * 3;
      rgb[q] = b[p + 2];
      rgb[q + 1] = b[p + 1];
      rgb[q + 2] = b[p];
    }
  }
  return rgb;
}

function rgbOf(rgba) {
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// Slide i of an export, as the PNG it stores.
function slidePng(folder, index) {
  const script = fs.readFileSync(path.join(folder, "slides", String(index).padStart(4, "0") + ".js"), "utf8");
  const png = path.join(work, `slide${index}.png`);
  fs.writeFileSync(png, Buffer.from(/base64,([^"]+)"/.exec(script)[1], "base64"));
  return png;
}

function nativeFrame(className, from, to, at, settings = []) {
  const out = path.join(work, "native.bmp");
  velmix("transition-frame", className, "--from", from, "--to", to, "--at", String(at), "-o", out, ...settings);
  return readBmp(out);
}

async function open(browser, url, allowed) {
  const page = await browser.newPage();
  const outside = [];
  page.on("request", (r) => {
    const u = r.url();
    if (!u.startsWith("data:") && !u.startsWith(allowed)) outside.push(u);
  });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(url, { waitUntil: "load", ...WAIT });
  await page.waitForFunction(() => window.velmixTest, WAIT);
  page.check = () => {
    assert.deepEqual(outside, [], "requests outside the show's folder");
    assert.deepEqual(errors, [], "errors in the page");
  };
  return page;
}

const state = (page) => page.evaluate(() => window.velmixTest.state());
// Waits until the player has made `n` changes and is back to waiting, then its state.
async function changesReach(page, n) {
  await page.waitForFunction((n) => window.velmixTest.state().changes >= n, WAIT, n);
  return state(page);
}
// Runs `act` and waits until its step is done and nothing else is queued: one step, one change.
async function oneStep(page, act, what, expectedIndex) {
  const before = (await state(page)).changes;
  await act();
  await page.waitForFunction(
    (n) => window.velmixTest.state().changes > n && window.velmixTest.state().pending === 0, WAIT, before);
  const s = await state(page);
  assert.equal(s.changes, before + 1, `${what} changes the slide once`);
  assert.equal(s.index, expectedIndex, `${what} lands on slide ${expectedIndex}`);
  return s;
}
const key = (page, name, expectedIndex) => oneStep(page, () => page.keyboard.press(name), name, expectedIndex);
const click = (page, id, expectedIndex) => oneStep(page, () => page.click("#" + id), id, expectedIndex);

async function effectsMatchNative(browser, folder, base) {
  const page = await open(browser, base + "index.html", base);
  const from = slidePng(folder, 0), to = slidePng(folder, 1);
  for (let kind = 0; kind < CLASSES.length; ++kind) {
    // The random effect draws through the others; its choices are checked on their own.
    if (CLASSES[kind] === "TRandomTransition") continue;
    for (const at of [0.5, 0.25]) {
      const web = Buffer.from(
        await page.evaluate((k, p) => window.velmixTest.drawFrame(0, 1, p, k), kind, at), "base64");
      const native = nativeFrame(CLASSES[kind], from, to, at);
      assert.ok(rgbOf(web).equals(native), `${CLASSES[kind]} at ${at} differs from the native frame`);
    }
  }
  page.check();
  await page.close();
}

async function playerSteps(browser, base) {
  // The sample: music, a held title, the bar, starting again after the last slide; "Seconds" 5.
  const page = await open(browser, base + "index.html", base);
  let s = await state(page);
  assert.equal(s.started, false, "a show with music waits on its start screen");
  assert.equal(s.changes, 0);
  await page.click("#startButton");
  s = await changesReach(page, 1);
  assert.equal(s.index, 0);
  await page.waitForFunction(() => window.velmixTest.state().playing[0], WAIT);
  assert.equal((await state(page)).musicIndex, 0, "the music starts after the tap");
  assert.equal(s.titleHold, true);
  assert.equal(s.timerRunning, false, "the title screen is held");
  await new Promise((r) => setTimeout(r, 5500)); // longer than "Seconds"
  assert.equal((await state(page)).index, 0, "the title is still on show");

  await key(page, "ArrowRight", 1);
  s = await key(page, "Space", 2);
  assert.equal(s.timerRunning, true);
  assert.equal(s.titleHold, true, "the hold ends only on reaching the title by key");
  await key(page, "ArrowLeft", 1);
  await key(page, "End", 3);
  s = await key(page, "ArrowRight", 0);
  assert.equal(s.titleHold, false, "a key onto the title ends the hold");
  await key(page, "ArrowLeft", 3);
  await key(page, "Home", 0);
  // The timer moves on by itself now.
  const t0 = Date.now(), beforeTick = (await state(page)).changes;
  s = await changesReach(page, beforeTick + 1);
  assert.equal(s.index, 1, "the timer advances");
  assert.ok(Date.now() - t0 < 7000);

  // The bar; a key after a button steps once.
  await click(page, "first", 0);
  await key(page, "Space", 1);
  await click(page, "first", 0);
  await click(page, "previous", 3);
  await click(page, "next", 0);
  await click(page, "last", 3);
  await click(page, "previous", 2);
  await page.click("#pause");
  s = await state(page);
  assert.equal(s.paused, true);
  assert.equal(s.timerRunning, false);
  assert.equal(s.clockPaused, true, "the show's clock stops: motion and changes freeze");
  assert.equal(await page.$eval("#pause", (b) => b.title), "Continue");
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await state(page)).showTime, s.showTime, "it stands still however long the pause");
  await page.click("#pause");
  s = await state(page);
  assert.equal(s.clockPaused, false);
  assert.equal(s.timerRunning, true, "Continue runs the rest of the slide's time");
  assert.ok(s.showTime - (await state(page)).showTime <= 0, "the show's time never goes back");
  await page.click("#pause");
  s = await click(page, "next", 3);
  assert.equal(s.clockPaused, false, "a step runs the show again");
  assert.equal(s.timerRunning, true, "a step runs the timer again while paused");
  assert.equal(await page.$eval("#pause", (b) => b.title), "Continue");
  await page.click("#pause");
  assert.equal(await page.$eval("#pause", (b) => b.title), "Pause");
  await page.click("#stop");
  await page.waitForFunction(() => window.velmixTest.state().ended, WAIT);
  s = await state(page);
  assert.equal(s.timerRunning, false);
  assert.deepEqual(s.playing, [false], "the music stops with the show");
  assert.equal(await page.$eval("#end", (e) => e.hidden), false, "the end screen shows");
  const beforeAgain = (await state(page)).changes;
  await page.click("#again");
  s = await changesReach(page, beforeAgain + 1);
  assert.equal(s.index, 0);
  assert.equal(s.ended, false);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.velmixTest.state().ended, WAIT);
  page.check();
  await page.close();
}

async function playsThroughToTheEnd(browser, base) {
  // "Seconds" 1, no music, no title hold, no restart: the timer plays the show to its end.
  const page = await open(browser, base + "index.html", base);
  const s = await state(page);
  assert.equal(s.started, true, "without music the show starts at once");
  assert.equal(await page.$eval("#navbar", (e) => e.hidden), true, "no bar unless the show has one");
  await page.waitForFunction(() => window.velmixTest.state().ended, { timeout: 10000 });
  assert.equal((await state(page)).changes, 4, "every slide was shown once");
  page.check();
  await page.close();
}

async function storedSettingsMatchNative(browser, folder, base, className, settings) {
  const page = await open(browser, base + "index.html", base);
  const web = Buffer.from(await page.evaluate(() => window.velmixTest.drawFrame(0, 1, 0.5)), "base64");
  const native = nativeFrame(className, slidePng(folder, 0), slidePng(folder, 1), 0.5, settings);
  assert.ok(rgbOf(web).equals(native), `the stored settings of ${className} draw another frame`);
  page.check();
  await page.close();
}

async function randomChoicesMatchNative(browser, folder, base) {
  const page = await open(browser, base + "index.html", base);
  const kinds = await page.evaluate(() => window.velmixShow.effect.changeKinds);
  assert.equal(kinds.length, 4);
  for (let i = 0; i < kinds.length; ++i) {
    assert.ok(kinds[i] >= 0 && kinds[i] < 20 && CLASSES[kinds[i]] !== "TRandomTransition");
    assert.notEqual(kinds[i], kinds[(i + 1) % kinds.length], "never the same effect twice in a row");
  }
  const web = Buffer.from(await page.evaluate(() => window.velmixTest.drawFrame(0, 1, 0.5)), "base64");
  const native = nativeFrame(CLASSES[kinds[1]], slidePng(folder, 0), slidePng(folder, 1), 0.5);
  assert.ok(rgbOf(web).equals(native), "the random effect's stored choice draws another frame");
  page.check();
  await page.close();
}

async function swipesAndSynchronisedMusic(browser, base) {
  // Two tracks, one per slide; a phone-sized touch screen.
  const page = await open(browser, base + "index.html", base);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true }); // reloads
  await page.waitForFunction(() => window.velmixTest, WAIT);
  await page.tap("#startButton");
  let s = await changesReach(page, 1);
  assert.equal(s.musicIndex, 0, "the first slide starts the first track");
  const swipe = async (fromX, toX, expectedIndex) => {
    const before = (await state(page)).changes;
    await page.touchscreen.touchStart(fromX, 400);
    await page.touchscreen.touchMove((fromX + toX) / 2, 400);
    await page.touchscreen.touchMove(toX, 400);
    await page.touchscreen.touchEnd();
    const after = await changesReach(page, before + 1);
    assert.equal(after.index, expectedIndex, `a swipe lands on slide ${expectedIndex}`);
    return after;
  };
  s = await swipe(300, 60, 1);
  assert.equal(s.musicIndex, 1, "each slide starts the next track");
  await page.waitForFunction(() => window.velmixTest.state().playing.join() === "false,true", WAIT);
  s = await swipe(60, 300, 0);
  assert.equal(s.musicIndex, 0, "after the last track the list starts again");
  const before = (await state(page)).changes;
  await page.tap("#next");
  assert.equal((await changesReach(page, before + 1)).index, 1, "the bar answers a tap");
  page.check();
  await page.close();
}

// Slide 1 cuts in ("None"), slide 2 comes with its own effect and settings and stays 3 s, the
// others take the show's 1 s and blend: the page plays each for its time with its effect.
async function slidesOwnTimeAndTransition(browser, folder, base, blockSettings) {
  const page = await open(browser, base + "index.html", base);
  await page.waitForFunction(() => window.velmixTest.state().ended, { timeout: 30000 });
  const log = (await state(page)).changeLog;
  assert.deepEqual(log.map((c) => c.index), [0, 1, 2, 3], "every slide once, in order");
  const blend = CLASSES.indexOf("TBlendTransition"), block = CLASSES.indexOf("TBlockTransition");
  assert.deepEqual(log.map((c) => [c.kind, c.ms]), [[-1, 0], [-1, 0], [block, 800], [blend, 300]]);
  const shown = (i) => log[i + 1].at - log[i].at;
  assert.ok(shown(2) >= 2950, `slide 2 stays its own 3 s (${shown(2)} ms)`);
  assert.ok(shown(1) >= 950 && shown(1) < shown(2), `slide 1 stays the show's 1 s (${shown(1)} ms)`);
  const web = Buffer.from(await page.evaluate(() => window.velmixTest.drawFrame(1, 2, 0.4)), "base64");
  const native = nativeFrame("TBlockTransition", slidePng(folder, 1), slidePng(folder, 2), 0.4, blockSettings);
  assert.ok(rgbOf(web).equals(native), "the slide's own effect draws another frame");
  page.check();
  await page.close();
}

// Moving slides: the page composes them from their layers with the effects module, at any time of
// their motion, alone and at both ends of a change, exactly as the native core does.
async function movingSlidesMatchNative(browser, folder, base) {
  const page = await open(browser, base + "index.html", base); // music: it waits to be started
  const slides = await page.evaluate(() => window.velmixShow.slides);
  assert.ok(!slides[0].layers && slides[1].layers && slides[2].layers, "moving slides carry layers");
  const native = (slide, t, file) => {
    const out = path.join(work, file);
    execFileSync(motionTool, [folder, String(slide), String(t), out]);
    return out;
  };
  const still = (slide, t) => page.evaluate((i, t) => window.velmixTest.drawSlide(i, t), slide, t);
  const frames = [];
  for (const t of [0, 0.37, 1]) {
    const web = rgbOf(Buffer.from(await still(1, t), "base64"));
    assert.ok(web.equals(readBmp(native(1, t, "moving.bmp"))), `slide 1 at ${t} differs from the native frame`);
    frames.push(web);
  }
  assert.ok(!frames[0].equals(frames[2]), "the picture moves");
  // A change from a still slide to a moving one, and between two moving ones.
  const blend = CLASSES.indexOf("TBlendTransition");
  for (const [from, to, fromT, toT] of [[0, 1, 0, 0.2], [1, 2, 0.9, 0.15]]) {
    const web = Buffer.from(await page.evaluate((a, b, k, ta, tb) =>
      window.velmixTest.drawFrame(a, b, 0.5, k, ta, tb), from, to, blend, fromT, toT), "base64");
    const fromPicture = from === 0 ? slidePng(folder, 0) : native(from, fromT, "from.png");
    const expected = nativeFrame("TBlendTransition", fromPicture, native(to, toT, "to.png"), 0.5);
    assert.ok(rgbOf(web).equals(expected), `the change ${from} to ${to} differs from the native frame`);
  }

  // Playing: Pause freezes the moving slide on the screen however long it lasts; Continue moves
  // it on from there.
  await page.evaluate(() => {
    window.screenSum = () => {
      const c = document.getElementById("screen");
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let h = 0;
      for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) >>> 0;
      return h;
    };
  });
  const screenSum = () => page.evaluate(() => window.screenSum());
  const screenIsNot = (sum) => page.waitForFunction((sum) => window.screenSum() !== sum, WAIT, sum);
  const pause = () => page.evaluate(() => document.getElementById("pause").click());
  await page.click("#startButton");
  await changesReach(page, 1);
  await key(page, "ArrowRight", 1);
  await screenIsNot(await screenSum()); // it moves
  await pause();
  const paused = await screenSum();
  await new Promise((r) => setTimeout(r, 400));
  assert.equal(await screenSum(), paused, "the moving slide stands still while paused");
  assert.equal((await state(page)).index, 1);
  await pause();
  await screenIsNot(paused); // and moves on after Continue
  page.check();
  await page.close();
}

// A server for the folder on 127.0.0.1; anything outside it is refused.
function serve(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wav": "audio/wav" };
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(Number(port), "127.0.0.1", () => resolve(server)));
}

async function main() {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const sample = project("sample", {});
  const lossless = path.join(work, "lossless");
  velmix("export-web", sample, lossless, "--lossless");
  // Five seconds a slide: no tick comes between the steps of a check, even on a busy machine.
  const plain = path.join(work, "plain");
  velmix("export-web", project("plain", { Seconds: { integer: 5 } }), plain);
  const timed = path.join(work, "timed");
  velmix("export-web", project("timed", {
    Seconds: { integer: 1 }, Restart: { boolean: false }, DisplayTitle: { boolean: false },
    Music: { lines: [] }, ShowNavBar: { boolean: false },
  }), timed);
  const blockSettings = ["BlockSize=30", "Order=boColumns"];
  const blockProject = project("block", {});
  velmix("set-transition", blockProject, "TBlockTransition", "Milliseconds=800", ...blockSettings);
  const block = path.join(work, "block");
  velmix("export-web", blockProject, block, "--lossless");
  const synced = path.join(work, "synced");
  const melody = JSON.parse(fs.readFileSync(sampleJson, "utf8")).rows.find((r) => r.identifier === "Music").lines[0];
  velmix("export-web", project("synced", {
    Synchronize: { boolean: true }, Music: { lines: [melody, melody] }, DisplayTitle: { boolean: false },
    Seconds: { integer: 0 }, // slides wait for the user: only the swipes change them
  }), synced);
  const randomProject = project("random", {});
  velmix("set-transition", randomProject, "TRandomTransition", "Milliseconds=800");
  const random = path.join(work, "random");
  velmix("export-web", randomProject, random, "--lossless");
  // Eight slides (the sample's four twice) with the bar and music, played through to the end
  // screen; the full 50-photo run is bench_webshow's.
  const eight = path.join(work, "eight");
  const pictures = JSON.parse(fs.readFileSync(sampleJson, "utf8")).rows.find((r) => r.identifier === "ImageList").lines;
  velmix("export-web", project("eight", {
    ImageList: { lines: [...pictures, ...pictures] }, Seconds: { integer: 3 },
    Restart: { boolean: false }, DisplayTitle: { boolean: false },
  }), eight);
  // A slide's own transition takes the stored stream form of the show's: copied from the block show.
  const blockDump = JSON.parse(velmix("dump", blockProject));
  const column = (name) => blockDump.columns.findIndex((c) => c.name === name);
  const blockStream = blockDump.rows.find((r) => r.values[column("section")] === "Global" &&
    r.values[column("identifier")] === "Transition").values[column("d_stream")];
  const own = path.join(work, "own");
  const ownProject = project("own", {
    Seconds: { integer: 1 }, Restart: { boolean: false }, DisplayTitle: { boolean: false },
    Music: { lines: [] }, ShowNavBar: { boolean: false },
  }, [null, { Slide: { slide: { transition: "None" } } }, {
    Slide: { slide: { transition: "TBlockTransition", stream: blockStream, seconds: 3 } },
  }]);
  velmix("set-transition", ownProject, "TBlendTransition", "Milliseconds=300");
  velmix("export-web", ownProject, own, "--lossless");
  const moving = path.join(work, "moving");
  velmix("export-web", project("moving", {}, [null,
    { Slide: { slide: { motion: "0 0 10000 10000 2500 2500 5000 5000 smooth" } } },
    { Slide: { slide: { motion: "0 1000 6000 6000 4000 3000 6000 7000 linear" } } }]), moving, "--lossless");
  const single = path.join(work, "single.html");
  velmix("export-web", blockProject, single, "--single-file");

  const browser = await puppeteer.launch({
    executablePath: process.env.VELMIX_BROWSER || "/usr/bin/chromium-headless-shell",
    headless: "shell",
    args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb"],
    protocolTimeout: 60000,
  });
  const fileUrl = (folder) => "file://" + folder + "/";
  try {
    await effectsMatchNative(browser, lossless, fileUrl(lossless));
    console.log("ok: the twenty effects' frames equal the native ones");
    await storedSettingsMatchNative(browser, block, fileUrl(block), "TBlockTransition", blockSettings);
    console.log("ok: stored settings");
    await randomChoicesMatchNative(browser, random, fileUrl(random));
    console.log("ok: the random effect's stored choices");
    await movingSlidesMatchNative(browser, moving, fileUrl(moving));
    console.log("ok: moving slides equal the native core's frames");
    await slidesOwnTimeAndTransition(browser, own, fileUrl(own), blockSettings);
    console.log("ok: a slide's own time and transition");
    await playerSteps(browser, fileUrl(plain));
    console.log("ok: keys, bar, title hold, timer, music (file://)");
    await playsThroughToTheEnd(browser, fileUrl(timed));
    console.log("ok: played to the end");
    await swipesAndSynchronisedMusic(browser, fileUrl(synced));
    console.log("ok: swipes, taps, one track per slide");
    const eightPage = await open(browser, fileUrl(eight) + "index.html", fileUrl(eight));
    await playThrough(eightPage);
    eightPage.check();
    await eightPage.close();
    console.log("ok: eight slides played through with keys, bar and timer to the end screen");
    const page = await open(browser, "file://" + single, "file://" + single);
    assert.match(await page.evaluate(() => window.velmixShow.music[0]), /^data:audio\/wav;base64,/);
    await page.click("#startButton");
    await page.waitForFunction(() => window.velmixTest.state().changes >= 1, WAIT);
    page.check();
    await page.close();
    console.log("ok: single page");
    const server = await serve(plain);
    try {
      const base = `http://127.0.0.1:${port}/`;
      await playerSteps(browser, base);
      console.log("ok: served from 127.0.0.1");
    } finally {
      server.close();
    }
  } finally {
    await browser.close();
  }
}

const guard = setTimeout(() => {
  console.error("webshow-test: gave up after 360 s");
  process.exit(1);
}, 360000);
main().then(
  () => clearTimeout(guard),
  (error) => {
    console.error(error);
    process.exit(1);
  });
