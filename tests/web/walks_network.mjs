// Walks of the browser edition on a network that fails: downloads refused and then answered,
// a download cut in the middle and resumed, the menu before the rest of the game, an update
// that downloads only what changed. Each walk loads the page itself (loadsItself): the first
// frame comes only once the network lets it.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import http from 'node:http';
import https from 'node:https';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { expect, expectNear, paths, root } from './harness.mjs';
import { changeOnePicture } from './pack_edit.mjs';
import { setHidden } from './walks_storage.mjs';

// The offline switch of the browser context reaches the service worker's requests only with
// this set (the worker answers the page's requests for the build's files).
process.env.PW_EXPERIMENTAL_SERVICE_WORKER_NETWORK_EVENTS = '1';

const white = [255, 255, 255];

// Every text the loading indicator showed, and a mark of this very document (a reload would
// lose it).
async function watchIndicator(context) {
  await context.addInitScript(() => {
    window.frostellaDocument = Math.random();
    window.frostellaTexts = [];
    document.addEventListener('DOMContentLoaded', () => {
      const text = document.querySelector('#loading .text');
      new MutationObserver(() => window.frostellaTexts.push(text.textContent)).observe(text, { childList: true, characterData: true, subtree: true });
    });
  });
}

// The "done / total MB" figures of the indicator's texts never go back for one total.
function expectNeverBack(texts) {
  const seen = new Map();
  for (const line of texts) {
    const figures = /([\d.]+) \/ ([\d.]+) MB/.exec(line);
    if (!figures) continue;
    const [done, total] = [Number(figures[1]), figures[2]];
    expect(!(seen.get(total) > done), `the loading text went back: ${seen.get(total)} then ${done} of ${total} MB in\n  ${texts.join('\n  ')}`);
    seen.set(total, done);
  }
}

async function firstFrame(game, timeout = 60000) {
  await game.page.waitForFunction(() => window.frostellaFirstFrameAt !== undefined, null, { timeout });
}

// Waits until `test` holds in the page, asked from outside it: playwright's waitForFunction
// evaluates a string in the page, which nginx's Content-Security-Policy (rightly) refuses.
async function until(page, test, timeout) {
  for (const end = Date.now() + timeout; ; await sleep(100)) {
    if (await page.evaluate(test).catch(() => false)) return;
    expect(Date.now() < end, `not so after ${timeout / 1000} s: ${test}`);
  }
}

// The page's own table of the build: which pack a device of this page takes.
const buildTable = (game) => game.page.evaluate(() => JSON.parse(document.getElementById('frostella-build').textContent));

async function resetFaults(kit) {
  const answer = await fetch(`${kit.plainOrigin}/_kit/reset`, { method: 'POST', headers: { 'X-Kit-Token': kit.ports.token } });
  expect(answer.ok, 'the kit did not reset its faults');
}


// A proxy in front of the page's server, of its scheme: HTTPS in front of the kit (with the
// kit's certificate, which the browser trusts), plain HTTP in front of nginx on 127.0.0.1.
// `asking(request, headers)` may change what is asked of the server; `answering(request,
// answer, response)` sends its answer on (its status and headers already written).
async function proxyOf(server, { asking = () => {}, answering = (request, answer, response) => answer.pipe(response) }) {
  const target = new URL(server.origin);
  const client = target.protocol === 'https:' ? https : http;
  const certs = join(paths.kit, '..', 'certs');
  const relay = (request, response) => {
    const headers = { ...request.headers, host: target.host };
    asking(request, headers);
    const upstream = client.request({ host: target.hostname, port: target.port, path: request.url, method: request.method, headers, rejectUnauthorized: false }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answering(request, answer, response);
    });
    upstream.on('error', () => response.destroy());
    request.pipe(upstream);
  };
  const listener = client === https
    ? https.createServer({ cert: readFileSync(join(certs, 'server.pem')), key: readFileSync(join(certs, 'server.key')) }, relay)
    : http.createServer(relay);
  await new Promise((listening) => listener.listen(0, '127.0.0.1', listening));
  return {
    origin: `${target.protocol}//127.0.0.1:${listener.address().port}`,
    close: () => new Promise((closed) => { listener.closeAllConnections(); listener.close(closed); }),
  };
}

// The proxy whose first answer for a path matching `cut` is sent a third of the way and its
// connection then destroyed; every request for such a path is noted with its range and status.
async function cuttingProxy(kit, cut) {
  const state = { asked: [], cut: 0 };
  const proxy = await proxyOf(kit, {
    // The plain file for the cut path: its bytes are the ones the page counts and resumes from.
    asking: (request, headers) => { if (cut.test(request.url)) headers['accept-encoding'] = 'identity'; },
    answering(request, answer, response) {
      const noted = cut.test(request.url) ? { range: request.headers.range || '', status: answer.statusCode } : null;
      if (noted) state.asked.push(noted);
      if (!noted || state.cut || answer.statusCode !== 200) return answer.pipe(response);
      const length = Number(answer.headers['content-length']);
      state.cut = Math.floor(length / 3);
      let sent = 0;
      answer.on('data', (chunk) => {
        if (sent >= state.cut) return;
        const part = chunk.subarray(0, state.cut - sent);
        sent += part.length;
        response.write(part);
        if (sent >= state.cut) setTimeout(() => { answer.destroy(); request.socket.destroy(); }, 100);
      });
    },
  });
  return Object.assign(state, proxy);
}

// The proxy that notes every answer (path, the range asked, status, the body's bytes as they
// crossed the network), and while `refusingRanges` is set asks the kit without the request's
// range: the whole file comes (200), as from a server that serves no ranges.
async function watchingProxy(kit) {
  const state = { answers: [], refusingRanges: false };
  const proxy = await proxyOf(kit, {
    asking(request, headers) {
      if (!state.refusingRanges) return;
      delete headers.range;
      delete headers['if-range'];
    },
    answering(request, answer, response) {
      const noted = { path: new URL(request.url, 'https://x').pathname.slice(1), range: request.headers.range || '', status: answer.statusCode, bytes: 0 };
      state.answers.push(noted);
      answer.on('data', (chunk) => { noted.bytes += chunk.length; });
      answer.pipe(response);
    },
  });
  return Object.assign(state, proxy);
}

// The build's files (what an update of the page may fetch), not the maker's endpoints.
const BUILD_FILE = /^(|index\.html|sw\.js|manifest\.webmanifest|icons\/.*|packs\/.*|frostella\..*|[a-z_]+\.[0-9a-f]{16}\.js)$/;

// The page's table of the build as the folder has it now.
const tableIn = (web) => JSON.parse(/id="frostella-build">(.*?)<\/script>/.exec(readFileSync(join(web, 'index.html'), 'utf8'))[1]);

// A new build of `web` whose rest packs `packs` each changed one picture (marked `mark`),
// installed; the page's worker told to look for it, and waited for until the new build's
// cache alone is there. The changed pictures by pack, and the new table.
async function updateChangingOnePicture(game, web, packs, mark) {
  const changed = {};
  for (const name of packs) changed[name] = changeOnePicture(join(web, 'packs', name + '.data'), mark);
  execFileSync('bash', [join(root, 'web/install.sh'), web], { stdio: 'ignore' });
  const table = tableIn(web);
  await game.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  // The new worker active: its cache alone (the old one goes once it has filled its own).
  let names = [];
  for (const end = Date.now() + 60000; Date.now() < end; await sleep(200)) {
    names = await game.page.evaluate(() => caches.keys());
    if (names.length === 1 && names[0] === 'frostella-' + table.build) break;
  }
  expect(names.length === 1 && names[0] === 'frostella-' + table.build, 'the new build did not replace the cached one: ' + names);
  return { changed, table };
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The SHA-256 of what the build's cache holds under `path` (null when nothing), and of what
// the game's file system holds under `file`.
const cachedHash = (game, path) => game.page.evaluate(async (url) => {
  const kept = await caches.match(url);
  if (!kept) return null;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await kept.arrayBuffer()));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}, new URL(path, game.page.url()).href);
const mountedHash = (game, file) => game.page.evaluate(async (path) => {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', Module.FS.readFile(path)));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}, file);

// Each device downloads its own packs once; an update that changes one picture downloads that
// picture (and the tables), from the kit or from nginx, and the pack made is the new one.
function oneChangedPicture(nginx) {
  return {
    name: `each device downloads its own packs once; an update that changes one picture downloads that picture, and the pack made is the new one${nginx ? ' (nginx)' : ''}`,
    loadsItself: true,
    ownPage: true,
    nginx,
    // Without the maker's endpoints beside nginx's page, the game's requests to them find
    // nothing (404), and those it sends over HTTPS to the page's host and port meet a plain server.
    allowedErrors: nginx ? /status of 404|ERR_SSL_PROTOCOL_ERROR/ : undefined,
    async run(game, context, server) {
      const proxy = await watchingProxy(server);
      try {
        const fetched = () => proxy.answers.map((a) => a.path);
        await game.page.goto(`${proxy.origin}/?edition=itunes&debug=1`);
        await until(game.page, () => window.Module && !Module.frostellaResourcesPending, 60000);
        const chosen = await game.page.evaluate(() => window.frostellaPacks);
        const packs = fetched().filter((path) => path.startsWith('packs/'));
        // "itunes" plays ".caf"; 360 x 540 at a pixel ratio of 2 is dense upright, not turned over.
        expect(chosen.variant === 'all-caf', 'an "itunes" phone of 360 x 540 at 2 took the packs ' + chosen.variant);
        expect(packs.length === 2 && packs.includes(chosen.menu) && packs.includes(chosen.rest), 'the device fetched other packs than its own: ' + packs);
        await until(game.page, () => !!(navigator.serviceWorker && navigator.serviceWorker.controller), 30000);
        await sleep(500);

        // A new build whose rest packs changed one picture each: the device's, and one it never had.
        const before = proxy.answers.length;
        const { changed, table } = await updateChangingOnePicture(game, server.web, ['rest-all-caf', 'rest-1x-ogg'], 'another build');
        const rest = table.packs['rest-all-caf'];
        const update = proxy.answers.slice(before).filter((a) => BUILD_FILE.test(a.path));
        const big = update.filter((a) => /^(frostella\.|packs\/)/.test(a.path));
        const listed = update.map((a) => `${a.path} ${a.range || 'whole'} ${a.status} ${a.bytes}`).join('\n  ');
        // The pack made from the older one: its header, then the changed picture's bytes.
        expect(big.length >= 2 && big.every((a) => a.path === rest.path && a.range && a.status === 206),
          'the update downloaded other than ranges of the device\'s changed pack:\n  ' + listed);
        const picture = changed['rest-all-caf'];
        const bytes = update.reduce((sum, a) => sum + a.bytes, 0);
        expect(bytes < picture.bytes.length + 64 * 1024,
          `the update of one picture of ${picture.bytes.length} bytes (${picture.path}) cost ${bytes} bytes:\n  ${listed}`);
        expect((await cachedHash(game, rest.path)) === sha256(readFileSync(join(server.web, rest.path))), 'the pack in the cache is not the new build\'s');

        // The new build from the cache alone: nothing of the program or the packs is asked again.
        const beforeVisit = proxy.answers.length;
        await game.page.reload();
        await until(game.page, () => window.Module && !Module.frostellaResourcesPending, 60000);
        const again = proxy.answers.slice(beforeVisit).filter((a) => /^(frostella\.|packs\/)/.test(a.path));
        expect(again.length === 0, 'the visit after the update downloaded ' + again.map((a) => a.path));
        expect((await mountedHash(game, picture.path)) === sha256(picture.bytes), `the mounted ${picture.path} is not the new build's`);
      } finally {
        await proxy.close();
      }
    },
  };
}

// Whether the game has read its music's file, which it does when the music starts: the files
// the game opens are noted from the page's start.
async function watchMusicRead(context, game) {
  await context.addInitScript(() => {
    window.frostellaOpened = [];
    const timer = setInterval(() => {
      const fs = window.Module && window.Module.FS;
      if (!fs) return;
      clearInterval(timer);
      const open = fs.open;
      fs.open = (path, ...rest) => {
        if (typeof path === 'string') window.frostellaOpened.push(path);
        return open(path, ...rest);
      };
    }, 0);
  });
  return () => game.page.evaluate(() => window.frostellaOpened.some((path) => /bg_music/.test(path)));
}

export const walks = [
  {
    name: 'a first visit whose downloads fail and then return reaches the menu without a reload, saying "No connection" meanwhile',
    loadsItself: true,
    // The refused downloads, as the browser reports them.
    allowedErrors: /status of 503/,
    async run(game, context, kit) {
      await watchIndicator(context);
      // Every pack refused, and the program's first answers as well.
      await kit.fault('packs/*', { status: '503' });
      await kit.fault('frostella.*', { status: '503', times: '2' });
      await game.page.goto(`${kit.origin}/?edition=play&debug=1`);
      const mark = await game.page.evaluate(() => window.frostellaDocument);
      await game.page.waitForFunction(() => /No connection/.test(document.querySelector('#loading .text').textContent), null, { timeout: 20000 });
      const button = game.page.locator('#loading .action');
      expect(await button.isVisible(), 'no button to try again beside "No connection"');
      expect(/try again/i.test(await button.textContent()), 'the button says ' + (await button.textContent()));
      await sleep(2500); // the tries go on by themselves meanwhile
      expect(await game.page.evaluate(() => window.frostellaFirstFrameAt === undefined), 'the game started without its packs');
      expect(!(await game.page.locator('#loading').evaluate((e) => e.classList.contains('failed'))), 'a refused download ended the start');

      await resetFaults(kit);
      await button.click();
      await firstFrame(game, 20000);
      expect((await game.page.evaluate(() => window.frostellaDocument)) === mark, 'the page was reloaded');
      await sleep(1500);
      expectNear('the start button', await game.pixel(260, 305), white, 30, 'no menu once the network returned');
      expectNeverBack(await game.page.evaluate(() => window.frostellaTexts));
    },
  },
  {
    name: 'a download cut in the middle resumes where it stopped (a range request), the loading text never going back',
    loadsItself: true,
    // The cut, as the browser reports it.
    allowedErrors: /ERR_CONTENT_LENGTH_MISMATCH|ERR_CONNECTION_RESET|ERR_INCOMPLETE_CHUNKED_ENCODING/,
    async run(game, context, kit) {
      await watchIndicator(context);
      // The page through a proxy that loses the connection a third of the way into the menu
      // pack's first answer (its length promising the whole); everything else goes through.
      const proxy = await cuttingProxy(kit, /^\/packs\/menu-/);
      try {
        await game.page.goto(`${proxy.origin}/?edition=play&debug=1`);
        const mark = await game.page.evaluate(() => window.frostellaDocument);
        await firstFrame(game);
        expect((await game.page.evaluate(() => window.frostellaDocument)) === mark, 'the page was reloaded');
        expect(proxy.cut > 0, 'the menu pack was never cut');
        const asked = proxy.asked.map((a) => a.range || 'whole');
        expect(asked.length === 2 && asked[0] === 'whole' && asked[1] === `bytes=${proxy.cut}-` && proxy.asked[1].status === 206,
          `the cut download was not resumed where it stopped (at ${proxy.cut}): ${asked.join(', ')} answered ${proxy.asked.map((a) => a.status)}`);
        expectNeverBack(await game.page.evaluate(() => window.frostellaTexts));
        await sleep(1500);
        expectNear('the start button', await game.pixel(260, 305), white, 30, 'no menu after the resumed download');
      } finally {
        await proxy.close();
      }
    },
  },
  {
    name: 'the menu plays before the rest pack is in (its music, which that pack brings, not yet read); the start button waits for it with the loading indicator, then opens the workshop and the music starts',
    loadsItself: true,
    allowedErrors: /status of 503/,
    async run(game, context, kit) {
      await watchIndicator(context);
      const musicRead = await watchMusicRead(context, game);
      // The rest pack refused until the start button is pressed; everything else answered.
      await kit.fault('packs/rest-*', { status: '503' });
      await game.page.goto(`${kit.origin}/?edition=amazon&debug=1&set=${encodeURIComponent('parental_gate=true')}`);
      await firstFrame(game);
      const table = await buildTable(game);
      expect(Object.keys(table.packs).length === 12, 'the build has not its twelve packs: ' + Object.keys(table.packs));
      await sleep(1200);
      expect(await game.page.evaluate(() => Module.frostellaResourcesPending), 'the rest pack came though it was refused');
      await game.tap(307, 13); // the notice's close button
      await sleep(400);
      await game.tap(35, 342); // the music toggle, off and on
      await sleep(500);
      await game.tap(35, 342);
      await sleep(500);
      await game.tap(160, 357); // the privacy button: the gate
      await game.line(/PLATFORM: alert "Adult Verification"/);
      await sleep(500);
      expectNear('the gate panel', await game.pixel(160, 190), white, 20, 'no gate panel drawn over the menu');
      await game.tap(160, 317.5); // its Cancel
      await sleep(600);
      const missing = game.lines.filter((line) => /cannot read|cannot open|No such file/i.test(line));
      expect(missing.length === 0, 'the menu lacked files of its pack:\n  ' + missing.join('\n  '));
      expect(await game.page.evaluate(() => Module.frostellaResourcesPending), 'the rest pack came though it was refused');
      expect(!(await musicRead()), 'the music was read before the rest pack, which brings it, was in');

      await game.tap(260, 305); // the start button
      await game.page.waitForFunction(() => !document.getElementById('loading').classList.contains('done'), null, { timeout: 5000 });
      await resetFaults(kit);
      const menu = await game.pixel(250, 45);
      // Its next try (at most 8 s later) brings it; the indicator said what it waits for. The
      // wait allows for a loaded machine: the pack then still has to come, be checked and be
      // mounted between the frames (once 20 s were not enough, three walks and a build beside).
      await game.page.waitForFunction(() => !Module.frostellaResourcesPending, null, { timeout: 45000 });
      await game.page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 5000 });
      const said = await game.page.evaluate(() => window.frostellaTexts);
      expect(said.some((line) => /workshop|No connection/.test(line)), 'the indicator said nothing of the wait: ' + said);
      await sleep(1500);
      expectNear('the workshop top', await game.pixel(250, 45), [240, 122, 158], 30, `the workshop did not open once its files were in (the menu there: ${menu})`);
      expect(await musicRead(), 'the music did not start once the rest pack was in');
      const missingAfter = game.lines.filter((line) => /cannot read|cannot open/i.test(line));
      expect(missingAfter.length === 0, 'the workshop lacked files:\n  ' + missingAfter.join('\n  '));
    },
  },
  {
    name: 'a hidden page makes no pack request; shown again, the background fill resumes where it stopped and completes',
    loadsItself: true,
    // A range counts the bytes as sent, and the page counts them decoded: only an answer sent
    // as it is can go on from there (a compressed one starts again), so this server has the
    // packs only as they are.
    ownPage: true,
    preparePage(dir) {
      const packs = join(dir, 'packs');
      for (const name of readdirSync(packs)) if (/\.(br|gz)$/.test(name)) rmSync(join(packs, name));
    },
    async run(game, context, kit) {
      // The page's network at 1 Mbit/s: the rest pack (2.3 MB) takes some 18 s to come, so
      // that it is still coming when the walk has seen its first bytes and hides the page,
      // even on a loaded machine, whose events may reach the walk late.
      await game.cdp.send('Network.enable');
      await game.cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1e6 / 8, uploadThroughput: 1e6 / 8 });
      const musicRead = await watchMusicRead(context, game);
      const rest = new Map(); // request id -> { at, range, bytes: [[time, n], ...] }
      game.cdp.on('Network.requestWillBeSent', (e) => {
        if (/\/packs\/rest-/.test(e.request.url)) rest.set(e.requestId, { at: Date.now(), range: e.request.headers.Range || e.request.headers.range || '', bytes: [] });
      });
      game.cdp.on('Network.dataReceived', (e) => { const r = rest.get(e.requestId); if (r) r.bytes.push([Date.now(), e.dataLength]); });
      const received = (from, to = Infinity) => [...rest.values()].flatMap((r) => r.bytes).filter(([t]) => t >= from && t < to).reduce((sum, [, n]) => sum + n, 0);
      await game.page.goto(`${kit.origin}/?edition=play&debug=1`);
      // Hidden as soon as the rest pack is coming (the first frame may come before or after).
      for (const end = Date.now() + 60000; received(0) < 64 * 1024; await sleep(20)) {
        expect(Date.now() < end, 'the rest pack did not start coming');
      }
      await setHidden(game.page, true);
      const hiddenAt = Date.now();
      await sleep(3000);
      const shownAt = Date.now();
      const askedHidden = [...rest.values()].filter((r) => r.at >= hiddenAt);
      expect(askedHidden.length === 0, `${askedHidden.length} pack requests while the page was hidden`);
      // What was on its way as it hid may still land in the first moments.
      expect(received(hiddenAt + 500, shownAt) === 0, `${received(hiddenAt + 500, shownAt)} bytes of the rest pack came while the page was hidden`);
      expect(await game.page.evaluate(() => Module.frostellaResourcesPending), 'the rest pack was complete before the page was shown');
      const before = received(0, shownAt);

      await setHidden(game.page, false);
      await firstFrame(game);
      await game.page.waitForFunction(() => !Module.frostellaResourcesPending, null, { timeout: 60000 });
      const resumed = [...rest.values()].filter((r) => r.at >= shownAt);
      expect(resumed.length === 1 && /^bytes=[1-9]\d*-$/.test(resumed[0].range),
        `the fill did not resume by one range request once shown: ${resumed.map((r) => r.range || 'whole').join(', ') || 'none'}`);
      expect(Number(/\d+/.exec(resumed[0].range)[0]) >= before * 0.9, `the fill resumed at ${resumed[0].range} though ${before} bytes had come`);
      const missing = game.lines.filter((line) => /cannot read|cannot open|No such file/i.test(line));
      expect(missing.length === 0, 'files were missing:\n  ' + missing.join('\n  '));
      // Every file is in, but nobody has touched the page: no one could hear the music, and it
      // (its decoding with it) waits for the first touch.
      await sleep(500);
      expect(!(await musicRead()), 'the music was read before the first touch, while no one could hear it');
      await game.tap(307, 13); // the notice's close button
      await sleep(400);
      await game.tap(260, 305); // the start button: the workshop opens at once
      await sleep(2000);
      expectNear('the workshop top', await game.pixel(250, 45), [240, 122, 158], 30, 'the workshop did not open after the fill');
      expect(await musicRead(), 'the music did not start after the first touch');
    },
  },
  oneChangedPicture(false),
  oneChangedPicture(true),
  {
    name: 'an update whose pack cannot be made from the older one (no ranges served, the older pack damaged) downloads it whole',
    loadsItself: true,
    ownPage: true,
    async run(game, context, kit) {
      const proxy = await watchingProxy(kit);
      try {
        await game.page.goto(`${proxy.origin}/?edition=play&debug=1`);
        await firstFrame(game);
        await game.page.waitForFunction(() => !Module.frostellaResourcesPending, null, { timeout: 30000 });
        await game.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 30000 });
        await sleep(500);
        const { variant } = await game.page.evaluate(() => window.frostellaPacks);
        const family = 'rest-' + variant;
        // The new pack's requests: every one answered, and the last one the whole file.
        const expectWhole = async (table, before, why) => {
          const pack = table.packs[family];
          const asked = proxy.answers.slice(before).filter((a) => a.path === pack.path);
          const listed = asked.map((a) => `${a.range || 'whole'} ${a.status} ${a.bytes}`).join(', ');
          const last = asked[asked.length - 1];
          expect(last && !last.range && last.status === 200, `${why}: the pack was not downloaded whole at the end: ${listed}`);
          expect((await cachedHash(game, pack.path)) === sha256(readFileSync(join(kit.web, pack.path))), `${why}: the pack in the cache is not the new build's (${listed})`);
        };

        // A server that ignores ranges: the first range asked comes as the whole file (200).
        proxy.refusingRanges = true;
        let before = proxy.answers.length;
        let { table } = await updateChangingOnePicture(game, kit.web, [family], 'a build without ranges');
        const refused = proxy.answers.slice(before).filter((a) => a.path === table.packs[family].path);
        expect(refused.some((a) => a.range && a.status === 200), 'the worker asked no range: ' + refused.map((a) => a.range || 'whole'));
        await expectWhole(table, before, 'no ranges');
        proxy.refusingRanges = false;

        // The cached pack damaged inside one of its files (its header intact): the pack made
        // from it fails its name's hash.
        await game.page.evaluate(async (url) => {
          const cache = await caches.open((await caches.keys())[0]);
          const bytes = new Uint8Array(await (await cache.match(url)).arrayBuffer());
          const base = 8 + new DataView(bytes.buffer).getUint32(4, true);
          for (let at = base + 1000; at < bytes.length; at += 4096) bytes[at] ^= 0x55;
          await cache.put(url, new Response(bytes));
        }, new URL(table.packs[family].path, game.page.url()).href);
        before = proxy.answers.length;
        ({ table } = await updateChangingOnePicture(game, kit.web, [family], 'a build after a damaged pack'));
        const ranges = proxy.answers.slice(before).filter((a) => a.path === table.packs[family].path && a.range);
        expect(ranges.length >= 2 && ranges.every((a) => a.status === 206), 'the damaged pack was not tried by ranges: ' + ranges.map((a) => `${a.range} ${a.status}`));
        await expectWhole(table, before, 'a damaged older pack');

        await game.page.reload();
        await firstFrame(game);
        await game.page.waitForFunction(() => !Module.frostellaResourcesPending, null, { timeout: 30000 });
        const missing = game.lines.filter((line) => /cannot read|cannot open|No such file/i.test(line));
        expect(missing.length === 0, 'files were missing after the updates:\n  ' + missing.join('\n  '));
      } finally {
        await proxy.close();
      }
    },
  },
];
