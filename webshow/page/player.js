// The web show's player: plays window.velmixShow as the desktop player does. Slides arrive as
// scripts that call velmixSlide(index, dataUrl) (data URLs keep the canvas readable when the page
// is opened from disk); the changes are drawn by the effects' WebAssembly module.
"use strict";
(function () {
  const show = window.velmixShow;
  const W = show.width, H = show.height, COUNT = show.slideCount;
  const $ = (id) => document.getElementById(id);

  // ---- Slide pictures: loaded on demand, a few decoded ones kept. A moving slide's script
  // also carries its picture and caption layers.
  const slideUrls = new Map();
  const slideWaiters = new Map();
  window.velmixSlide = function (index, url, layers) {
    const entry = { url, layers: layers || null };
    slideUrls.set(index, entry);
    const resolve = slideWaiters.get(index);
    if (resolve) {
      slideWaiters.delete(index);
      resolve(entry);
    }
  };
  function slideUrl(index) {
    if (slideUrls.has(index)) return Promise.resolve(slideUrls.get(index));
    return new Promise((resolve, reject) => {
      slideWaiters.set(index, resolve);
      const script = document.createElement("script");
      script.src = "slides/" + String(index).padStart(4, "0") + ".js";
      script.onerror = () => reject(new Error("slide " + (index + 1) + " cannot be loaded"));
      document.head.appendChild(script);
    });
  }
  const scratch = document.createElement("canvas");
  const scratchContext = scratch.getContext("2d", { willReadFrequently: true });
  // A picture's RGBA bytes at its own size (or at `w` x `h`).
  async function pictureBytes(url, w, h) {
    const image = new Image();
    image.src = url;
    await image.decode();
    w = w || image.naturalWidth;
    h = h || image.naturalHeight;
    scratch.width = w;
    scratch.height = h;
    scratchContext.drawImage(image, 0, 0, w, h);
    return { data: scratchContext.getImageData(0, 0, w, h).data, width: w, height: h };
  }
  // A slide ready to draw: { index, pixels } for a still one, { index, moving } for one with
  // its layers in the effects module.
  const decoded = new Map(); // index -> Promise of a slide, the latest few
  function slideData(index) {
    if (decoded.has(index)) {
      const hit = decoded.get(index);
      decoded.delete(index);
      decoded.set(index, hit);
      return hit;
    }
    const slide = slideUrl(index).then(async (entry) => {
      const background = await pictureBytes(entry.url, W, H);
      const own = slideSettings(index);
      if (!entry.layers || !own.motion || !own.layers) return { index, pixels: background.data };
      const picture = entry.layers.picture ? await pictureBytes(entry.layers.picture) : null;
      const caption = entry.layers.caption ? await pictureBytes(entry.layers.caption) : null;
      const c = await core;
      return { index, moving: c.movingSlide(background, picture, caption, own.layers, own.motion) };
    });
    decoded.set(index, slide);
    while (decoded.size > 4) {
      const oldest = decoded.keys().next().value;
      decoded.get(oldest).then(release, () => {});
      decoded.delete(oldest);
    }
    slide.catch(() => decoded.delete(index));
    return slide;
  }
  // A moving slide's layers leave the module once it is neither kept nor on show.
  const onScreen = new Set();
  function release(slide) {
    if (!slide.moving || slide.released) return;
    if (onScreen.has(slide)) slide.evicted = true;
    else core.then((c) => c.dropMovingSlide(slide));
  }
  function setOnScreen(slides) {
    for (const slide of onScreen)
      if (!slides.includes(slide) && slide.evicted) core.then((c) => c.dropMovingSlide(slide));
    onScreen.clear();
    for (const slide of slides) onScreen.add(slide);
  }

  // ---- The effects module: three pictures in its memory, one effect object per kind; moving
  // slides drawn into the first two (or the third, when no change runs) at their motion's time.
  const core = (async () => {
    const bytes = Uint8Array.from(atob(window.velmixEffects), (c) => c.charCodeAt(0));
    const { instance } = await WebAssembly.instantiate(bytes, {});
    const x = instance.exports;
    const size = W * H * 4;
    const from = x.allocate(size), to = x.allocate(size), out = x.allocate(size);
    const effects = new Map();
    function effectOf(kind, values) {
      const key = kind + ":" + values.join(",");
      if (!effects.has(key)) {
        const effect = x.createEffect(kind);
        if (values.length) {
          const v = x.allocate(values.length * 4);
          new Int32Array(x.memory.buffer, v, values.length).set(values);
          x.setValues(effect, v, values.length);
          x.release(v);
        }
        effects.set(key, effect);
      }
      return effects.get(key);
    }
    const bytesAt = (ptr, length = size) => new Uint8ClampedArray(x.memory.buffer, ptr, length);
    // Bytes copied into the module's memory, from `allocate`; 0 for none.
    function copyIn(picture) {
      if (!picture) return 0;
      const ptr = x.allocate(picture.data.length);
      bytesAt(ptr, picture.data.length).set(picture.data);
      return ptr;
    }
    // Fills the end `into` of a change with `slide` at motion time t.
    function place(slide, t, into, loaded) {
      if (slide.moving) x.drawMovingSlide(slide.moving, t, into);
      else if (!loaded) {
        bytesAt(into).set(slide.pixels);
        x.toNativeOrder(into, W * H);
      }
    }
    let fromSlide = null, toSlide = null;
    return {
      movingSlide(background, picture, caption, layers, motion) {
        const g = [W, H, picture ? picture.width : 0, picture ? picture.height / (layers.pictureAlpha ? 2 : 1) : 0,
          caption ? caption.width : 0, caption ? caption.height / 2 : 0, ...layers.box, ...layers.clip,
          ...(layers.caption || [0, 0]).slice(0, 2), layers.pictureAlpha ? 1 : 0, ...motion];
        const gp = x.allocate(g.length * 4);
        new Int32Array(x.memory.buffer, gp, g.length).set(g);
        const handle = x.createMovingSlide(copyIn(background), copyIn(picture), copyIn(caption), gp);
        x.release(gp);
        return handle;
      },
      dropMovingSlide(slide) {
        if (slide.released) return;
        slide.released = true;
        x.destroyMovingSlide(slide.moving);
      },
      // Loads both ends and starts a run of the effect.
      begin(kind, values, a, b) {
        const effect = effectOf(kind, values);
        place(a, 0, from, false);
        place(b, 0, to, false);
        fromSlide = a;
        toSlide = b;
        x.startEffect(effect);
        return effect;
      },
      // A frame of the run, each end at its own motion time.
      frame(effect, progress, fromT = 0, toT = 0) {
        place(fromSlide, fromT, from, true);
        place(toSlide, toT, to, true);
        x.renderFrame(effect, from, to, out, W, H, progress);
        return bytesAt(out);
      },
      // A moving slide alone at motion time t, as RGBA bytes.
      still(slide, t) {
        x.drawMovingSlide(slide.moving, t, out);
        x.toNativeOrder(out, W * H);
        return bytesAt(out);
      },
    };
  })();

  // ---- The screen.
  const canvas = $("screen");
  canvas.width = W;
  canvas.height = H;
  const screen = canvas.getContext("2d");
  let onShow = null; // { slide, since }: the slide on the screen, from the start of its change
  let changing = false;
  const changeLog = []; // the latest changes, for tests: slide, effect kind and length, start
  function put(pixels) {
    screen.putImageData(new ImageData(pixels, W, H), 0, 0);
  }

  // ---- Each slide's own settings (absent: the show's).
  const slideSettings = (n) => (show.slides && show.slides[n]) || {};
  // The seconds slide n is shown for, its change included; 0 waits for the user.
  function slideSeconds(n) {
    const own = slideSettings(n).seconds;
    return own === undefined ? show.seconds : own;
  }
  // The effect of the change into slide `target`: [kind, values, milliseconds], or null for a cut.
  function changeEffect(target) {
    const e = slideSettings(target).effect || show.effect;
    if (e.kind < 0 || e.milliseconds <= 0) return null;
    const kinds = show.effect.changeKinds;
    const chosen = kinds.length ? kinds[target] : -1;
    return chosen >= 0 ? [chosen, [], e.milliseconds] : [e.kind, e.values, e.milliseconds];
  }

  // ---- The show's clock (effects/showclock.h): the page's clock with the time spent paused
  // taken out. Motion and changes count it, so Pause freezes them where they are and Continue
  // goes on from that moment. Readings never go back (a frame's time stamp may come before the
  // moment the show was continued).
  const clock = { pausedAt: null, pausedFor: 0, last: -Infinity };
  function showNow(real = performance.now()) {
    const t = (clock.pausedAt !== null ? clock.pausedAt : real) - clock.pausedFor;
    clock.last = Math.max(clock.last, t);
    return clock.last;
  }
  const clockPaused = () => clock.pausedAt !== null;
  function pauseClock() {
    if (clock.pausedAt === null) clock.pausedAt = performance.now();
  }
  function resumeClock() {
    if (clock.pausedAt === null) return;
    clock.pausedFor += Math.max(0, performance.now() - clock.pausedAt);
    clock.pausedAt = null;
  }

  // ---- Motion: a slide's motion runs from the start of the change into it to the end of the
  // change out of it (effects/motionclock.h); a slide that waits counts the show's seconds, or
  // else 10, and then holds its motion's end.
  function motionTime(n, elapsedMs) {
    const seconds = titleHold && n === 0 ? 0 : slideSeconds(n);
    const slideMs = seconds > 0 ? seconds * 1000 : show.seconds > 0 ? show.seconds * 1000 : 10000;
    const last = n === COUNT - 1 && !show.restart;
    const out = last ? null : changeEffect((n + 1) % COUNT);
    const span = slideMs + (out ? out[2] : 0);
    if (!(span > 0)) return 1;
    const t = elapsedMs / span;
    return t > 0 ? (t < 1 ? t : 1) : 0;
  }
  // Frames of the moving slide on show, until a change begins or its motion has ended.
  let motionFrame = null;
  function runMotion(c) {
    if (motionFrame !== null || !onShow || !onShow.slide.moving) return;
    const step = (now) => {
      motionFrame = null;
      if (changing || !onShow || !onShow.slide.moving || onShow.slide.released) return;
      if (clockPaused()) return; // Continue starts the frames again
      const t = motionTime(onShow.slide.index, showNow(now) - onShow.since);
      put(c.still(onShow.slide, t));
      if (t < 1) motionFrame = requestAnimationFrame(step);
    };
    motionFrame = requestAnimationFrame(step);
  }
  function showing(slide, since, c) {
    setOnScreen([slide]);
    onShow = { slide, since };
    if (slide.moving) {
      put(c.still(slide, motionTime(slide.index, showNow() - since)));
      runMotion(c);
    } else {
      put(slide.pixels);
    }
  }

  async function change(target) {
    const next = await slideData(target);
    const c = await core;
    const effect = onShow && !document.hidden ? changeEffect(target) : null;
    changeLog.push({ index: target, kind: effect ? effect[0] : -1, ms: effect ? effect[2] : 0, at: performance.now() });
    if (changeLog.length > 100) changeLog.shift();
    if (!effect) {
      showing(next, showNow(), c);
      return;
    }
    const before = onShow;
    setOnScreen([before.slide, next]);
    changing = true;
    const run = c.begin(effect[0], effect[1], before.slide, next);
    const ms = effect[2];
    const t0 = showNow();
    await new Promise((resolve) => {
      function step(frameTime) {
        if (clockPaused()) { // the frame on the screen stays until Continue
          requestAnimationFrame(step);
          return;
        }
        const now = showNow(frameTime);
        const progress = (now - t0) / ms;
        if (progress >= 1 || progress !== progress) {
          resolve();
          return;
        }
        if (progress > 0)
          put(c.frame(run, progress, motionTime(before.slide.index, now - before.since), motionTime(target, now - t0)));
        requestAnimationFrame(step);
      }
      requestAnimationFrame(step);
    });
    changing = false;
    showing(next, t0, c);
  }

  // ---- Music: the play list, one after another or one track per slide.
  const tracks = show.music.map((url) => {
    const audio = new Audio(url);
    audio.preload = "auto";
    audio.addEventListener("ended", () => {
      if (!audio.muteEnd) nextTrack();
    });
    return audio;
  });
  let musicIndex = -1;
  function nextTrack() {
    musicIndex += 1;
    if (musicIndex >= tracks.length && show.musicLoop) musicIndex = 0;
    if (musicIndex < tracks.length) {
      const track = tracks[musicIndex];
      track.currentTime = 0;
      track.play().catch(() => {});
    }
  }
  function stopMusic() {
    for (const track of tracks) {
      track.muteEnd = true;
      track.pause();
      track.muteEnd = false;
    }
  }
  function startMusic() {
    musicIndex = -1;
    if (tracks.length && !show.musicSync) nextTrack();
  }

  // ---- The player: timer, steps, title hold, end.
  let index = 0;
  let titleHold = show.titleHold;
  let timer = null;
  let timerDue = 0; // the page's time the timer fires at
  let pausedRemaining = null; // what was left of the slide's time when paused
  let paused = false;
  let ended = false;
  let changes = 0;
  let firstSlideMs = null; // since the page began to load
  const shownOrder = []; // every slide shown, in order (for tests)
  let queue = Promise.resolve();
  let tickQueued = false;

  // Actions run one at a time: a change runs to its end before the next key or tick.
  let pending = 0;
  function post(action) {
    pending += 1;
    queue = queue
      .then(action)
      .catch(problem)
      .finally(() => (pending -= 1));
  }
  function problem(error) {
    $("problemText").textContent = String(error && error.message ? error.message : error);
    $("problem").hidden = false;
  }
  // The timer runs for the slide on show: its own time from when the change into it began.
  // `ms`: what is left of the slide's time (after a pause), else all of it.
  function enableTimer(ms) {
    const seconds = slideSeconds(index);
    if (seconds > 0 && timer === null) {
      const wait = Math.min(ms === undefined ? seconds * 1000 : ms, 0x7fffffff);
      timerDue = performance.now() + wait;
      timer = setTimeout(() => {
        timer = null;
        if (!tickQueued) {
          tickQueued = true;
          post(tick);
        }
      }, wait);
    }
  }
  function stopTimer() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }
  async function showSlide(n) {
    stopTimer();
    enableTimer();
    if (titleHold && n === 0) stopTimer();
    if (show.musicSync && tracks.length) {
      stopMusic();
      nextTrack();
    }
    await change(n);
    changes += 1;
    shownOrder.push(n);
    if (firstSlideMs === null) firstSlideMs = performance.now();
    if (COUNT > 1) slideData((n + 1) % COUNT).catch(() => {});
  }
  async function tick() {
    tickQueued = false;
    if (ended) return;
    index += 1;
    if (index < COUNT) return showSlide(index);
    if (show.restart) {
      index = 0;
      return showSlide(0);
    }
    end();
  }
  // A step by key or button: the wrap at both ends, a full interval for the new slide.
  async function step(to, byKey) {
    if (ended) return;
    stopTimer();
    index = ((to % COUNT) + COUNT) % COUNT;
    await showSlide(index);
    enableTimer();
    if (byKey && titleHold && index === 0) titleHold = false;
  }
  // A step asked for by the user runs the show again at once, also while Pause stays down: a
  // change frozen by the pause finishes, then the step comes, and the new slide moves.
  function postStep(to, byKey) {
    resumeClock();
    pausedRemaining = null;
    post(() => step(to(), byKey));
  }
  function setPaused(down) {
    paused = down;
    const button = $("pause");
    button.setAttribute("aria-pressed", String(down));
    button.title = down ? "Continue" : "Pause";
    button.setAttribute("aria-label", button.title);
    // Pause freezes the show where it is (the change, the motion, what is left of the slide's
    // time); Continue goes on from there.
    if (down) {
      if (!clockPaused()) {
        pauseClock();
        // A moving slide keeps what was left of its time, so that its change out begins where
        // the frozen motion expects it; a still slide starts its whole time again on Continue.
        const moving = onShow && onShow.slide.moving;
        pausedRemaining = moving && timer !== null ? Math.max(0, timerDue - performance.now()) : null;
      }
      stopTimer();
    } else {
      const wasPaused = clockPaused();
      resumeClock();
      enableTimer(wasPaused && pausedRemaining !== null ? pausedRemaining : undefined);
      pausedRemaining = null;
      core.then(runMotion);
    }
  }
  function end() {
    ended = true;
    stopTimer();
    stopMusic();
    $("end").hidden = false;
  }
  function begin() {
    ended = false;
    index = 0;
    titleHold = show.titleHold;
    onShow = null;
    $("end").hidden = true;
    startMusic();
    post(() => showSlide(0));
  }
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  // ---- Input: keys (acting when released), bar, swipes.
  const keySteps = {
    " ": () => index + 1,
    ArrowRight: () => index + 1,
    ArrowLeft: () => index - 1,
    Home: () => 0,
    End: () => COUNT - 1,
  };
  document.addEventListener("keyup", (event) => {
    if (!$("start").hidden) {
      if (event.key === " " || event.key === "Enter") startShow();
      return;
    }
    if (event.key === "Escape") post(end);
    else if (event.key === "f" || event.key === "F") toggleFullScreen();
    else if (keySteps[event.key]) postStep(keySteps[event.key], true);
  });
  const buttons = {
    first: () => postStep(() => 0, false),
    previous: () => postStep(() => index - 1, false),
    pause: () => setPaused(!paused),
    next: () => postStep(() => index + 1, false),
    last: () => postStep(() => COUNT - 1, false),
    stop: () => post(end),
  };
  // A bar button lets go of the focus once used, so a later Space steps once, by the key alone.
  for (const [id, action] of Object.entries(buttons))
    $(id).addEventListener("click", (event) => {
      event.currentTarget.blur();
      action();
    });
  $("fullscreen").addEventListener("click", toggleFullScreen);
  $("again").addEventListener("click", begin);
  let touchStart = null;
  $("stage").addEventListener("touchstart", (event) => {
    const t = event.changedTouches[0];
    touchStart = { x: t.clientX, y: t.clientY };
  }, { passive: true });
  $("stage").addEventListener("touchend", (event) => {
    if (!touchStart) return;
    const t = event.changedTouches[0];
    const dx = t.clientX - touchStart.x, dy = t.clientY - touchStart.y;
    touchStart = null;
    if (Math.abs(dx) > 40 && Math.abs(dx) > 2 * Math.abs(dy))
      postStep(() => (dx < 0 ? index + 1 : index - 1), true);
  });

  function startShow() {
    if ($("start").hidden) return;
    $("start").hidden = true;
    begin();
  }

  // ---- For tests: one frame of any change without the clock, and the player's state.
  function base64(pixels) {
    put(pixels);
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000)
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return btoa(text);
  }
  window.velmixTest = {
    // The frame at `progress` of the change between two slides, each moving slide at its own
    // motion time (0 unless given), as base64 RGBA bytes.
    async drawFrame(fromIndex, toIndex, progress, kind, fromT = 0, toT = 0) {
      const effect = kind === undefined ? changeEffect(toIndex) : [kind, []];
      const a = await slideData(fromIndex), b = await slideData(toIndex);
      const c = await core;
      const run = c.begin(effect[0], effect[1], a, b);
      return base64(c.frame(run, progress, fromT, toT));
    },
    // A slide alone at time fraction t of its motion.
    async drawSlide(index, t) {
      const slide = await slideData(index);
      const c = await core;
      return base64(slide.moving ? c.still(slide, t) : slide.pixels);
    },
    async timeFrame(kind, rounds) {
      const a = await slideData(0), b = await slideData(COUNT > 1 ? 1 : 0);
      const c = await core;
      const run = c.begin(kind, [], a, b);
      const times = [];
      for (let r = 0; r < rounds; ++r) {
        const t0 = performance.now();
        c.frame(run, (r + 0.5) / rounds);
        times.push(performance.now() - t0);
      }
      return times;
    },
    // The slides shown so far, in order.
    shown() {
      return shownOrder.slice();
    },
    // Whether the screen holds exactly slide i's pixels.
    async onScreenIs(i) {
      const slide = await slideData(i);
      if (!slide.pixels) return false; // a moving slide's screen changes with every frame
      const want = slide.pixels;
      const have = screen.getImageData(0, 0, W, H).data;
      if (have.length !== want.length) return false;
      for (let k = 0; k < have.length; ++k) if (have[k] !== want[k]) return false;
      return true;
    },
    // Times `rounds` frames of the first moving slide, its motion from start to end; null when
    // no slide moves.
    async timeMoving(rounds) {
      const first = (show.slides || []).findIndex((s) => s.motion && s.layers);
      if (first < 0) return null;
      const slide = await slideData(first);
      const c = await core;
      const times = [];
      for (let r = 0; r < rounds; ++r) {
        const t0 = performance.now();
        c.still(slide, r / (rounds - 1));
        times.push(performance.now() - t0);
      }
      return times;
    },
    state() {
      return {
        index, titleHold, paused, ended, changes, musicIndex, firstSlideMs, pending,
        timerRunning: timer !== null,
        showTime: showNow(),
        clockPaused: clockPaused(),
        changeLog,
        playing: tracks.map((t) => !t.paused),
        started: $("start").hidden,
      };
    },
  };

  $("navbar").hidden = !show.navBar;
  $("startButton").addEventListener("click", startShow);
  // A single page's slides follow this script: the show starts once they have all been read.
  function open() {
    if (tracks.length) $("start").hidden = false;
    else begin();
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", open);
  else open();
})();
