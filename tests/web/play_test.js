// SPDX-License-Identifier: MIT
// The browser build played in Debian's chromium, headless, by touch: from the
// menu into parking level 1, driven into its bay with the on-screen pedals,
// the reward in the HUD; after a reload the cash and the unlocked level are
// still there (SQLite over IndexedDB). Screenshots of the menu, the garage and
// the level at 1280x720 and 2400x1080 must show their panels and texts drawn.
// The up arrow drives; a tilt run steers the car through the protocol's
// accelerometer override.
//
//   node tests/web/play_test.js [PAGE_DIR]      (PAGE_DIR: build/web)
"use strict";
const path = require("path");
const fs = require("fs");
const b = require("./browser");

const pageDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const shots = path.join(pageDir, "..", "web-test");
const log = process.env.CURBSIDE_WEB_LOG ? (line) => console.log(line) : null;

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// A picture whose panel box is drawn (more than one colour) and whose texts
// have letters (dark and light pixels together).
function checkPicture(file, picture, d, box, texts) {
  const whole = b.region(picture, [0, 0, picture.width, picture.height]);
  check(whole.colours > 50, `${file}: the picture is nearly blank (${whole.colours} colours)`);
  const el = b.element(d, box);
  check(el, `${file}: ${box} is not on screen`);
  const [x, y, w, h] = el.rect;
  check(x >= 0 && y >= 0 && x + w <= picture.width + 1 && y + h <= picture.height + 1,
        `${file}: ${box} reaches off the screen (${el.rect})`);
  check(b.region(picture, el.rect).colours > 1, `${file}: ${box} is not drawn`);
  for (const t of texts) {
    const te = b.element(d, t);
    check(te, `${file}: the text ${t} is not on screen`);
    const r = b.region(picture, te.rect);
    check(r.contrast > 60, `${file}: the text ${t} has no letters drawn (contrast ${r.contrast})`);
  }
}

async function screenshot(page, name, d, box, texts) {
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  checkPicture(name, b.decodePng(fs.readFileSync(file)), d, box, texts);
}

// Waits out a full-screen ad (the simulated network closes an unattended
// one after its display time).
async function noAd(page) {
  return b.waitFor(page, "the full-screen ad to close", (d) => !b.adShowing(d), 15);
}

async function tapBound(page, touch, component, operation, argument) {
  const d = await b.waitFor(page, `${component}.${operation} on screen`,
                            (s) => !b.adShowing(s) && b.bound(s, component, operation, argument));
  await touch.tap(b.centre(b.bound(d, component, operation, argument).rect, touch.height));
}

async function toMenu(page) {
  await b.waitFor(page, "the menu", (d) => d.scene === "MainMenu" &&
                  (d.uiObjects || []).includes("/Canvas/MainPanel/Play"), 30);
  return noAd(page);
}

async function toLevelOne(page, touch, size) {
  await tapBound(page, touch, "MainMenuScript", "OpenModes");
  await tapBound(page, touch, "MainMenuScript", "ParkingMode");
  await tapBound(page, touch, "MainMenuScript", "SelectLevel", 0);
  const garage = await b.waitFor(page, "the garage", (d) => !b.adShowing(d) &&
                                 b.element(d, "/Canvas/Garage/Info"), 20);
  await b.sleep(300);
  await screenshot(page, `garage_${size}`, garage, "/Canvas/Garage/Info",
                   ["/Canvas/Garage/Info/CarName"]);
  await tapBound(page, touch, "MainMenuScript", "FreeRaom");
  return b.waitFor(page, "parking level 1", (d) => d.scene === "Game" &&
                   b.element(d, "/Canvas/Hud/Driving/Buttons/Throttle") && !b.adShowing(d), 30);
}

const player = (d) => (d.cars || []).find((c) => c.player);

// Into the bay by the pedals alone: the bay lies straight ahead along +z.
async function park(page, touch) {
  const kBayZ = -27.8;
  let pedal = null;
  const press = async (name, d) => {
    if (pedal === name) return;
    if (pedal) await touch.up(pedal);
    pedal = name;
    if (name) await touch.downOn(name, b.element(d, `/Canvas/Hud/Driving/Buttons/${name}`));
  };
  const end = Date.now() + 60000;
  for (;;) {
    check(Date.now() < end, "the car did not park within a minute");
    const d = await b.dump(page);
    if ((d.uiObjects || []).includes("/Canvas/Hud/Complete/Box/Title")) break;
    const car = player(d);
    if (!car) { await b.sleep(50); continue; }
    const gap = kBayZ - car.position[2];
    const wanted = Math.max(-8, Math.min(30, gap * 2));
    if (car.speed < wanted - 2) await press(wanted >= 0 || car.speed > 0.5 ? "Throttle" : "Brake", d);
    else if (car.speed > wanted + 2) await press(car.speed > 0 ? "Brake" : "Throttle", d);
    else await press(null, d);
    await b.sleep(30);
  }
  await press(null);
  return b.waitFor(page, "the completion screen", (d) => !b.adShowing(d) &&
                   b.element(d, "/Canvas/Hud/Complete/Box"), 20);
}

// How far the heading turns, in degrees, in 2.5 s on the gas with the phone tilted.
async function tiltedDrive(page, touch, client, sideways) {
  await client.send("Emulation.setSensorOverrideReadings",
                    { type: "accelerometer", reading: { xyz: { x: 0, y: sideways, z: 8.5 } } });
  await b.sleep(300);  // the browser hands the new reading on at its next sensor event
  const start = player(await b.dump(page)).rotation[1];
  const d = await b.dump(page);
  const gas = b.element(d, "/Canvas/Hud/Driving/Tilt/Throttle") ||
              b.element(d, "/Canvas/Hud/Driving/Buttons/Throttle");
  check(gas, "the tilt layout has no throttle on screen");
  await touch.down("gas", b.centre(gas.rect, touch.height));
  await b.sleep(2500);
  await touch.up("gas");
  const turned = player(await b.dump(page)).rotation[1] - start;
  return ((turned + 540) % 360) - 180;
}

async function main() {
  check(fs.existsSync(path.join(pageDir, "curbside.wasm")), `no page in ${pageDir}: run tools/web.sh`);
  const server = await b.serve(pageDir);
  const chrome = await b.launch();
  try {
    // ---- 1280x720: play parking level 1 by touch.
    let page = await b.openGame(chrome.browser, server.url, 1280, 720, log);
    let touch = new b.Touch(page, 720);
    const menu = await toMenu(page);
    await screenshot(page, "menu_1280x720", menu, "/Canvas/MainPanel/Play",
                     ["/Canvas/MainPanel/Play/Label"]);
    await toLevelOne(page, touch, "1280x720");
    await b.sleep(1500);
    const level = await b.dump(page);
    const cashBefore = parseInt(b.text(level, "/Canvas/Hud/CashPanel/Cash"), 10);
    check(cashBefore >= 0, `the HUD shows no cash: ${b.text(level, "/Canvas/Hud/CashPanel/Cash")}`);
    await screenshot(page, "level_1280x720", level, "/Canvas/Hud/Driving/Buttons/Throttle",
                     ["/Canvas/Hud/Driving/Buttons/Throttle/Label", "/Canvas/Hud/MissionInfo"]);
    const done = await park(page, touch);
    const reward = Number(b.text(done, "/Canvas/Hud/Complete/Box/Reward"));
    check(reward > 0, `no reward on the completion screen: ${b.text(done, "/Canvas/Hud/Complete/Box/Reward")}`);
    const cash = cashBefore + reward;
    const hud = await b.waitFor(page, `the HUD's cash to read ${cash} $`,
                                (d) => b.text(d, "/Canvas/Hud/CashPanel/Cash") === `${cash} $`, 10);
    check(hud.savedKeys.Cash === cash, `saved cash ${hud.savedKeys.Cash}, expected ${cash}`);
    console.log(`parked: reward ${reward}, cash ${cashBefore} -> ${cash}`);

    // ---- a reload keeps the cash and the unlocked level.
    await b.savesCopied(page);  // the copy to IndexedDB runs after the commit
    await page.reload({ waitUntil: "load" });
    touch = new b.Touch(page, 720);
    const again = await toMenu(page);
    check(again.savedKeys.Cash === cash, `after a reload the cash is ${again.savedKeys.Cash}, not ${cash}`);
    check(again.savedKeys.ParkingLevelUnlocked === 1,
          `after a reload ParkingLevelUnlocked is ${again.savedKeys.ParkingLevelUnlocked}`);
    await tapBound(page, touch, "MainMenuScript", "OpenModes");
    await tapBound(page, touch, "MainMenuScript", "ParkingMode");
    const levels = await b.waitFor(page, "the level list", (d) =>
      b.element(d, "/Canvas/LevelSelection/Level1/Number"));
    check(!b.element(levels, "/Canvas/LevelSelection/Level1/Lock"), "level 2 is locked after a reload");
    console.log("after a reload: cash and the unlocked level kept");
    await page.close();

    // ---- 2400x1080: the same screens on a wide phone.
    // The motion sensors are emulated from the start: the page listens from its load.
    let client = null;
    page = await b.openGame(chrome.browser, server.url, 2400, 1080, log, async (p) => {
      client = await p.target().createCDPSession();
      for (const [type, z] of [["accelerometer", 9.8], ["linear-acceleration", 0], ["gyroscope", 0]]) {
        await client.send("Emulation.setSensorOverrideEnabled", { enabled: true, type });
        await client.send("Emulation.setSensorOverrideReadings",
                          { type, reading: { xyz: { x: 0, y: 0, z } } });
      }
    });
    touch = new b.Touch(page, 1080);
    const wide = await toMenu(page);
    await screenshot(page, "menu_2400x1080", wide, "/Canvas/MainPanel/Play",
                     ["/Canvas/MainPanel/Play/Label"]);
    await toLevelOne(page, touch, "2400x1080");
    await b.sleep(1500);
    const wideLevel = await b.dump(page);
    const startAt = player(wideLevel).position;
    await screenshot(page, "level_2400x1080", wideLevel,
                     "/Canvas/Hud/Driving/Buttons/Throttle", ["/Canvas/Hud/MissionInfo"]);

    // ---- a keyboard drives too (once no full-screen ad holds the game).
    await b.waitFor(page, "no full-screen ad", (d) => !b.adShowing(d) && d.playTime > 3, 30);
    await page.keyboard.down("ArrowUp");
    await b.sleep(1500);
    const keyed = player(await b.dump(page)).speed;
    await page.keyboard.up("ArrowUp");
    check(keyed > 10, `the up arrow does not drive: ${keyed.toFixed(1)} km/h after 1.5 s`);
    console.log(`keyboard: ${keyed.toFixed(1)} km/h after 1.5 s of the up arrow`);

    // ---- tilt: the tilt layout steers by the accelerometer. Each way is driven
    // from the level's start, standing, so the first turn's speed and lean (or a
    // wall it met) do not carry into the second.
    const fromTheStart = async () => {
      await tapBound(page, touch, "GameManager", "Pause");
      await tapBound(page, touch, "GameManager", "Restart");
      await b.waitFor(page, "the level's start again", (d) => {
        const car = player(d);
        return car && !b.adShowing(d) && Math.abs(car.speed) < 0.5 &&
               Math.hypot(car.position[0] - startAt[0], car.position[2] - startAt[2]) < 1;
      }, 30);
      await b.sleep(1000);
      await tapBound(page, touch, "GameManager", "Pause");
      await tapBound(page, touch, "GameManager", "Gyro");
      await tapBound(page, touch, "GameManager", "Resume");
      await b.sleep(300);
    };
    await fromTheStart();
    const one = await tiltedDrive(page, touch, client, 5);
    await fromTheStart();
    const other = await tiltedDrive(page, touch, client, -5);
    console.log(`tilt: heading ${one.toFixed(1)} deg one way, ${other.toFixed(1)} deg the other`);
    check(Math.abs(one) > 3 && Math.abs(other) > 3 && Math.sign(one) === -Math.sign(other),
          `tilting does not steer: ${one.toFixed(1)} and ${other.toFixed(1)} degrees`);
    await page.close();
    console.log(`screenshots in ${shots}`);
  } finally {
    await chrome.close();
    await server.close();
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(`web play test failed: ${e.message}`);
  process.exit(1);
});
