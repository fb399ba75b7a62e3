// What the browser walks stand on: the maker-server kit serving the built page, Debian's
// chromium driven over its DevTools protocol (playwright-core, never a downloaded browser),
// real touch events at the game's canvas points, and pixels read from screenshots.
import { spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { chromium } from 'playwright-core';

import { decodePng, gap } from './png.mjs';

export const here = new URL('.', import.meta.url).pathname;
export const root = resolve(here, '../..');

// The first `name` on PATH, as the shell finds it (ensure-deps.sh asks the shell), or null.
function onPath(name) {
  for (const folder of (process.env.PATH || '').split(':')) {
    if (folder && existsSync(join(folder, name))) return join(folder, name);
  }
  return null;
}

// Paths from the environment (the ctest test and the Makefile set them), else the usual ones:
// chromium is the one on PATH, where ensure-deps.sh found it (or installed Debian's).
export const paths = {
  kit: process.env.FROSTELLA_KIT || join(root, 'build/release/maker-server/maker-server'),
  web: process.env.FROSTELLA_WEB || join(root, 'build/web'),
  chromium: process.env.FROSTELLA_CHROMIUM || onPath('chromium') || '/usr/bin/chromium',
};

// The design's canvas in points; the letterbox rule widens the visible area around it.
export const CANVAS = { width: 320, height: 480 };

// The page as web/ has it now beside the compiled game of build/web, in a folder of its own
// (web/install.sh stamps the service worker there), so that a walk never sees a half-written
// build or the page files of an older one.
export function stagePage(folder) {
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  for (const file of ['frostella.js', 'frostella.wasm']) {
    if (existsSync(join(paths.web, file))) copyFileSync(join(paths.web, file), join(folder, file));
  }
  if (existsSync(join(paths.web, 'packs'))) {
    mkdirSync(join(folder, 'packs'));
    for (const pack of readdirSync(join(paths.web, 'packs')).filter((name) => /^[a-z0-9-]+\.data$/.test(name))) {
      copyFileSync(join(paths.web, 'packs', pack), join(folder, 'packs', pack));
    }
  }
  execFileSync('bash', [join(root, 'web/install.sh'), folder], { stdio: ['ignore', 'ignore', 'inherit'] });
  return folder;
}

// A kit of its own for one walk: its own ports, so its own origin, storage and service worker.
export class Kit {
  static async start(options = {}) {
    const folder = mkdtempSync(join(tmpdir(), 'frostella-web-'));
    const portFile = join(folder, 'ports.json');
    const args = ['--web', options.web || paths.web, '--port-file', portFile, '--log', join(folder, 'requests.log')];
    if (options.listen) args.push('--listen', options.listen);
    const child = spawn(paths.kit, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    const kit = new Kit(folder, child);
    kit.web = options.web || paths.web;
    for (let waited = 0; !existsSync(portFile); waited += 20) {
      if (child.exitCode !== null || waited > 10000) throw new Error('the maker-server kit did not start');
      await sleep(20);
    }
    kit.ports = JSON.parse(readFileSync(portFile, 'utf8'));
    // The page over HTTPS, as the game's requests go (the maker's servers at the page's
    // origin); chromium trusts the kit's certificate alone (launchBrowser).
    kit.origin = `https://127.0.0.1:${kit.ports.https}`;
    kit.plainOrigin = `http://127.0.0.1:${kit.ports.http}`;
    return kit;
  }

  constructor(folder, child) {
    this.folder = folder;
    this.child = child;
  }

  // A fault on one path (fields as the kit's /_kit/fault takes them): a POST with the kit's
  // control token, as the kit takes its control.
  async fault(path, fields) {
    const query = new URLSearchParams({ path, ...fields });
    const answer = await fetch(`${this.plainOrigin}/_kit/fault?${query}`, {
      method: 'POST',
      headers: { 'X-Kit-Token': this.ports.token },
    });
    if (!answer.ok) throw new Error('the kit refused the fault ' + query);
  }

  // Clears every fault, as /_kit/reset does.
  async reset() {
    const answer = await fetch(`${this.plainOrigin}/_kit/reset`, {
      method: 'POST',
      headers: { 'X-Kit-Token': this.ports.token },
    });
    if (!answer.ok) throw new Error('the kit did not reset its faults');
  }

  requests() {
    const text = existsSync(join(this.folder, 'requests.log')) ? readFileSync(join(this.folder, 'requests.log'), 'utf8') : '';
    return text.split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }

  async stop() {
    if (this.child.exitCode === null) {
      const ended = new Promise((done) => this.child.once('exit', done));
      this.child.kill('SIGTERM');
      await ended;
    }
    rmSync(this.folder, { recursive: true, force: true });
  }
}

// The base64 SHA-256 of the kit's server key, by which chromium trusts that one certificate
// (and no other) without a system-wide authority.
function kitKeyPin() {
  const certificate = join(paths.kit, '..', 'certs', 'server.pem');
  const key = execFileSync('openssl', ['x509', '-in', certificate, '-noout', '-pubkey']);
  const der = execFileSync('openssl', ['pkey', '-pubin', '-outform', 'DER'], { input: key });
  return createHash('sha256').update(der).digest('base64');
}

// chromium as the walks need it: headless, WebGL on SwiftShader, nothing that calls home.
export async function launchBrowser() {
  return chromium.launch({
    executablePath: paths.chromium,
    headless: true,
    args: [
      `--ignore-certificate-errors-spki-list=${kitKeyPin()}`,
      '--enable-unsafe-swiftshader',
      '--use-angle=swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      // Nothing past this machine: every host name but the kit's address fails to resolve.
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      '--autoplay-policy=user-gesture-required',
    ],
  });
}

// A phone held upright: 360 x 540 CSS pixels (the canvas's 2:3) at a pixel ratio of 2.
export const PHONE = { width: 360, height: 540, ratio: 2 };

// One visit's browser context: touch screen, downloads kept.
export async function newContext(browser, screen = PHONE) {
  return browser.newContext({
    viewport: { width: screen.width, height: screen.height },
    deviceScaleFactor: screen.ratio,
    hasTouch: true,
    isMobile: true,
    acceptDownloads: true,
  });
}

// The game in one page: its console lines, its errors, touches at canvas points and pixels.
export class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    page.on('console', (message) => {
      this.lines.push(message.text());
      if (message.type() === 'error') this.errors.push(message.text());
    });
    page.on('pageerror', (error) => this.errors.push('uncaught: ' + error.message));
  }

  static async create(context) {
    const game = new Game(await context.newPage());
    game.cdp = await context.newCDPSession(game.page);
    return game;
  }

  // Loads (or reloads) the page and waits for the game's first frame.
  async load(address) {
    this.page.removeAllListeners('download');
    if (address) await this.page.goto(address);
    else await this.page.reload();
    await this.page.waitForFunction(
      () => window.frostellaFirstFrameAt !== undefined || document.getElementById('loading').classList.contains('failed'),
      null, { timeout: 90000 });
    const failed = await this.page.evaluate(() => window.frostellaFirstFrameAt === undefined && document.querySelector('#loading .text').textContent);
    if (failed) throw new Error('the page says: ' + failed);
    this.loadedAt = Date.now();
  }

  // Page pixels of a canvas point: the content scale fits the 320 x 480 canvas into the
  // window, and the visible area grows around it, centred.
  async point(x, y) {
    const { width, height } = this.page.viewportSize();
    const scale = Math.min(width / CANVAS.width, height / CANVAS.height);
    return { x: (width - CANVAS.width * scale) / 2 + x * scale, y: (height - CANVAS.height * scale) / 2 + y * scale };
  }

  // The visible area in canvas points: wider or taller than 320 x 480 by the window's shape,
  // up to the 360 x 570 of the design (black bars lie beyond).
  visible() {
    const { width, height } = this.page.viewportSize();
    const scale = Math.min(width / CANVAS.width, height / CANVAS.height);
    const extraX = Math.min(20, (width / scale - CANVAS.width) / 2);
    const extraY = Math.min(45, (height / scale - CANVAS.height) / 2);
    return { left: -extraX, top: -extraY, right: CANVAS.width + extraX, bottom: CANVAS.height + extraY };
  }

  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1 })) });
  }

  // A finger down and up at a canvas point, held for a frame or two as a child's tap is.
  async tap(x, y) {
    const at = await this.point(x, y);
    await this.touch('touchStart', [at]);
    await sleep(60);
    await this.touch('touchEnd', []);
  }

  async drag(x1, y1, x2, y2, ms = 300) {
    const from = await this.point(x1, y1);
    const to = await this.point(x2, y2);
    await this.touch('touchStart', [from]);
    const steps = Math.max(2, Math.round(ms / 16));
    for (let i = 1; i <= steps; ++i) {
      await this.touch('touchMove', [{ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps }]);
      await sleep(ms / steps);
    }
    await this.touch('touchEnd', []);
  }

  // A screenshot in CSS pixels, decoded; `file` keeps it as well.
  async shot(file) {
    const bytes = await this.page.screenshot({ scale: 'css', path: file });
    return decodePng(bytes);
  }

  // The colour at a canvas point (the middle of a 3 x 3 average) of a shot, or of a new one.
  async pixel(x, y, picture) {
    const shot = picture || (await this.shot());
    const at = await this.point(x, y);
    const sum = [0, 0, 0];
    for (const dx of [-1, 0, 1]) {
      for (const dy of [-1, 0, 1]) {
        const c = shot.at(at.x + dx, at.y + dy);
        for (let i = 0; i < 3; ++i) sum[i] += c[i];
      }
    }
    return sum.map((s) => Math.round(s / 9));
  }

  // The first console line that matches, waiting for it.
  async line(pattern, timeout = 15000) {
    for (const until = Date.now() + timeout; Date.now() < until; await sleep(50)) {
      const found = this.lines.find((line) => pattern.test(line));
      if (found) return found;
    }
    throw new Error('no console line like ' + pattern + '\n' + this.lines.slice(-30).join('\n'));
  }
}

// Colour checks in the manner of the headless walks: like (within 10), near (within a
// tolerance) and unlike (at least 40 apart in some channel).
export function expectNear(what, got, want, tolerance, why) {
  if (gap(got, want) > tolerance) throw new Error(`${why}: ${what} is ${got}, expected near ${want}`);
}
export function expectLike(what, got, want, why) {
  expectNear(what, got, want, 10, why);
}
export function expectUnlike(what, got, other, why) {
  if (gap(got, other) < 40) throw new Error(`${why}: ${what} is ${got}, too close to ${other}`);
}
export function expect(condition, why) {
  if (!condition) throw new Error(why);
}

// A file of the documents folder as IndexedDB holds it, or null.
export async function storedDocument(page, name) {
  return page.evaluate(async (file) => {
    const db = await new Promise((done, failed) => {
      const open = indexedDB.open('/documents');
      open.onsuccess = () => done(open.result);
      open.onerror = () => failed(open.error);
    });
    if (!db.objectStoreNames.contains('FILE_DATA')) return null;
    const entry = await new Promise((done) => {
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/documents/' + file);
      get.onsuccess = () => done(get.result);
      get.onerror = () => done(null);
    });
    db.close();
    return entry && entry.contents ? new TextDecoder().decode(entry.contents) : null;
  }, name);
}

// Times every animation frame of the page from its next load on: window.frostellaFrameCosts
// holds what each frame callback took (ms), window.frostellaFrameTimes when each began.
export function timeFrames(page) {
  return page.addInitScript(() => {
    const original = window.requestAnimationFrame.bind(window);
    window.frostellaFrameCosts = [];
    window.frostellaFrameTimes = [];
    window.requestAnimationFrame = (callback) => original((time) => {
      const start = performance.now();
      callback(time);
      window.frostellaFrameCosts.push(performance.now() - start);
      window.frostellaFrameTimes.push(start);
    });
  });
}
