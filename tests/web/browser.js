// SPDX-License-Identifier: MIT
// The pieces the browser test and the web benchmark share: a static server for
// build/web, Debian's chromium started headless with WebGL 2 on SwiftShader,
// the game's state dump read through the page, touches through the DevTools
// protocol, and the pixels of a screenshot.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                 ".data": "application/octet-stream" };

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, close, bytes }.
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                         "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((r) => server.close(r)),
  })));
}

function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error("chromium is not on PATH (apt-get install chromium)");
}

async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "curbside-chromium-"));
  const args = ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${profile}`, ...extraArgs];
  // Chromium refuses its sandbox to root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                                           userDataDir: profile });
  return { browser, profile, close: async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  } };
}

// The game in a page at a screen size, with touch on; resolves once the page
// has loaded (the game may still be starting). `beforeLoad(page)` runs first.
async function openGame(browser, url, width, height, log, beforeLoad) {
  const page = await browser.newPage();
  if (beforeLoad) await beforeLoad(page);
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true });
  page.on("console", (m) => log && log(`console: ${m.text()}`));
  page.on("pageerror", (e) => { page.lastError = e.message; if (log) log(`page error: ${e.message}`); });
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function dump(page) {
  const text = await page.evaluate(() =>
    typeof Module !== "undefined" && Module.calledRun && Module._curbside_state_dump
      ? UTF8ToString(Module._curbside_state_dump()) : "{}");
  return JSON.parse(text);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `test(dump)` holds; fails after `seconds` with `what`.
async function waitFor(page, what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last = {};
  while (Date.now() < end) {
    if (page.lastError) throw new Error(`the page failed: ${page.lastError}`);
    last = await dump(page);
    if (last.scene && test(last)) return last;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what} (scene ${last.scene}, frame ${last.frame})`);
}

// Waits until IndexedDB holds the saves as they are in play (the database
// and its write-ahead log): the copy after the last commit has run.
async function savesCopied(page) {
  const end = Date.now() + 10000;
  let behind = [];
  while (Date.now() < end) {
    behind = await page.evaluate(() => new Promise((resolve) => {
      const local = {};
      for (const name of FS.readdir("/save")) {
        const stat = FS.stat(`/save/${name}`);
        // The game's log in the same folder changes between saves.
        if (FS.isFile(stat.mode) && name.startsWith("prefs.db"))
          local[`/save/${name}`] = stat.mtime.getTime();
      }
      const open = indexedDB.open("/save");
      open.onerror = () => resolve(["IndexedDB"]);
      open.onsuccess = () => {
        const stored = {};
        const cursor = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (at) {
            stored[at.key] = at.value.timestamp.getTime();
            at.continue();
            return;
          }
          open.result.close();
          resolve(Object.keys(local).filter((file) => stored[file] !== local[file]));
        };
        cursor.onerror = () => { open.result.close(); resolve(["IndexedDB"]); };
      };
    }));
    if (behind.length === 0) return;
    await sleep(100);
  }
  throw new Error(`the saves did not reach IndexedDB within 10 s (${JSON.stringify(behind)})`);
}

// Screen pixels from the bottom-left (the dump's) to the page's CSS pixels.
function centre(rect, height) {
  return { x: rect[0] + rect[2] / 2, y: height - (rect[1] + rect[3] / 2) };
}

// Fingers on the screen by name, sent as the DevTools protocol's touch events:
// every event lists all the fingers that are down.
class Touch {
  constructor(page, height) {
    this.page = page;
    this.height = height;
    this.fingers = new Map();
    this.nextId = 1;
    this.client = null;
  }
  async send(type) {
    if (!this.client) this.client = await this.page.target().createCDPSession();
    const touchPoints = [...this.fingers.values()].map((f) => ({ x: f.x, y: f.y, id: f.id }));
    await this.client.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async down(name, point) {
    this.fingers.set(name, { ...point, id: this.nextId++ });
    await this.send("touchStart");
  }
  async up(name) {
    if (!this.fingers.delete(name)) return;
    await this.send("touchEnd");
  }
  async tap(point) {
    await this.down("tap", point);
    await sleep(60);
    await this.up("tap");
  }
  async downOn(name, element) { await this.down(name, centre(element.rect, this.height)); }
}

function element(d, pathName) {
  return (d.uiElements || []).find((e) => e.path === pathName);
}
// The one active, interactable button bound to COMPONENT.OPERATION [ARGUMENT].
function bound(d, component, operation, argument) {
  const found = (d.uiElements || []).filter((e) => e.interactable && (e.bindings || []).some((b) =>
    b.component === component && b.operation === operation &&
    (argument === undefined || b.argument === argument)));
  return found.length === 1 ? found[0] : null;
}
function text(d, pathName) {
  const t = (d.texts || []).find((e) => e.path === pathName);
  return t ? t.text : undefined;
}
const adShowing = (d) => d.ads && d.ads.showing !== null && d.ads.showing !== undefined;

// ---- pixels of a screenshot (PNG, 8-bit RGB or RGBA, as chromium writes them)

function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("ascii", at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8) throw new Error("only 8-bit PNGs");
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error(`PNG colour type ${data[9]}`);
    } else if (type === "IDAT") {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 3 + k] = line[x * channels + k];
    line.copy(prev);
  }
  return { width, height, rgb: out };
}

// What a region of the picture holds: distinct colours (coarsely) and the
// spread of brightness. The rect is the dump's, from the bottom-left.
function region(picture, rect) {
  const [rx, ry, rw, rh] = rect.map(Math.round);
  const top = picture.height - (ry + rh);
  const colours = new Set();
  let lo = 255, hi = 0;
  for (let y = Math.max(0, top); y < Math.min(picture.height, top + rh); ++y)
    for (let x = Math.max(0, rx); x < Math.min(picture.width, rx + rw); ++x) {
      const i = (y * picture.width + x) * 3;
      const r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      const l = (r * 3 + g * 6 + b) / 10;
      lo = Math.min(lo, l);
      hi = Math.max(hi, l);
    }
  return { colours: colours.size, contrast: hi - lo };
}

module.exports = { serve, launch, openGame, dump, waitFor, savesCopied, sleep, Touch, element,
                   bound, text, adShowing, decodePng, region, centre };
