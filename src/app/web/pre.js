// SPDX-License-Identifier: MIT
// The page's side of the browser build, run before the program starts: the
// command line, the saves' file system kept in IndexedDB, download progress,
// the first touch (full screen, landscape, sound), the motion sensor, and the
// page being hidden. The game itself knows nothing of the page; what it gets
// from here comes through the backends of the platform layer.
(function () {
  "use strict";
  var SAVE_DIR = "/save";
  var loading = document.getElementById("loading");

  // ---- command line: the page's size, the saves' folder, the packed assets;
  // a few query parameters for trying things (?scene=Game, ?ads=off).
  var args = ["--data-dir", SAVE_DIR, "--assets", "/assets",
              "--window", Math.max(64, innerWidth) + "x" + Math.max(64, innerHeight)];
  var query = new URLSearchParams(location.search);
  ["scene", "ads", "seconds", "frames", "script"].forEach(function (name) {
    if (query.has(name)) args.push("--" + name, query.get(name));
  });
  // A page that drives the game (the web benchmark, the browser test) may
  // hand it a script and the ad network's settings.
  var script = typeof window.curbsideScript === "string" ? window.curbsideScript : null;
  if (script !== null) args.push("--script", "/page.script");
  var ads = typeof window.curbsideAds === "string" ? window.curbsideAds : null;
  if (ads !== null && !query.has("ads")) args.push("--ads", "/page-ads.json");
  Module.arguments = args;

  // ---- download progress: emscripten reports "Downloading data... (got/total)".
  Module.setStatus = function (text) {
    if (!loading) return;
    var status = loading.querySelector(".status");
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m) {
      var got = +m[1], total = +m[2];
      loading.querySelector(".fill").style.width = (100 * got / total).toFixed(1) + "%";
      status.textContent = "Loading… " + (got / 1048576).toFixed(1) + " of " +
                           (total / 1048576).toFixed(1) + " MB";
    } else if (text) {
      status.textContent = text;
    }
  };
  Module.onAbort = function (what) {
    if (!loading) return;
    loading.classList.remove("done");
    loading.classList.add("failed");
    loading.querySelector(".status").textContent = "The game stopped: " + what;
  };
  // The loading cover goes with the first frame the game draws.
  Module.curbsideFirstFrame = function () {
    if (loading) loading.classList.add("done");
    Module.firstFrameAt = performance.now();
  };

  // ---- saves: SQLite's files live in memory and are copied to IndexedDB
  // after each commit. Read back before the program starts, so the store
  // opens on what the last visit saved. Saves that could not be read are
  // never copied over: this visit's fresh ones would replace them.
  var unread = false;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.SDL_VIDEODRIVER = "emscripten";
    if (script !== null) FS.writeFile("/page.script", script);
    if (ads !== null) FS.writeFile("/page-ads.json", ads);
    FS.mkdir(SAVE_DIR);
    try {
      FS.mount(IDBFS, {}, SAVE_DIR);
    } catch (e) {
      // No IndexedDB (some private modes): saves last this visit only.
      ENV.CURBSIDE_STORE_PROBLEM = "the browser has no storage for this page (" + e + ")";
      return;
    }
    addRunDependency("curbside-saves");
    FS.syncfs(true, function (err) {
      if (err) {
        unread = true;
        ENV.CURBSIDE_STORE_PROBLEM = "the browser's storage could not be read (" + err + ")";
      }
      removeRunDependency("curbside-saves");
    });
  });

  // One copy to IndexedDB at a time; a commit during one gets another after it.
  var syncing = false, again = false;
  Module.curbsideSyncSaves = function () {
    if (unread) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && Module._curbside_store_sync_failed) {
        var text = String(err && (err.message || err.name || err.errno) || err);
        var bytes = lengthBytesUTF8(text) + 1, at = _malloc(bytes);
        stringToUTF8(text, at, bytes);
        Module._curbside_store_sync_failed(at);
        _free(at);
      } else if (!err && Module._curbside_store_sync_done) {
        Module._curbside_store_sync_done();
      }
      if (again) { again = false; Module.curbsideSyncSaves(); }
    });
  };

  // ---- the first touch or click: full screen, landscape, sound, tilt.
  function audioContexts() {
    var list = [];
    if (Module.SDL2 && Module.SDL2.audioContext) list.push(Module.SDL2.audioContext);
    return list;
  }
  var gestured = false;
  function firstGesture() {
    if (gestured) return;
    gestured = true;
    var root = document.documentElement;
    var full = root.requestFullscreen || root.webkitRequestFullscreen;
    if (full && !document.fullscreenElement) {
      try {
        var entered = full.call(root, { navigationUI: "hide" });
        if (entered && entered.then) entered.then(lockLandscape, function () {});
      } catch (e) { /* not allowed here: the page plays as it is */ }
    }
    audioContexts().forEach(function (c) { if (c.state !== "running") c.resume(); });
    // iOS asks before it hands out motion data, and only inside a gesture.
    if (window.DeviceMotionEvent && DeviceMotionEvent.requestPermission) {
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer === "granted") listenToMotion();
      }, function () {});
    }
  }
  function lockLandscape() {
    if (screen.orientation && screen.orientation.lock)
      screen.orientation.lock("landscape").catch(function () {});
  }
  ["touchstart", "pointerdown", "keydown"].forEach(function (type) {
    window.addEventListener(type, firstGesture, { capture: true, passive: true });
  });
  // A touch that lands while the sound is still asleep wakes it (the first
  // attempt can come before SDL has made its context).
  window.addEventListener("touchend", function () {
    audioContexts().forEach(function (c) { if (c.state === "suspended") c.resume(); });
  }, { capture: true, passive: true });

  // ---- tilt: the device's acceleration with gravity, in m/s^2 in its own
  // upright frame, as SDL reports a phone's accelerometer.
  var motionOn = false;
  function listenToMotion() {
    if (motionOn) return;
    motionOn = true;
    window.addEventListener("devicemotion", function (e) {
      var a = e.accelerationIncludingGravity;
      if (!a || a.x === null || !Module._curbside_motion) return;
      // Held the other way round (landscape with the top to the right),
      // the screen's axes point the other way.
      var angle = screen.orientation ? screen.orientation.angle : (window.orientation || 90);
      var flip = (angle === 270 || angle === -90) ? -1 : 1;
      Module._curbside_motion(flip * a.x, flip * a.y, a.z);
    });
  }
  if (!(window.DeviceMotionEvent && DeviceMotionEvent.requestPermission)) listenToMotion();

  // ---- a hidden page is the app in the background: the frames stop (the
  // browser stops animation frames) and the sound is put to sleep here. The
  // game hears of it from SDL's own visibility handler, as the window hidden
  // and shown again: the app's pause and resume.
  function hidden(isHidden) {
    audioContexts().forEach(function (c) {
      if (isHidden && c.state === "running") c.suspend();
      if (!isHidden && c.state === "suspended" && gestured) c.resume();
    });
  }
  document.addEventListener("visibilitychange", function () { hidden(document.hidden); });
  window.addEventListener("pagehide", function () { hidden(true); });
  window.addEventListener("pageshow", function (e) { if (e.persisted) hidden(false); });
})();
