// The browser edition's walks, each in a fresh browser context against a kit of its own. The
// points are the canvas points of the headless walks (tests/scripts/*.cmake); the game runs on
// the browser's real clock, so a walk waits as a person would and finds a moving balloon in a
// screenshot before it touches it.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { expect, expectLike, expectNear, expectUnlike, Game, root, storedDocument } from './harness.mjs';
import { gap, isPng, pngSize } from './png.mjs';

const pink = [239, 120, 156]; // the home button
const yellow = [227, 171, 9]; // the puzzle button
const purple = [160, 131, 243]; // the photo button
const red = [224, 71, 80]; // the balloons button
const puzzleFrame = [255, 176, 199];
const testInterstitial = [56, 33, 115]; // the sandbox's test ad of AdMob

// A file of the documents folder as IndexedDB holds it, or null.
const storedFile = (game, name) => storedDocument(game.page, name);

// The steps of a walk in the manner of the headless scripts: `wait` lets that much time pass
// (the page's own clock runs on), `tap` is a real touch.
class Steps {
  constructor(game) {
    this.game = game;
  }
  async wait(ms) {
    await sleep(ms);
  }
  async tap(x, y) {
    await this.game.tap(x, y);
  }
}

// Waits until `check(shot)` holds for a screenshot, up to `ms`; the last screenshot either way.
// A busy machine draws fewer frames a second, and a scene's change takes that many frames.
async function until(game, check, ms = 5000) {
  for (const end = Date.now() + ms; ;) {
    const shot = await game.shot();
    if ((await check(shot)) || Date.now() > end) return shot;
    await sleep(100);
  }
}

// From the menu into the workshop, a scoop on the waffle cone, and on to step four.
async function toStepFour(steps) {
  await steps.tap(260, 305); // the start button
  await steps.wait(1300);
  await steps.tap(285, 445); // step 2
  await steps.wait(800);
  await steps.tap(70, 45); // the group "balls_one"
  await steps.wait(600);
  await steps.tap(92, 220); // "ball_one_1"
  await steps.wait(500);
  await steps.tap(285, 445); // step 3
  await steps.wait(800);
  await steps.tap(285, 445); // step 4
  await steps.wait(800);
}

async function closeNotice(steps) {
  await steps.wait(1200);
  await steps.tap(307, 13); // the notice's close button
  await steps.wait(300);
}

// A point well inside a balloon: where the picture differs from the one without balloons
// over a whole disc, searched above the buttons of the bottom row.
function balloonAt(picture, before, scale) {
  const differs = (x, y) => gap(picture.at(x * scale.k + scale.x, y * scale.k + scale.y), before.at(x * scale.k + scale.x, y * scale.k + scale.y)) > 60;
  let best = null;
  for (let y = 120; y <= 380; y += 4) {
    for (let x = 24; x <= 296; x += 4) {
      if (!differs(x, y)) continue;
      let radius = 0;
      while (radius < 20 && [0, 1, 2, 3, 4, 5, 6, 7].every((i) => differs(x + radius * Math.cos(i * Math.PI / 4), y + radius * Math.sin(i * Math.PI / 4)))) radius += 2;
      if (!best || radius > best.radius) best = { x, y, radius };
    }
  }
  return best && best.radius >= 8 ? best : null;
}

// How far two screenshots of one size are apart: the share of points (every 4th pixel each
// way) whose colours are more than 60 apart.
function unlikeness(a, b) {
  let differ = 0, all = 0;
  for (let y = 0; y < a.height; y += 4) {
    for (let x = 0; x < a.width; x += 4, ++all) if (gap(a.at(x, y), b.at(x, y)) > 60) ++differ;
  }
  return differ / all;
}

// The menu after its snow and its first moves have settled, as a fresh visit at this size
// shows it: a page of a context of its own (one tab of a visit holds the documents; another
// would wait for them), given a copy of the walk's stored documents (the notice answered).
async function freshMenuAt(context, address, size) {
  const stored = await context.pages()[0].evaluate(async () => {
    const db = await new Promise((done, failed) => {
      const open = indexedDB.open('/documents');
      open.onsuccess = () => done(open.result);
      open.onerror = () => failed(open.error);
    });
    const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
    const [keys, values] = await Promise.all(['getAllKeys', 'getAll'].map((how) => new Promise((done) => { store[how]().onsuccess = (e) => done(e.target.result); })));
    db.close();
    return keys.map((key, i) => ({ key, timestamp: values[i].timestamp.getTime(), mode: values[i].mode, contents: values[i].contents ? [...values[i].contents] : null }));
  });
  const own = await context.browser().newContext({
    viewport: size, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  // The copy is written in the database's upgrade, which every later opening waits for.
  await own.addInitScript((entries) => {
    const open = indexedDB.open('/documents', 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
      for (const e of entries) {
        const entry = { timestamp: new Date(e.timestamp), mode: e.mode };
        if (e.contents) entry.contents = new Uint8Array(e.contents);
        store.put(entry, e.key);
      }
    };
    open.onsuccess = () => open.result.close();
  }, stored);
  try {
    const fresh = await Game.create(own);
    await fresh.load(address);
    await sleep(2000);
    return await fresh.shot();
  } finally {
    await own.close();
  }
}

// The walk's own page in front again after a second page (touches to a page behind another
// are taken for scrolls).
async function freshMenuBeside(game, context, address, size) {
  const shot = await freshMenuAt(context, address, size);
  await game.page.bringToFront();
  return shot;
}

// A canvas point on a screen kept from an older window size: the old layout, fitted whole
// into the new window (its aspect kept, centred).
function keptPoint(old, now, x, y) {
  const k = Math.min(old.width / 320, old.height / 480);
  const fit = Math.min(now.width / old.width, now.height / old.height);
  return {
    x: (now.width - old.width * fit) / 2 + ((old.width - 320 * k) / 2 + x * k) * fit,
    y: (now.height - old.height * fit) / 2 + ((old.height - 480 * k) / 2 + y * k) * fit,
  };
}

// The colour of the menu's top edge, where the consent notice's bar lies: the median of five
// points 25 apart, so that a snowflake drifting over one of them changes nothing.
async function topEdge(game, shot) {
  shot = shot || (await game.shot());
  const points = [];
  for (const x of [30, 55, 80, 105, 130]) points.push(await game.pixel(x, 4, shot));
  return [0, 1, 2].map((c) => points.map((p) => p[c]).sort((a, b) => a - b)[2]);
}

export const walks = [
  {
    name: 'a first visit shows the consent notice over the menu; a reload keeps its answer and the session; a mouse click plays',
    query: 'edition=play&debug=1',
    async run(game) {
      await game.line(/LIB_GDPR_NOTICE: data:/);
      await sleep(1200);
      const shown = await game.shot();
      const barShown = await topEdge(game, shown);
      expectNear('the start button', await game.pixel(260, 305, shown), [255, 255, 255], 30, 'no menu under the notice');
      await game.tap(307, 13); // the notice's close button
      await until(game, async (shot) => gap(await topEdge(game, shot), barShown) >= 40, 3000);
      await sleep(500); // whatever the close animates has settled
      const barGone = await topEdge(game);
      expectUnlike('the notice bar', barShown, barGone, 'the notice did not darken the top, or did not close');
      await game.line(/LIB_GDPR_NOTICE: Save localy/);
      await sleep(500); // the stored files reach IndexedDB
      const session = await storedFile(game, 'session.dat');
      expect(session && /"first_run":\d+/.test(session), 'no session stored in IndexedDB: ' + session);
      expect(/"seen":\s*true/.test((await storedFile(game, 'gdpr_notice.json')) || ''), 'the notice answer was not stored');

      game.lines.length = 0;
      await game.load();
      await sleep(1500);
      expectLike('the top after the reload', await topEdge(game), barGone, 'the notice came again after the reload');
      expect((await storedFile(game, 'session.dat')) === session, 'the session changed over the reload');
      expect(game.lines.includes('[first_run] => ' + /"first_run":(\d+)/.exec(session)[1]), 'the reloaded game did not read the stored session');

      // A mouse drives the game as a finger does: a click on the start button enters the workshop.
      const start = await game.point(260, 305);
      await game.page.mouse.click(start.x, start.y);
      const workshop = await until(game, async (shot) => gap(await game.pixel(250, 45, shot), [240, 122, 158]) <= 30);
      expectNear('the workshop top', await game.pixel(250, 45, workshop), [240, 122, 158], 30, 'a click on the start button did not enter the workshop');
    },
  },
  {
    name: 'touches go through the five steps; step five bites the ice cream, pops a balloon, saves the photo as a PNG download and opens the puzzle',
    query: 'edition=amazon&debug=1',
    async run(game) {
      const steps = new Steps(game);
      await closeNotice(steps);
      await toStepFour(steps);
      const s4 = await game.shot();
      const s4Bite = await game.pixel(160, 400, s4);
      const doily = await game.pixel(120, 400, s4);
      expectUnlike('the cone', s4Bite, doily, 'no cone over the doily in step 4');
      expectUnlike('step 4 puzzle button', await game.pixel(17.2, 35, s4), yellow, 'a puzzle button in step 4');

      await steps.tap(285, 445); // step 5
      const s5 = await until(game, async (shot) => gap(await game.pixel(17.2, 35, shot), yellow) <= 30);
      expectNear('the puzzle button', await game.pixel(17.2, 35, s5), yellow, 30, 'no puzzle button in step 5');
      expectNear('the photo button', await game.pixel(79.6, 35, s5), purple, 30, 'no photo button in step 5');
      expectNear('the home button', await game.pixel(266.8, 35, s5), pink, 30, 'no home button in step 5');
      expectNear('the balloons button', await game.pixel(267, 445, s5), red, 30, 'no balloons button in step 5');

      await steps.wait(300);
      await steps.tap(160, 400); // a bite into the cone
      const bitten = await until(game, async (shot) => gap(await game.pixel(160, 400, shot), doily) <= 10, 2000);
      expectLike('the bitten cone', await game.pixel(160, 400, bitten), doily, 'a bite into the cone does not show the doily behind it');

      // The balloons come up from below: the first one well over the picture is the one.
      const { width, height } = game.page.viewportSize();
      const k = Math.min(width / 320, height / 480);
      const frame = { k, x: (width - 320 * k) / 2, y: (height - 480 * k) / 2 };
      let balloon = null;
      for (const until = Date.now() + 15000; !balloon && Date.now() < until;) balloon = balloonAt(await game.shot(), bitten, frame);
      expect(balloon, 'no balloon rose over the picture in step 5');
      // Balloons rise some 60 points a second: the touch goes a little above the middle found,
      // and a balloon that did not pop would still cover that middle 150 ms later.
      const target = { x: balloon.x, y: balloon.y - Math.min(6, balloon.radius / 2) };
      const under = await game.pixel(target.x, target.y, bitten);
      await steps.tap(target.x, target.y);
      await steps.wait(150);
      expectLike('where the balloon was', await game.pixel(target.x, target.y), under, `the balloon at ${target.x},${target.y} did not pop`);
      await steps.wait(15000); // every balloon has left
      expectLike('under the popped balloon', await game.pixel(target.x, target.y), under, 'popping the balloon changed what lay under it');

      const download = game.page.waitForEvent('download', { timeout: 30000 });
      await steps.tap(97.6, 35); // the photo button
      await steps.wait(1000);
      await game.line(/PLATFORM: alert "Success" "Image of your Ice Cream was saved to Photo library\." buttons: "OK"/);
      const photo = readFileSync(await (await download).path());
      expect(isPng(photo), 'the downloaded photo is no PNG');
      const size = pngSize(photo);
      const canvas = await game.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      expect(size.width === canvas[0] && size.height === canvas[1], `the photo is ${size.width} x ${size.height}, the screen ${canvas}`);
      expect((await download).suggestedFilename().endsWith('.png'), 'the download is not named as a PNG');
      await steps.tap(160, 277.5); // "OK"
      const back = await until(game, async (shot) => gap(await game.pixel(17.2, 35, shot), yellow) <= 30);
      expectNear('the puzzle button after the photo', await game.pixel(17.2, 35, back), yellow, 30, 'the buttons did not come back after the photo');

      await steps.tap(35.2, 35); // the puzzle button
      await steps.wait(1000);
      const puzzle = await until(game, async (shot) => gap(await game.pixel(50, 250, shot), puzzleFrame) <= 30, 4000);
      expectNear('the puzzle window', await game.pixel(50, 250, puzzle), puzzleFrame, 30, 'the puzzle did not open');
      expectUnlike('the puzzle button', await game.pixel(17.2, 35, puzzle), yellow, 'the puzzle button shows through the puzzle');
    },
  },
  {
    name: 'a test interstitial of the ads sandbox shows at step four and a touch closes it',
    query: 'edition=play&debug=1&ads-sandbox=' + encodeURIComponent('{"default": {"fill_rate": 0}, "admob": {"fill_rate": 1}}'),
    // The kit's house ads would come first: they answer 500 for this walk, which the
    // browser reports on its console.
    faults: { 'zobrik_xp.php': { status: '500' } },
    allowedErrors: /zobrik_xp\.php|status of 500/,
    async run(game) {
      const steps = new Steps(game);
      await closeNotice(steps);
      await steps.wait(70000); // past the first-show rule's minute
      await toStepFour(steps); // the first "step_4": refused
      expectUnlike('the first step 4', await game.pixel(20, 300), testInterstitial, 'the first request was not refused by the first-show rule');
      await steps.tap(35, 445); // back to step 3
      await steps.wait(800);
      await steps.tap(285, 445); // step 4 again: shown
      await steps.wait(800);
      expectLike('the test ad', await game.pixel(20, 300), testInterstitial, "AdMob's test interstitial is not on screen");
      await steps.tap(160, 300); // a touch anywhere closes it
      await steps.wait(800);
      expectUnlike('after the close', await game.pixel(20, 300), testInterstitial, 'a touch did not close the test interstitial');
      for (const line of [/LIB_ADS_ADMOB \(\d+\): show_interstitial/, /ADMOB ADS EVENT: +\[status\] => opened/, /ADMOB ADS EVENT: +\[status\] => closed/]) {
        await game.line(line, 1000);
      }
    },
  },
  {
    name: 'the parental gate stands before the privacy page: a wrong sum and Cancel open nothing, the right sum and Yes open a tab',
    query: 'edition=amazon&debug=1&set=' + encodeURIComponent('parental_gate=true'),
    async run(game, context) {
      const opened = [];
      context.on('page', (page) => opened.push(page));
      await sleep(1200);
      await game.tap(307, 13); // the notice's close button
      await sleep(500);
      // The gate's three buttons, from the top; the confirmation's "Yes" on the right.
      const buttonY = [221.5, 269.5, 317.5];
      const question = /PLATFORM: alert "Adult Verification" "(\d+) \+ (\d+) = \?" buttons: "(\d+)", "(\d+)", "Cancel"/;
      for (const answer of ['wrong', 'cancel', 'right']) {
        game.lines.length = 0;
        await game.tap(160, 357); // the privacy button
        const [, a, b, first] = question.exec(await game.line(question));
        await sleep(700); // an alert answers no touch in its first half second
        expectNear('the gate panel', await game.pixel(160, 190), [255, 255, 255], 20, 'no gate panel drawn over the menu');
        const right = Number(first) === Number(a) + Number(b) ? 0 : 1;
        const button = { right, wrong: 1 - right, cancel: 2 }[answer];
        await game.tap(160, buttonY[button]);
        await sleep(500);
        const confirm = game.lines.some((line) => line.startsWith('PLATFORM: alert "Confirm"'));
        expect(confirm === (answer === 'right'), `after the ${answer} answer the confirmation ${confirm ? 'came' : 'did not come'}`);
        if (confirm) {
          await sleep(300); // 800 ms after the confirmation opened, well past its first half second
          await game.tap(222, 277.5); // "Yes"
          await game.line(/PLATFORM: openURL/);
          for (let waited = 0; opened.length === 0 && waited < 5000; waited += 50) await sleep(50);
        }
        expect(opened.length === (answer === 'right' ? 1 : 0), `after the ${answer} answer ${opened.length} tabs opened`);
      }
    },
  },
  {
    name: 'a new build replaces the cached one; with the network gone after that, the game starts from its cache and plays',
    query: 'edition=play&debug=1',
    ownPage: true,
    // Offline, the maker's servers fail as they do on a device without a network.
    allowedErrors: /net::ERR_INTERNET_DISCONNECTED/,
    async run(game, context, kit) {
      await game.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 30000 });
      const cached = () => game.page.evaluate(() => caches.keys());
      const first = await cached();
      expect(first.length === 1 && /^frostella-[0-9a-f]{16}$/.test(first[0]), 'the build is not cached as one build: ' + first);

      // Another build: one more file beside the game, and the worker written for it anew. The
      // next visit finds the worker changed; its cache takes the old one's place.
      writeFileSync(join(kit.web, 'another-build.txt'), 'another build\n');
      execFileSync('bash', [join(root, 'web/install.sh'), kit.web], { stdio: 'ignore' });
      await game.load();
      // The browser looks for a new worker on a visit; when that look comes late on a busy
      // machine, the page asks again, as it may at any time.
      let now = first;
      for (let asked = Date.now(), end = asked + 60000; Date.now() < end && (now.length !== 1 || now[0] === first[0]); await sleep(200)) {
        now = await cached();
        if (Date.now() - asked > 5000) {
          asked = Date.now();
          await game.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update())).catch(() => {});
        }
      }
      expect(now.length === 1 && now[0] !== first[0], `the new build did not replace the cached one: ${first} -> ${now}`);
      const kept = await game.page.evaluate(async () => (await caches.open((await caches.keys())[0])).match('another-build.txt').then((r) => r && r.text()));
      expect(kept === 'another build\n', 'the new cache lacks the new build\'s file');
      // The cache holds the build's files (the page's own, the program and this device's
      // packs) and nothing the maker's servers answered.
      const held = await game.page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map((r) => new URL(r.url).pathname));
      const files = JSON.parse(/const FILES = (.*);/.exec(readFileSync(join(kit.web, 'sw.js'), 'utf8'))[1]).map((f) => '/' + f.path);
      const packs = await game.page.evaluate(() => window.frostellaPacks);
      expect(held.every((path) => files.includes(path)), 'the cache holds other than the build: ' + held);
      for (const path of ['/index.html', '/' + packs.menu, '/' + packs.rest]) expect(held.includes(path), `the cache lacks ${path}: ${held}`);
      await game.load(); // the game of the new build, from the new cache
      await sleep(1500);
      const menu = await game.shot();
      await context.setOffline(true);
      await game.load();
      await sleep(1500);
      const offline = await game.shot();
      for (const [x, y] of [[260, 305], [35, 342], [160, 357]]) {
        expectLike(`the menu at ${x},${y}`, await game.pixel(x, y, offline), await game.pixel(x, y, menu), 'the menu offline differs from the menu online');
      }
      await game.tap(307, 13); // the notice, shown again since it was never answered
      await sleep(400);
      const bar = await game.pixel(250, 45);
      await game.tap(260, 305); // the start button
      await sleep(1800);
      expectUnlike('the workshop top', await game.pixel(250, 45), bar, 'the start button did not lead into the workshop offline');
      await game.tap(285, 445); // step 2
      await sleep(1000);
      const closed = await game.pixel(92, 220);
      await game.tap(70, 45); // the group "balls_one"
      await sleep(800);
      expectUnlike('the catalogue', await game.pixel(92, 220), closed, 'the scoops of "balls_one" did not open offline');
    },
  },
  {
    name: 'a resize or a rotation lays the menu out as a fresh visit at that size, and touches land; the workshop keeps the child\'s work',
    query: 'edition=amazon&debug=1',
    screen: { width: 390, height: 844, ratio: 2 },
    // Chromium's own note, logged at touches in this walk alone (after a second page of the visit
    // was opened and closed), not by the page: the touches land all the same, as checked.
    allowedErrors: /^Ignored attempt to cancel a touchstart event with cancelable=false/,
    async run(game, context) {
      const steps = new Steps(game);
      await closeNotice(steps);
      const address = game.page.url();
      const landscape = { width: 844, height: 390 };
      const tablet = { width: 768, height: 1024 };
      const upright = await game.shot();
      for (const size of [landscape, tablet]) {
        await game.page.setViewportSize(size);
        await game.line(new RegExp(`screen resized: ${size.width * 2}x${size.height * 2}`));
        await sleep(2000);
        const resized = await game.shot(join(root, `build/web-tests/resized-${size.width}x${size.height}.png`));
        const fresh = await freshMenuBeside(game, context, address, size);
        const apart = unlikeness(resized, fresh);
        expect(apart < 0.04, `the resized menu at ${size.width}x${size.height} is ${(apart * 100).toFixed(1)} % unlike a fresh visit's`);
        expectNear('the start button', await game.pixel(260, 305, resized), [255, 255, 255], 30, `no start button where a fresh menu has it at ${size.width}x${size.height}`);
      }
      expect(upright.width === 390, 'the first shot was not upright');

      // A touch on the start button of the re-laid menu enters the workshop.
      await steps.tap(260, 305);
      const workshop = await until(game, async (shot) => gap(await game.pixel(250, 45, shot), [240, 122, 158]) <= 30);
      expectNear('the workshop top', await game.pixel(250, 45, workshop), [240, 122, 158], 30, 'a touch on the re-laid start button did not enter the workshop');
      await steps.tap(285, 445); // step 2
      await steps.wait(800);
      await steps.tap(70, 45); // the group "balls_one"
      await steps.wait(600);
      await steps.tap(92, 220); // "ball_one_1"
      await steps.wait(1000);
      const made = await game.shot();
      const cone = [[160, 250], [160, 300], [160, 350], [120, 300], [200, 300]];
      const before = await Promise.all(cone.map(([x, y]) => game.pixel(x, y, made)));

      // Turned to landscape in the workshop: the same workshop, the scoop still on the cone,
      // fitted into the window as it was laid out.
      const linesBefore = game.lines.length;
      await game.page.setViewportSize(landscape);
      await sleep(1500);
      const kept = await game.shot(join(root, 'build/web-tests/resized-workshop.png'));
      cone.forEach(([x, y], i) => {
        const at = keptPoint(tablet, landscape, x, y);
        const c = kept.at(Math.round(at.x), Math.round(at.y));
        expectNear(`the workshop at ${x},${y}`, c, before[i], 40, 'the workshop changed over the resize');
      });
      expect(!game.lines.slice(linesBefore).some((line) => /screen resized/.test(line)), 'the workshop was laid out anew under the child');
      // Touches land on the kept layout: on to step five, and home from there, which lays
      // the menu out for the window as it is now.
      const tapKept = async (x, y) => {
        await game.touch('touchStart', [keptPoint(tablet, landscape, x, y)]);
        await sleep(60);
        await game.touch('touchEnd', []);
      };
      for (let step = 3; step <= 5; ++step) {
        await tapKept(285, 445);
        await sleep(900);
      }
      await sleep(600);
      expect(!game.lines.slice(linesBefore).some((line) => /screen resized/.test(line)), 'the screen was laid out anew before the workshop was left');
      await tapKept(266.8, 35); // the home button
      for (const until = Date.now() + 5000; !game.lines.slice(linesBefore).some((line) => /screen resized: 1688x780/.test(line)) && Date.now() < until;) await sleep(100);
      expect(game.lines.slice(linesBefore).some((line) => /screen resized: 1688x780/.test(line)), 'leaving the workshop did not lay the screen out for the window');
      await sleep(2500);
      const menu = await game.shot(join(root, 'build/web-tests/resized-menu-after-workshop.png'));
      const fresh = await freshMenuBeside(game, context, address, landscape);
      const apart = unlikeness(menu, fresh);
      expect(apart < 0.04, `the menu after the workshop is ${(apart * 100).toFixed(1)} % unlike a fresh visit's`);
    },
  },
];
