// Walks of the browser edition on a network that fails: downloads refused and then answered,
// a download cut in the middle and resumed, the menu before the rest of the game, an update
// that downloads only what changed. Each walk loads the page itself (loadsItself): the first
// frame comes only once the network lets it.
import { execFileSync } from 'node:child_process';
import https from 'node:https';
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { expect, expectNear, paths, root } from './harness.mjs';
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

// The page's own table of the build: which pack a device of this page takes.
const buildTable = (game) => game.page.evaluate(() => JSON.parse(document.getElementById('frostella-build').textContent));

async function resetFaults(kit) {
  const answer = await fetch(`${kit.plainOrigin}/_kit/reset`, { method: 'POST', headers: { 'X-Kit-Token': kit.ports.token } });
  expect(answer.ok, 'the kit did not reset its faults');
}


// An HTTPS proxy in front of the kit (with the kit's certificate, which the browser trusts):
// the first answer for a path matching `cut` is sent a third of the way and its connection
// then destroyed; every request for such a path is noted with its range and status.
async function cuttingProxy(kit, cut) {
  const certs = join(paths.kit, '..', 'certs');
  const proxy = { asked: [], cut: 0 };
  const server = https.createServer({ cert: readFileSync(join(certs, 'server.pem')), key: readFileSync(join(certs, 'server.key')) }, (request, response) => {
    const headers = { ...request.headers, host: `127.0.0.1:${kit.ports.https}` };
    // The plain file for the cut path: its bytes are the ones the page counts and resumes from.
    if (cut.test(request.url)) headers['accept-encoding'] = 'identity';
    const upstream = https.request({ host: '127.0.0.1', port: kit.ports.https, path: request.url, method: request.method, headers, rejectUnauthorized: false }, (answer) => {
      const noted = cut.test(request.url) ? { range: request.headers.range || '', status: answer.statusCode } : null;
      if (noted) proxy.asked.push(noted);
      response.writeHead(answer.statusCode, answer.headers);
      if (!noted || proxy.cut || answer.statusCode !== 200) return answer.pipe(response);
      const length = Number(answer.headers['content-length']);
      proxy.cut = Math.floor(length / 3);
      let sent = 0;
      answer.on('data', (chunk) => {
        if (sent >= proxy.cut) return;
        const part = chunk.subarray(0, proxy.cut - sent);
        sent += part.length;
        response.write(part);
        if (sent >= proxy.cut) setTimeout(() => { answer.destroy(); request.socket.destroy(); }, 100);
      });
    });
    upstream.on('error', () => response.destroy());
    request.pipe(upstream);
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  proxy.origin = `https://127.0.0.1:${server.address().port}`;
  proxy.close = () => new Promise((closed) => { server.closeAllConnections(); server.close(closed); });
  return proxy;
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
      // The music's file is read when the music starts: the files the game opens, in order.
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
      const musicRead = () => game.page.evaluate(() => window.frostellaOpened.some((path) => /bg_music/.test(path)));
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
      // Its next try (at most 8 s later) brings it; the indicator said what it waits for.
      await game.page.waitForFunction(() => !Module.frostellaResourcesPending, null, { timeout: 20000 });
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
      // The page's network at 2 Mbit/s: the rest pack takes seconds to come.
      await game.cdp.send('Network.enable');
      await game.cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 2e6 / 8, uploadThroughput: 1e6 / 8 });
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
      await game.tap(307, 13); // the notice's close button
      await sleep(400);
      await game.tap(260, 305); // the start button: the workshop opens at once
      await sleep(2000);
      expectNear('the workshop top', await game.pixel(250, 45), [240, 122, 158], 30, 'the workshop did not open after the fill');
    },
  },
  {
    name: 'each device downloads its own packs once; an update that changes one pack downloads that pack alone',
    loadsItself: true,
    ownPage: true,
    async run(game, context, kit) {
      const fetched = () => kit.requests().filter((r) => r.method === 'GET').map((r) => r.path);
      await game.page.goto(`${kit.origin}/?edition=itunes&debug=1`);
      await firstFrame(game);
      await game.page.waitForFunction(() => !Module.frostellaResourcesPending, null, { timeout: 30000 });
      const chosen = await game.page.evaluate(() => window.frostellaPacks);
      const packs = fetched().filter((path) => path.startsWith('packs/'));
      // "itunes" plays ".caf"; 360 x 540 at a pixel ratio of 2 is dense upright, not turned over.
      expect(chosen.variant === 'all-caf', 'an "itunes" phone of 360 x 540 at 2 took the packs ' + chosen.variant);
      expect(packs.length === 2 && packs.includes(chosen.menu) && packs.includes(chosen.rest), 'the device fetched other packs than its own: ' + packs);
      await game.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 30000 });
      await sleep(500);

      // A new build whose rest packs changed (one more file in them).
      const before = kit.requests().length;
      const source = join(kit.web, 'packs');
      for (const name of ['rest-all-caf', 'rest-1x-ogg']) {
        const file = join(source, name + '.data');
        const bytes = readFileSync(file);
        const length = bytes.readUInt32LE(4);
        const header = JSON.parse(bytes.subarray(8, 8 + length).toString());
        const added = Buffer.from('another build\n');
        header.push(['/resources/another-build.txt', bytes.length - 8 - length, added.length]);
        const newHeader = Buffer.from(JSON.stringify(header));
        const start = Buffer.alloc(8);
        start.write('FRPK', 0, 'ascii');
        start.writeUInt32LE(newHeader.length, 4);
        writeFileSync(file, Buffer.concat([start, newHeader, bytes.subarray(8 + length), added]));
      }
      execFileSync('bash', [join(root, 'web/install.sh'), kit.web], { stdio: 'ignore' });
      const newTable = JSON.parse(/id="frostella-build">(.*?)<\/script>/.exec(readFileSync(join(kit.web, 'index.html'), 'utf8'))[1]);
      await game.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      // The new worker active: its cache alone (the old one goes once it has filled its own).
      let caches = [];
      for (const end = Date.now() + 30000; Date.now() < end; await sleep(200)) {
        caches = await game.page.evaluate(() => caches.keys());
        if (caches.length === 1 && caches[0] === 'frostella-' + newTable.build) break;
      }
      expect(caches.length === 1 && caches[0] === 'frostella-' + newTable.build, 'the new build did not replace the cached one: ' + caches);
      const update = kit.requests().slice(before).filter((r) => r.method === 'GET').map((r) => r.path);
      const big = update.filter((path) => /^(frostella\.|packs\/)/.test(path));
      expect(big.length === 1 && big[0] === newTable.packs['rest-all-caf'].path,
        'the update downloaded other than the device\'s changed pack: ' + update);

      // The new build from the cache alone: nothing of the program or the packs is asked again.
      const beforeVisit = kit.requests().length;
      await game.page.reload();
      await firstFrame(game);
      await game.page.waitForFunction(() => !Module.frostellaResourcesPending, null, { timeout: 30000 });
      const again = kit.requests().slice(beforeVisit).filter((r) => /^(frostella\.|packs\/)/.test(r.path));
      expect(again.length === 0, 'the visit after the update downloaded ' + again.map((r) => r.path));
      expect(await game.page.evaluate(() => Module.FS.readFile('/resources/another-build.txt', { encoding: 'utf8' })) === 'another build\n',
        'the updated pack is not the one mounted');
    },
  },
];
