// The browser edition on a phone's network (make bench-web): 390 x 844 at a pixel ratio of 3,
// the network emulated by chromium on the page and on its service worker (4G: 9 Mbit/s down,
// 1.5 up, 170 ms; 3G: 1.6 Mbit/s, 750 kbit/s, 150 ms). Reported: the bytes and the time to the
// first menu frame, the bytes of the whole background fill, the bytes of an update that
// changes one file, and the frame cost of the menu at pixel ratios 1, 2 and 3.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { Game, Kit, newContext, root, timeFrames } from './harness.mjs';
import { Nginx, nginxPresent } from './nginx.mjs';
import { changeOnePicture } from './pack_edit.mjs';

export const PHONE_3 = { width: 390, height: 844, ratio: 3 };
export const NETWORKS = {
  '4G': { latency: 170, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8) },
  '3G': { latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) },
};
const mb = (bytes) => (bytes / 1048576).toFixed(2) + ' MB';
const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

// Waits until `test` holds in the page. Polled from outside: playwright's waitForFunction
// evaluates a string in the page, which nginx's Content-Security-Policy forbids.
async function until(page, test, timeout) {
  for (const end = Date.now() + timeout; ; await sleep(100)) {
    if (await page.evaluate(test).catch(() => false)) return;
    if (Date.now() > end) throw new Error(`not so after ${timeout / 1000} s: ${test}`);
  }
}

// The network conditions on the page and on every service worker of the browser, and the
// bytes that came to either (encoded: as they crossed the network).
class EmulatedNetwork {
  static async start(browser, game, conditions) {
    const net = new EmulatedNetwork();
    net.conditions = { offline: false, ...conditions };
    net.bytes = new Map(); // request id -> { url, bytes }
    await game.cdp.send('Network.enable');
    await game.cdp.send('Network.emulateNetworkConditions', net.conditions);
    game.cdp.on('Network.requestWillBeSent', (e) => net.bytes.set('p' + e.requestId, { url: e.request.url, bytes: 0 }));
    game.cdp.on('Network.dataReceived', (e) => { const r = net.bytes.get('p' + e.requestId); if (r) r.bytes += e.encodedDataLength; });
    game.cdp.on('Network.loadingFinished', (e) => { const r = net.bytes.get('p' + e.requestId); if (r) r.bytes = Math.max(r.bytes, e.encodedDataLength); });
    // The worker's own requests: its target, attached as it starts (messages through the
    // browser's session).
    net.browserSession = await browser.newBrowserCDPSession();
    let nextId = 1;
    const send = (sessionId, method, params = {}) => net.browserSession.send('Target.sendMessageToTarget', { sessionId, message: JSON.stringify({ id: nextId++, method, params }) }).catch(() => {});
    net.browserSession.on('Target.receivedMessageFromTarget', ({ sessionId, message }) => {
      const m = JSON.parse(message);
      const key = (id) => sessionId + id;
      if (m.method === 'Network.requestWillBeSent') net.bytes.set(key(m.params.requestId), { url: m.params.request.url, bytes: 0, worker: true });
      if (m.method === 'Network.dataReceived') { const r = net.bytes.get(key(m.params.requestId)); if (r) r.bytes += m.params.encodedDataLength; }
      if (m.method === 'Network.loadingFinished') { const r = net.bytes.get(key(m.params.requestId)); if (r) r.bytes = Math.max(r.bytes, m.params.encodedDataLength); }
    });
    const attach = async (info) => {
      if (info.type !== 'service_worker') return;
      const { sessionId } = await net.browserSession.send('Target.attachToTarget', { targetId: info.targetId, flatten: false });
      await send(sessionId, 'Network.enable');
      await send(sessionId, 'Network.emulateNetworkConditions', net.conditions);
    };
    net.browserSession.on('Target.targetCreated', ({ targetInfo }) => attach(targetInfo).catch(() => {}));
    await net.browserSession.send('Target.setDiscoverTargets', { discover: true });
    return net;
  }

  total(filter = () => true) {
    let sum = 0;
    for (const r of this.bytes.values()) if (filter(r)) sum += r.bytes;
    return sum;
  }

  async stop() {
    await this.browserSession.detach().catch(() => {});
  }
}

// A first visit on `origin` over `network`: the time and the bytes to the first menu frame,
// then those of the rest pack and the worker's fill until the game holds everything.
async function firstVisit(browser, origin, network) {
  const context = await newContext(browser, PHONE_3);
  try {
    const game = await Game.create(context);
    const net = await EmulatedNetwork.start(browser, game, NETWORKS[network]);
    await game.page.goto(`${origin}/?edition=play`);
    let before = 0;
    const restPath = () => game.page.evaluate(() => window.frostellaPacks && window.frostellaPacks.rest).catch(() => null);
    let rest = null;
    for (const end = Date.now() + 180000; Date.now() < end; await sleep(50)) {
      rest = rest || (await restPath());
      const at = await game.page.evaluate(() => window.frostellaFirstFrameAt).catch(() => undefined);
      if (at !== undefined) {
        before = net.total((r) => !rest || !r.url.endsWith(rest));
        break;
      }
    }
    const ms = await game.page.evaluate(() => window.frostellaFirstFrameAt);
    const navigation = await game.page.evaluate(() => performance.getEntriesByType('navigation')[0].startTime);
    await until(game.page, () => window.Module && !Module.frostellaResourcesPending, 300000);
    await until(game.page, () => !!navigator.serviceWorker.controller, 60000);
    await sleep(1500);
    const all = net.total();
    await net.stop();
    // FROSTELLA_BENCH_DETAIL=1: each request with its bytes (who asked, page or worker).
    if (process.env.FROSTELLA_BENCH_DETAIL) {
      for (const r of net.bytes.values()) if (r.bytes > 0) console.log(`  ${r.worker ? 'worker' : 'page'} ${new URL(r.url).pathname} ${r.bytes}`);
    }
    return { ms: ms - navigation, before, fill: all - before, all, variant: await game.page.evaluate(() => window.frostellaPacks.variant) };
  } finally {
    await context.close();
  }
}

// The bytes of an update whose one resource changed: a new build with one picture of the
// device's rest pack changed, the worker's look for a new build, until the new cache alone is
// there.
async function updateOfOneFile(browser, server, network) {
  const context = await newContext(browser, PHONE_3);
  try {
    const game = await Game.create(context);
    await game.page.goto(`${server.origin}/?edition=play`);
    await until(game.page, () => window.Module && !Module.frostellaResourcesPending, 120000);
    await until(game.page, () => !!navigator.serviceWorker.controller, 60000);
    await sleep(1000);
    const { variant } = await game.page.evaluate(() => window.frostellaPacks);
    const picture = changeOnePicture(join(server.web, 'packs', `rest-${variant}.data`), 'one picture changed');
    execFileSync('bash', [join(root, 'web/install.sh'), server.web], { stdio: 'ignore' });
    const build = JSON.parse(/id="frostella-build">(.*?)<\/script>/.exec(readFileSync(join(server.web, 'index.html'), 'utf8'))[1]).build;
    const net = await EmulatedNetwork.start(browser, game, NETWORKS[network]);
    const started = Date.now();
    await game.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    for (const end = Date.now() + 300000; Date.now() < end; await sleep(200)) {
      const names = await game.page.evaluate(() => caches.keys());
      if (names.length === 1 && names[0] === 'frostella-' + build) break;
    }
    const seconds = (Date.now() - started) / 1000;
    await sleep(500);
    const total = net.total();
    await net.stop();
    if (process.env.FROSTELLA_BENCH_DETAIL) {
      for (const r of net.bytes.values()) if (r.bytes > 0) console.log(`  ${r.worker ? 'worker' : 'page'} ${new URL(r.url).pathname} ${r.bytes}`);
    }
    return { total, seconds, changed: picture.bytes.length, files: [...net.bytes.values()].filter((r) => r.bytes > 0).map((r) => new URL(r.url).pathname.slice(1)) };
  } finally {
    await context.close();
  }
}

// The median cost of the menu's frame callback (its wasm work and GL calls handed over) at
// 390 x 844 and a pixel ratio, with the median time between frames.
async function menuFrameCost(browser, origin, ratio) {
  const context = await newContext(browser, { ...PHONE_3, ratio });
  try {
    const game = await Game.create(context);
    await timeFrames(game.page);
    await game.load(`${origin}/?edition=play`);
    await sleep(2500);
    await game.page.evaluate(() => { window.frostellaFrameCosts.length = 0; window.frostellaFrameTimes.length = 0; });
    await sleep(3000);
    const { costs, times } = await game.page.evaluate(() => ({ costs: window.frostellaFrameCosts, times: window.frostellaFrameTimes }));
    const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] || NaN;
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    return { cost: median(costs), interval: median(gaps), canvas: await game.page.evaluate(() => `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`) };
  } finally {
    await context.close();
  }
}

export async function networkReport(browser, page, stageCopy) {
  const lines = [];
  const say = (line) => { console.log(line); lines.push(line); };
  // The kit as make run-web serves it, and Debian's nginx with the production configuration
  // (tools/web/nginx/serve.sh), each on a copy of the page of its own.
  const servers = [
    ['kit (make run-web)', async () => { const kit = await Kit.start({ web: stageCopy('kit') }); return { origin: kit.origin, web: kit.web, stop: () => kit.stop() }; }],
  ];
  // FROSTELLA_BENCH_SERVERS=nginx (or kit) measures one of them alone.
  const chosen = process.env.FROSTELLA_BENCH_SERVERS || 'kit,nginx';
  if (!chosen.includes('kit')) servers.length = 0;
  if (!chosen.includes('nginx')) {
    // left out on purpose
  } else if (nginxPresent()) {
    servers.push(['nginx (tools/web/nginx)', async () => { const web = stageCopy('nginx'); const nginx = await Nginx.start({ web }); return { origin: nginx.origin, web, stop: () => nginx.stop() }; }]);
  } else {
    say('nginx: not measured (no nginx with its brotli module here: tools/install-deps.sh installs them)');
  }
  const columns = [];
  for (const [label, start] of servers) {
    const column = { label: label.replace(/ .*/, '') };
    columns.push(column);
    for (const network of ['4G', '3G']) {
      const server = await start();
      try {
        const v = await firstVisit(browser, server.origin, network);
        column[network] = v;
        say(`${label}, ${network}, first visit (390x844 @3, packs ${v.variant}): first menu frame after ${(v.ms / 1000).toFixed(1)} s, ${mb(v.before)} before it; ` +
          `background fill ${mb(v.fill)}; the device's whole game ${mb(v.all)}`);
      } finally {
        await server.stop();
      }
    }
    const server = await start();
    try {
      const u = await updateOfOneFile(browser, server, '4G');
      column.update = u;
      say(`${label}, 4G, an update changing one resource: ${kb(u.total)} in ${u.seconds.toFixed(1)} s (the changed picture is ${kb(u.changed)}): ${u.files.join(', ')}`);
    } finally {
      await server.stop();
    }
  }
  // The same figures as a table, one column a server.
  const rows = [
    ['4G: first menu frame', (c) => `${(c['4G'].ms / 1000).toFixed(1)} s, ${mb(c['4G'].before)}`, '3 s, 3 MB'],
    ['3G: first menu frame', (c) => `${(c['3G'].ms / 1000).toFixed(1)} s, ${mb(c['3G'].before)}`, '10 s'],
    ['background fill (4G)', (c) => mb(c['4G'].fill), ''],
    ['the device\'s whole game (4G)', (c) => mb(c['4G'].all), '6 MB'],
    ['an update changing one resource', (c) => `${kb(c.update.total)} (the changed picture ${kb(c.update.changed)})`, 'that file'],
  ];
  say(`| What | ${columns.map((c) => c.label).join(' | ')} | target |`);
  say(`|---|${columns.map(() => '---|').join('')}---|`);
  for (const [what, cell, target] of rows) say(`| ${what} | ${columns.map(cell).join(' | ')} | ${target} |`);
  const kit = await Kit.start({ web: page });
  try {
    for (const ratio of [1, 2, 3]) {
      const f = await menuFrameCost(browser, kit.origin, ratio);
      say(`menu frame at DPR ${ratio} (canvas ${f.canvas}, SwiftShader): ${f.cost.toFixed(2)} ms in the frame callback, ${f.interval.toFixed(1)} ms between frames (medians)`);
    }
  } finally {
    await kit.stop();
  }
  return lines;
}
