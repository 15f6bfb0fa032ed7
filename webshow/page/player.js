// The web show's player: plays window.velmixShow as the desktop player does. Slides arrive as
// scripts that call velmixSlide(index, dataUrl) (data URLs keep the canvas readable when the page
// is opened from disk); the changes are drawn by the effects' WebAssembly module.
"use strict";
(function () {
  const show = window.velmixShow;
  const W = show.width, H = show.height, COUNT = show.slideCount;
  const $ = (id) => document.getElementById(id);

  // ---- Slide pictures: loaded on demand, a few decoded ones kept.
  const slideUrls = new Map();
  const slideWaiters = new Map();
  window.velmixSlide = function (index, url) {
    slideUrls.set(index, url);
    const resolve = slideWaiters.get(index);
    if (resolve) {
      slideWaiters.delete(index);
      resolve(url);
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
  const decoded = new Map(); // index -> Promise of RGBA bytes, the latest few
  const scratch = document.createElement("canvas");
  scratch.width = W;
  scratch.height = H;
  const scratchContext = scratch.getContext("2d", { willReadFrequently: true });
  function slidePixels(index) {
    if (decoded.has(index)) {
      const hit = decoded.get(index);
      decoded.delete(index);
      decoded.set(index, hit);
      return hit;
    }
    const pixels = slideUrl(index).then(async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      scratchContext.drawImage(image, 0, 0, W, H);
      return scratchContext.getImageData(0, 0, W, H).data;
    });
    decoded.set(index, pixels);
    while (decoded.size > 4) decoded.delete(decoded.keys().next().value);
    pixels.catch(() => decoded.delete(index));
    return pixels;
  }

  // ---- The effects module: three pictures in its memory, one effect object per kind.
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
    const bytesAt = (ptr) => new Uint8ClampedArray(x.memory.buffer, ptr, size);
    return {
      // Loads both ends and starts a run of the effect.
      begin(kind, values, a, b) {
        const effect = effectOf(kind, values);
        bytesAt(from).set(a);
        bytesAt(to).set(b);
        x.toNativeOrder(from, W * H);
        x.toNativeOrder(to, W * H);
        x.startEffect(effect);
        return effect;
      },
      frame(effect, progress) {
        x.renderFrame(effect, from, to, out, W, H, progress);
        return bytesAt(out);
      },
    };
  })();

  // ---- The screen.
  const canvas = $("screen");
  canvas.width = W;
  canvas.height = H;
  const screen = canvas.getContext("2d");
  let shownPixels = null;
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

  async function change(target) {
    const next = await slidePixels(target);
    const effect = shownPixels && !document.hidden ? changeEffect(target) : null;
    changeLog.push({ index: target, kind: effect ? effect[0] : -1, ms: effect ? effect[2] : 0, at: performance.now() });
    if (changeLog.length > 100) changeLog.shift();
    if (!effect) {
      put(next);
      shownPixels = next;
      return;
    }
    const c = await core;
    const run = c.begin(effect[0], effect[1], shownPixels, next);
    const ms = effect[2];
    await new Promise((resolve) => {
      const t0 = performance.now();
      function step(now) {
        const progress = (now - t0) / ms;
        if (progress >= 1 || progress !== progress) {
          put(next);
          resolve();
          return;
        }
        if (progress > 0) put(c.frame(run, progress));
        requestAnimationFrame(step);
      }
      requestAnimationFrame(step);
    });
    shownPixels = next;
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
  let paused = false;
  let ended = false;
  let changes = 0;
  let firstSlideMs = null; // since the page began to load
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
  function enableTimer() {
    const seconds = slideSeconds(index);
    if (seconds > 0 && timer === null)
      timer = setTimeout(() => {
        timer = null;
        if (!tickQueued) {
          tickQueued = true;
          post(tick);
        }
      }, Math.min(seconds * 1000, 0x7fffffff));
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
    if (firstSlideMs === null) firstSlideMs = performance.now();
    if (COUNT > 1) slidePixels((n + 1) % COUNT).catch(() => {});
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
  function setPaused(down) {
    paused = down;
    const button = $("pause");
    button.setAttribute("aria-pressed", String(down));
    button.title = down ? "Continue" : "Pause";
    button.setAttribute("aria-label", button.title);
    if (down) stopTimer();
    else enableTimer();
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
    shownPixels = null;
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
    else if (keySteps[event.key]) post(() => step(keySteps[event.key](), true));
  });
  const buttons = {
    first: () => post(() => step(0, false)),
    previous: () => post(() => step(index - 1, false)),
    pause: () => setPaused(!paused),
    next: () => post(() => step(index + 1, false)),
    last: () => post(() => step(COUNT - 1, false)),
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
      post(() => step(dx < 0 ? index + 1 : index - 1, true));
  });

  function startShow() {
    if ($("start").hidden) return;
    $("start").hidden = true;
    begin();
  }

  // ---- For tests: one frame of any change without the clock, and the player's state.
  window.velmixTest = {
    async drawFrame(fromIndex, toIndex, progress, kind) {
      const effect = kind === undefined ? changeEffect(toIndex) : [kind, []];
      const a = await slidePixels(fromIndex), b = await slidePixels(toIndex);
      const c = await core;
      const run = c.begin(effect[0], effect[1], a, b);
      const pixels = c.frame(run, progress);
      put(pixels);
      let text = "";
      for (let i = 0; i < pixels.length; i += 0x8000)
        text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
      return btoa(text);
    },
    async timeFrame(kind, rounds) {
      const a = await slidePixels(0), b = await slidePixels(COUNT > 1 ? 1 : 0);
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
    state() {
      return {
        index, titleHold, paused, ended, changes, musicIndex, firstSlideMs, pending,
        timerRunning: timer !== null,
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
