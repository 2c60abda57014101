#!/usr/bin/env node
// The browser build in Debian's headless Chromium, played with touches as a phone
// would: title -> スタート -> a run -> game over -> results -> title with the best
// shown; then a browser restart on the same profile keeps the records; then the
// ranking board against a real quiver-server, whose replay check accepts the run
// recorded in the browser. Prints what it measured (first frame, frame pacing).
//
// usage: browser_test.js --page DIR --server QUIVER_SERVER --serve SERVE_SCRIPT --out DIR
"use strict";
const { chromium } = require("playwright-core");
const { spawn } = require("child_process");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const need of ["page", "server", "serve", "out"]) {
  if (!args[need]) {
    console.error("browser_test: --" + need + " is required");
    process.exit(2);
  }
}
fs.mkdirSync(args.out, { recursive: true });
const children = [];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Screen places at the 1280 x 720 the test plays at (the layout of the title,
// the run's touch buttons, the results and the ranking panel).
const at = {
  start: [1013, 460], ranking: [266, 560], right: [218, 645], left: [78, 645], jump: [1198, 645],
  toTitle: [490, 490], nameField: [400, 480], sendScore: [400, 567], closeBoard: [400, 633],
};
const bestPanel = { x: 250, y: 38, width: 96, height: 48 };    // the title's best score
const startButton = { x: 880, y: 425, width: 260, height: 70 }; // only the title shows it here

function fail(why) {
  throw new Error(why);
}

// Starts a program and resolves with the first stdout line matching `pattern`.
function startProgram(cmd, argv, pattern, what) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, argv, { stdio: ["ignore", "pipe", "pipe"] });
    children.push(child);
    let out = "";
    const timer = setTimeout(() => reject(new Error(what + " did not start: " + out)), 15000);
    const hear = (d) => {
      out += d;
      const m = pattern.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(m);
      }
    };
    child.stdout.on("data", hear);
    child.stderr.on("data", (d) => (out += d));
    child.on("exit", (code) => reject(new Error(what + " exited with " + code + ": " + out)));
  });
}

// A PNG screenshot's RGBA pixels (8-bit, non-interlaced, as Chromium writes them).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString("ascii", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || data[12] !== 0) fail("unexpected PNG format");
    } else if (kind === "IDAT") {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      px[(y * width + x) * 4] = line[x * bpp];
      px[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      px[(y * width + x) * 4 + 2] = line[x * bpp + 2];
    }
    prev = line;
  }
  return { width, height, px };
}

async function grab(page, clip) {
  return decodePng(await page.screenshot({ clip }));
}

// The share of pixels that clearly differ between two pictures of the same place.
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.px.length; i += 4)
    if (Math.max(Math.abs(a.px[i] - b.px[i]), Math.abs(a.px[i + 1] - b.px[i + 1]), Math.abs(a.px[i + 2] - b.px[i + 2])) > 48) n++;
  return n / (a.px.length / 4);
}

// Mean difference per channel between two pictures of the same place (0-255).
function difference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.px.length; i += 4)
    sum += Math.abs(a.px[i] - b.px[i]) + Math.abs(a.px[i + 1] - b.px[i + 1]) + Math.abs(a.px[i + 2] - b.px[i + 2]);
  return sum / (a.px.length / 4) / 3;
}

class Game {
  constructor(context, page, cdp, started) {
    Object.assign(this, { context, page, cdp, started, lines: [] });
    page.on("console", (m) => this.lines.push({ t: Date.now(), text: m.text() }));
    page.on("pageerror", (e) => this.lines.push({ t: Date.now(), text: "page error: " + e.message }));
    // The server's word on a refused call, for the report.
    page.on("response", async (r) => {
      if (r.status() >= 400) this.lines.push({ t: Date.now(), text: `HTTP ${r.status()} ${r.url()}: ` + (await r.text().catch(() => "")) });
    });
  }

  static async open(profile, url) {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: "/usr/bin/chromium",
      headless: true,
      viewport: { width: 1280, height: 720 },
      hasTouch: true,
      args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
    });
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    const game = new Game(context, page, cdp, Date.now());
    await page.goto(url);
    return game;
  }

  async waitFor(pattern, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const hit = this.lines.find((l) => pattern.test(l.text));
      if (hit) return hit;
      const broken = this.lines.find((l) => /page error|Aborted/.test(l.text));
      if (broken) fail(broken.text);
      if (Date.now() > end) {
        await this.shot("failed");
        fail("no " + what + " within " + seconds + " s; the page said:\n" + this.said());
      }
      await sleep(50);
    }
  }

  said() {
    return this.lines.slice(-30).map((l) => "  " + l.text).join("\n");
  }

  async touch(type, [x, y]) {
    await this.cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }

  async tap(place) {
    await this.touch("touchStart", place);
    await sleep(60);
    await this.touch("touchEnd", place);
    await sleep(120);
  }

  async hold(place, ms) {
    await this.touch("touchStart", place);
    await sleep(ms);
    await this.touch("touchEnd", place);
  }

  async shot(name) {
    await this.page.screenshot({ path: path.join(args.out, name + ".png") });
  }

  // Animation-frame intervals over `ms` (the game draws one frame in each), and
  // how long the game's own frame function ran in each (the module's main-loop hooks).
  async pacing(ms) {
    return this.page.evaluate((ms) => new Promise((done) => {
      const times = [], work = [];
      let begun = 0;
      Module.preMainLoop = () => { begun = performance.now(); };
      Module.postMainLoop = () => { work.push(performance.now() - begun); };
      const tick = (t) => {
        times.push(t);
        if (t - times[0] < ms) return requestAnimationFrame(tick);
        Module.preMainLoop = Module.postMainLoop = undefined;
        done({ times, work });
      };
      requestAnimationFrame(tick);
    }), ms);
  }

  async close() {
    await this.context.close();
  }
}

function pacingReport({ times, work }) {
  const sorted = (v) => v.slice().sort((a, b) => a - b);
  const mean = (v) => v.reduce((a, b) => a + b, 0) / Math.max(1, v.length);
  const at = (v, q) => v[Math.min(v.length - 1, Math.floor(q * v.length))] || 0;
  const gaps = sorted(times.slice(1).map((t, i) => t - times[i]));
  const cost = sorted(work);
  return `${gaps.length} frames, mean ${mean(gaps).toFixed(1)} ms (${(1000 / mean(gaps)).toFixed(1)} fps), ` +
         `median ${at(gaps, 0.5).toFixed(1)} ms, 95th ${at(gaps, 0.95).toFixed(1)} ms, ` +
         `over 25 ms: ${gaps.filter((g) => g > 25).length}; the game's frame work: mean ` +
         `${mean(cost).toFixed(1)} ms, 95th ${at(cost, 0.95).toFixed(1)} ms`;
}

// Steps (a tap, if given) until `clip`'s picture passes `done`, and gives that
// picture back, or fails after `seconds`.
async function until(game, clip, done, seconds, what, step) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (step) await step();
    const picture = await grab(game.page, clip);
    if (done(picture)) return picture;
    if (Date.now() > end) {
      await game.shot("failed");
      fail(what + " did not happen within " + seconds + " s; the page said:\n" + game.said());
    }
    await sleep(400);
  }
}

async function main() {
  const tmp = fs.mkdtempSync(path.join(require("os").tmpdir(), "quiver-browser-"));
  const profile = path.join(tmp, "profile");
  const [, pageAddress] = await startProgram("python3", [args.serve, args.page, "--port", "0"],
                                             /Quiver: (http:\/\/\S+\/)\n/, "the page server");
  const origin = pageAddress.replace(/\/$/, "");
  const [, serverPort] = await startProgram(args.server, ["--listen", "127.0.0.1:0", "--db", path.join(tmp, "server.db"),
                                                          "--allow-origin", origin],
                                            /listening on 127\.0\.0\.1:(\d+)\n/, "quiver-server");
  const backend = "http://127.0.0.1:" + serverPort;
  const url = pageAddress + "?verbose&backend=" + encodeURIComponent(backend);

  // 1. Title: the first frame, with no best yet.
  let game = await Game.open(profile, url);
  const first = await game.waitFor(/first frame after/, 30, "first frame");
  console.log(`first frame ${first.t - game.started} ms after the page was asked for (${first.text})`);
  await sleep(1500);
  // The title's background arrives after the first frame (it is not in the first
  // download) and then shows: open sky above the logo, not the empty clear colour.
  const sky = await grab(game.page, { x: 560, y: 150, width: 40, height: 40 });
  const mean = [0, 1, 2].map((c) => {
    let sum = 0;
    for (let i = c; i < sky.px.length; i += 4) sum += sky.px[i];
    return sum / (sky.px.length / 4);
  });
  if (!(mean[2] > 150 && mean[2] > mean[0] + 40)) fail("the title's background did not arrive: sky reads " + mean);
  const noBest = await grab(game.page, bestPanel);
  const title = await grab(game.page, startButton);
  await game.shot("title");

  // 2. A run played with touches: start, move both ways and jump until it ends.
  const sound = () => game.page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext || {}).state || "none");
  const before = await sound();
  await game.tap(at.start);
  await sleep(1000);
  // Browsers hold sound until a gesture: the first touch starts it.
  if (before === "running") fail("sound ran before any touch, which a phone's browser would refuse");
  if ((await sound()) !== "running") fail("the first touch did not start the sound (" + (await sound()) + ")");
  console.log("frame pacing in a run: " + pacingReport(await game.pacing(3000)));
  for (let i = 0; i < 40 && !game.lines.some((l) => l.text === "gameOver"); i++) {
    await game.hold(i % 2 ? at.left : at.right, 350);
    if (i % 3 === 0) await game.tap(at.jump);
  }
  await game.waitFor(/^gameOver$/, 120, "game over");
  await sleep(2000);
  await game.shot("results");

  // 3. Results -> title, where the best now shows.
  await until(game, startButton, (p) => difference(p, title) < 6, 30, "back to the title", () => game.tap(at.toTitle));
  // A loaded machine may draw the title a few frames before its records: wait for them.
  const best = await until(game, bestPanel, (p) => changed(p, noBest) >= 0.03, 15, "the title's best changing after the run");
  await game.shot("title-after-run");

  // 4. A browser restart on the same profile keeps the records.
  await sleep(1500);  // the last save's copy to IndexedDB
  await game.close();
  game = await Game.open(profile, url);
  await game.waitFor(/first frame after/, 30, "first frame after the restart");
  await sleep(1500);
  await game.shot("title-after-restart");
  const kept = await grab(game.page, bestPanel);
  if (changed(kept, best) > 0.01) fail("the best shown after the restart differs from the one before it");
  if (changed(kept, noBest) < 0.03) fail("the best was lost in the restart");

  // 5. The board from the page: reading it, then sending the best with a name
  //    typed through the page's text field; the server replays the browser's run.
  await game.tap(at.ranking);
  await game.waitFor(/データ取得 : 0件/, 20, "the board read from the server");
  // The page's own text field takes the typing, as a phone's keyboard would type into it.
  const typing = () => game.page.evaluate(() => document.activeElement.id === "text-entry");
  for (let i = 0; i < 10 && !(await typing()); i++) {
    await sleep(300);
    await game.tap(at.nameField);
  }
  if (!(await typing())) fail("tapping the name field did not bring up the page's text field");
  await game.page.keyboard.type("web");
  await sleep(300);
  await game.tap(at.sendScore);
  await game.waitFor(/データ取得 : 1件/, 60, "the board with the sent score");
  await game.shot("board");
  const reply = await fetch(backend + "/classes/HiScore/query", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ limit: 5 }),
  }).then((r) => r.json());
  const rows = reply.results || [];
  if (rows.length !== 1 || rows[0].name !== "web" || !(rows[0].score > 0))
    fail("the server does not hold the sent record: " + JSON.stringify(reply));
  console.log(`board: the server checked the browser's run and keeps score ${rows[0].score} for "${rows[0].name}"`);
  await game.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}

main()
  .then(() => {
    console.log("browser test passed");
    children.forEach((c) => c.kill());
    process.exit(0);
  })
  .catch((e) => {
    console.error("browser test failed: " + e.message);
    children.forEach((c) => c.kill());
    process.exit(1);
  });
