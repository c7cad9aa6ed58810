// SPDX-License-Identifier: MIT
// What the browser does around the game, in Debian's chromium, headless:
//  - a tab left during play and returned to: the frames and the sound stop
//    while it is hidden, a held key is let go, and the return is the app's
//    resume (an app-open ad shows);
//  - saves the browser refuses to keep (IndexedDB failing, a full quota)
//    and a damaged saved file: one log line each, the game plays on, the values of the
//    visit stay in play;
//  - a game controller through the browser's gamepad API drives the car.
//
//   node tests/web/page_test.js [PAGE_DIR]      (PAGE_DIR: build/web)
"use strict";
const path = require("path");
const fs = require("fs");
const b = require("./browser");

const pageDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const log = process.env.CURBSIDE_WEB_LOG ? (line) => console.log(line) : null;

function check(ok, what) {
  if (!ok) throw new Error(what);
}

const player = (d) => (d.cars || []).find((c) => c.player);
const audioState = (page) => page.evaluate(() =>
  Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");

// Play from the start of a level, once no full-screen ad covers it.
async function openLevel(browser, url, before) {
  const page = await b.openGame(browser, `${url}?scene=Game`, 1280, 720, log, before);
  await b.waitFor(page, "play", (d) => d.scene === "Game" && !b.adShowing(d) && player(d) &&
                  d.playTime > 1, 40);
  return page;
}

// ---- a tab left and returned to. The ads run without their frequency cap,
// so an app-open ad is there to show on the return.
async function leaveTheTab(browser, url) {
  const config = JSON.stringify({ seed: 3, initSeconds: 0.1, displaySeconds: 1, rewardSeconds: 1,
                                  frequencyCapSeconds: 0, default: { fill: 1, latency: [0.1, 0.2] } });
  const page = await openLevel(browser, url, (p) =>
    p.evaluateOnNewDocument((text) => { window.curbsideAds = text; }, config));
  await b.waitFor(page, "an app-open ad loaded", (d) => !b.adShowing(d) &&
                  d.ads.loaded.some((a) => a.startsWith("AppOpen")), 10);
  await page.keyboard.down("ArrowUp");
  await b.waitFor(page, "the car to move", (d) => player(d).speed > 5, 10);

  const other = await browser.newPage();  // the player goes to another tab
  await other.bringToFront();
  await b.sleep(200);
  const away = await b.dump(page);
  check(await page.evaluate(() => document.hidden), "the page is not hidden behind another tab");
  await b.sleep(1000);
  const later = await b.dump(page);
  check(later.frame === away.frame && later.playTime === away.playTime,
        `the game ran while hidden: frame ${away.frame} -> ${later.frame}`);
  check(await audioState(page) !== "running", "the sound plays on while the page is hidden");
  const showsBefore = away.ads.calls.filter((c) => c.startsWith("Show AppOpen")).length;
  await page.keyboard.up("ArrowUp");  // let go on the other tab: the game never hears it
  await page.bringToFront();
  await other.close();

  const back = await b.waitFor(page, "the app-open ad on the return", (d) =>
    d.ads.calls.filter((c) => c.startsWith("Show AppOpen")).length > showsBefore, 10);
  check(back.frame > later.frame, "no frames after the return");
  // The key held when the tab was left counts as let go: the car coasts.
  const played = await b.waitFor(page, "play after the ad", (d) => !b.adShowing(d), 15);
  const speed = player(played).speed;
  await b.sleep(1000);
  const coasting = player(await b.dump(page)).speed;
  check(coasting < speed + 0.5, `the key held on leaving still drives: ${speed.toFixed(1)} -> ` +
        `${coasting.toFixed(1)} km/h`);
  console.log(`hidden tab: frames stopped at ${away.frame}, the return showed an app-open ad, ` +
              `the car coasts (${speed.toFixed(1)} -> ${coasting.toFixed(1)} km/h)`);
  await page.close();
}

// ---- saves.
const storeLines = (d) => d.log.filter((l) => /Saves |Preference store|storage/.test(l));

// A rewarded video from the menu: its 700 come on top of the cash.
async function earnReward(page) {
  const touch = new b.Touch(page, 720);
  const tap = async (operation, argument) => {
    const d = await b.waitFor(page, `MainMenuScript.${operation} on screen`, (s) =>
      !b.adShowing(s) && b.bound(s, "MainMenuScript", operation, argument), 20);
    await touch.tap(b.centre(b.bound(d, "MainMenuScript", operation, argument).rect, 720));
  };
  const menu = await b.waitFor(page, "the menu", (d) => d.scene === "MainMenu" &&
                               !b.adShowing(d) && Number.isInteger(d.savedKeys.Cash) &&
                               d.ads.loaded.some((a) => a.startsWith("Rewarded")), 40);
  const cash = menu.savedKeys.Cash;
  await tap("GetFreeCahs_Dialoge", true);
  await tap("WatchVideo");
  const paid = await b.waitFor(page, "the reward", (d) => d.savedKeys.Cash === cash + 700, 20);
  return { before: cash, after: paid.savedKeys.Cash, dump: paid };
}

async function refusedStorage(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await b.openGame(context, url, 1280, 720, log, (p) => p.evaluateOnNewDocument(() => {
      indexedDB.open = () => { throw new DOMException("storage refused", "SecurityError"); };
    }));
    const reward = await earnReward(page);
    await b.sleep(500);  // a copy to the storage would fail by now
    const d = await b.dump(page);
    const lines = storeLines(d);
    check(lines.length === 1 && /visit only/.test(lines[0]),
          `refused storage: expected one line, got ${JSON.stringify(lines)}`);
    check(d.savedKeys.Cash === reward.after, `the reward went from play: cash ${d.savedKeys.Cash}`);
    console.log(`refused storage: "${lines[0]}"; cash ${reward.before} -> ${reward.after} kept in play`);
    await page.close();
  } finally {
    await context.close();
  }
}

// A full quota while the saves are copied: one line, the values stay in
// play, and once there is room again the next save copies them all.
async function fullQuota(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await b.openGame(context, url, 1280, 720, log, (p) => p.evaluateOnNewDocument(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.quotaFull) throw new DOMException("the quota is full", "QuotaExceededError");
        return put.apply(this, args);
      };
    }));
    await b.waitFor(page, "the menu", (d) => d.scene === "MainMenu", 40);
    await page.evaluate(() => { window.quotaFull = true; });
    const first = await earnReward(page);
    await b.sleep(500);  // the copy has failed by now
    const full = storeLines(await b.dump(page));
    check(full.length === 1 && /could not be copied/.test(full[0]),
          `a full quota: expected one line, got ${JSON.stringify(full)}`);
    await page.evaluate(() => { window.quotaFull = false; });
    const second = await earnReward(page);
    await b.savesCopied(page);
    const room = storeLines(await b.dump(page));
    check(room.length === 2 && /again/.test(room[1]), `room again: ${JSON.stringify(room)}`);
    await page.reload({ waitUntil: "load" });
    const kept = await b.waitFor(page, "the menu after a reload", (d) => d.scene === "MainMenu" &&
                                 Number.isInteger(d.savedKeys.Cash), 40);
    check(kept.savedKeys.Cash === second.after,
          `after a full quota the cash is ${kept.savedKeys.Cash}, not ${second.after}`);
    console.log(`full quota: "${full[0]}"; cash ${first.before} -> ${second.after} kept after it`);
    await page.close();
  } finally {
    await context.close();
  }
}

// The stored copy of the saves overwritten with bytes that are no database.
async function damageStoredSaves(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/save");
    open.onerror = () => reject(new Error(`IndexedDB: ${open.error}`));
    open.onsuccess = () => {
      const store = open.result.transaction(["FILE_DATA"], "readwrite").objectStore("FILE_DATA");
      const get = store.get("/save/prefs.db");
      get.onsuccess = () => {
        const entry = get.result;
        if (!entry) { reject(new Error("no prefs.db in the browser's storage")); return; }
        entry.contents = new TextEncoder().encode("not a database ".repeat(300));
        entry.timestamp = new Date();
        const put = store.put(entry, "/save/prefs.db");
        put.onsuccess = () => { open.result.close(); resolve(); };
        put.onerror = () => reject(new Error(`IndexedDB: ${put.error}`));
      };
    };
  }));
}

async function damagedSaves(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await b.openGame(context, url, 1280, 720, log);
    const reward = await earnReward(page);
    await b.savesCopied(page);
    // The game is stopped first (a page of the same site that is no game):
    // it would copy its own saves back.
    await page.goto(`${url}curbside.js`);
    await damageStoredSaves(page);
    await page.goto(url, { waitUntil: "load" });
    const d = await b.waitFor(page, "the menu after the damage", (s) => s.scene === "MainMenu", 40);
    const lines = storeLines(d);
    check(lines.length === 1 && /damaged/.test(lines[0]),
          `damaged saves: expected one line, got ${JSON.stringify(lines)}`);
    check(d.savedKeys.Cash !== reward.after, `the damaged saves still read: cash ${d.savedKeys.Cash}`);
    // The fresh store is the one kept from now on.
    const again = await earnReward(page);
    await b.savesCopied(page);
    await page.reload({ waitUntil: "load" });
    const kept = await b.waitFor(page, "the menu after a reload", (s) => s.scene === "MainMenu", 40);
    check(storeLines(kept).length === 0, `the fresh saves: ${JSON.stringify(storeLines(kept))}`);
    check(kept.savedKeys.Cash === again.after,
          `after the damage the reward was not kept: ${kept.savedKeys.Cash}, not ${again.after}`);
    console.log(`damaged saves: "${lines[0]}"; the fresh saves keep ${again.after} cash`);
    await page.close();
  } finally {
    await context.close();
  }
}

// ---- a game controller: the browser's gamepad API faked before the page
// loads, plugged in during play. SDL reads the standard mapping, where the
// right trigger is button 7 (the desktop's throttle).
function fakeGamepad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                timestamp: performance.now(), axes: [0, 0, 0, 0], buttons };
  let plugged = false;
  navigator.getGamepads = () => (plugged ? [pad] : []);
  window.curbsidePad = {
    plug() {
      plugged = true;
      const e = new Event("gamepadconnected");
      Object.defineProperty(e, "gamepad", { value: pad });
      window.dispatchEvent(e);
    },
    press(button, down) {
      Object.assign(pad.buttons[button], { pressed: down, touched: down, value: down ? 1 : 0 });
      pad.timestamp = performance.now();
    },
  };
}

async function gamepad(browser, url) {
  const page = await openLevel(browser, url, (p) => p.evaluateOnNewDocument(fakeGamepad));
  await page.evaluate(() => window.curbsidePad.plug());
  await b.sleep(500);
  const still = player(await b.dump(page)).speed;
  check(Math.abs(still) < 1, `the car moves with the controller idle: ${still.toFixed(1)} km/h`);
  await page.evaluate(() => window.curbsidePad.press(7, true));
  await b.sleep(1500);
  const driven = player(await b.dump(page)).speed;
  await page.evaluate(() => window.curbsidePad.press(7, false));
  check(driven > 10, `the right trigger does not drive: ${driven.toFixed(1)} km/h after 1.5 s`);
  console.log(`game controller: ${driven.toFixed(1)} km/h after 1.5 s of the right trigger`);
  await page.close();
}

async function main() {
  check(fs.existsSync(path.join(pageDir, "curbside.wasm")), `no page in ${pageDir}: run tools/web.sh`);
  const server = await b.serve(pageDir);
  const chrome = await b.launch();
  try {
    await leaveTheTab(chrome.browser, server.url);
    await refusedStorage(chrome.browser, server.url);
    await fullQuota(chrome.browser, server.url);
    await damagedSaves(chrome.browser, server.url);
    await gamepad(chrome.browser, server.url);
  } finally {
    await chrome.close();
    await server.close();
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(`web page test failed: ${e.message}`);
  process.exit(1);
});
