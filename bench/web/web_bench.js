// SPDX-License-Identifier: MIT
// Figures of the browser build in Debian's headless chromium (SwiftShader),
// printed as a table: what a player downloads (raw and gzip), the time from
// loading the page to the first frame and to the menu, frame times at
// 1280x720 in free roam and parking level index 2 (the heaviest level, as the
// desktop's frame benchmark names it), and the WebAssembly heap at its peak.
// A measurement, not a test: nothing here fails on a slow machine.
//
//   node bench/web/web_bench.js [PAGE_DIR] [SECONDS]   (build/web, 10 s per run)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const b = require("../../tests/web/browser");

const pageDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const seconds = Number(process.argv[3] || 10);

function percentile(values, p) {
  const sorted = [...values].sort((x, y) => x - y);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;
}

function sizes() {
  const rows = [];
  let raw = 0, gz = 0;
  for (const name of ["index.html", "curbside.js", "curbside.wasm", "curbside.data"]) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    rows.push([name, bytes.length, packed]);
    raw += bytes.length;
    gz += packed;
  }
  rows.push(["total", raw, gz]);
  return rows;
}

const heap = (page) => page.evaluate(() =>
  typeof HEAP8 !== "undefined" ? HEAP8.buffer.byteLength : NaN);

// Frames of one run: the pass's own milliseconds (the game's work and its GL
// calls) and the time between animation frames (what the player sees,
// SwiftShader's drawing included; the frame rate is not capped).
async function frames(browser, url, script) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
  await page.evaluateOnNewDocument((text) => {
    if (text) window.curbsideScript = text;
  }, script);
  await page.goto(url, { waitUntil: "load" });
  await b.waitFor(page, "the level", (d) => d.scene === "Game" && (d.cars || []).some((c) => c.player) &&
                  !b.adShowing(d), 60);
  await b.sleep(2000);  // past the level's start
  await page.evaluate(() => {
    Module.curbsideStepTimes = [];
    window.curbsideFrameGaps = [];
    let last = performance.now();
    const tick = (now) => {
      window.curbsideFrameGaps.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await b.sleep(seconds * 1000);
  const r = await page.evaluate(() => ({ steps: Module.curbsideStepTimes,
                                         gaps: window.curbsideFrameGaps.slice(1) }));
  const quality = (await b.dump(page)).runState.Application.qualityLevel;
  const peak = await heap(page);
  await page.close();
  return { quality, peak, steps: r.steps, gaps: r.gaps };
}

async function main() {
  const server = await b.serve(pageDir);
  const chrome = await b.launch(["--disable-gpu-vsync", "--disable-frame-rate-limit"]);
  try {
    console.log("download           raw bytes   gzip bytes");
    for (const [name, raw, gz] of sizes())
      console.log(`${name.padEnd(16)} ${String(raw).padStart(11)}  ${String(gz).padStart(11)}`);

    // With the launch's app-open ad (it holds the game up to its 5 s display
    // time, nobody closing it) and without ads.
    let peak = 0;
    for (const [name, query] of [["with ads", ""], ["ads off", "?ads=off"]]) {
      const page = await chrome.browser.newPage();
      await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
      await page.goto(server.url + query, { waitUntil: "load" });
      await page.waitForFunction(() => typeof Module !== "undefined" && Module.firstFrameAt,
                                 { timeout: 60000, polling: 10 });
      const first = await page.evaluate(() => Module.firstFrameAt);
      await b.waitFor(page, "the menu", (d) => d.scene === "MainMenu", 60);
      const menu = await page.evaluate(() => performance.now());
      console.log(`\n${name}: page load -> first frame ${(first / 1000).toFixed(2)} s, ` +
                  `-> menu ${(menu / 1000).toFixed(2)} s (from the navigation's start)`);
      peak = Math.max(peak, await heap(page));
      await page.close();
    }

    const runs = [
      ["free roam", null],
      ["parking level 2", "set run GameConstants gameMode Parking\n" +
                          "set run GameConstants currentParkingLevel 2\nload Game\nwait 3600\n"],
    ];
    console.log(`\n1280x720, ${seconds} s each       quality  pass median  pass p99  ` +
                "frame median  frame p99  frames");
    for (const [name, script] of runs) {
      const url = script ? server.url : `${server.url}?scene=Game`;
      const r = await frames(chrome.browser, url, script);
      peak = Math.max(peak, r.peak);
      console.log(`${name.padEnd(26)} ${String(r.quality).padStart(7)}  ` +
                  `${percentile(r.steps, 0.5).toFixed(2).padStart(8)} ms ` +
                  `${percentile(r.steps, 0.99).toFixed(2).padStart(6)} ms ` +
                  `${percentile(r.gaps, 0.5).toFixed(2).padStart(9)} ms ` +
                  `${percentile(r.gaps, 0.99).toFixed(2).padStart(7)} ms  ${r.gaps.length}`);
    }
    console.log(`\nwasm heap at its peak: ${(peak / 1048576).toFixed(1)} MB`);
  } finally {
    await chrome.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(`web benchmark failed: ${e.message}`);
  process.exit(1);
});
