// Benchmarks of the browser edition (by hand or `make bench-web`; never a timed test):
//   - page load to the first menu frame on loopback, first visits and repeat visits (from
//     the cache); the bytes a first visit transfers;
//   - on a phone's network, emulated on the page and on its service worker (bench_network.mjs):
//     bytes and time to the first menu frame over 4G and 3G, the background fill, an update
//     of one file, the menu's frame cost at pixel ratios 1, 2 and 3;
//   - Lighthouse's scores of the served page (lighthouse.mjs);
//   - the cost of a step-five frame in the browser beside the native one of bench/
//     (BM_StepFiveFrame/10), as a ratio.
//   node tests/web/bench.mjs [--visits N] [--only loopback|network|frame|lighthouse]
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { networkReport } from './bench_network.mjs';
import { Game, Kit, launchBrowser, newContext, root, stagePage, timeFrames } from './harness.mjs';
import { lighthouseReport } from './lighthouse.mjs';

// The service worker's own downloads are reported to the context only with this set.
process.env.PW_EXPERIMENTAL_SERVICE_WORKER_NETWORK_EVENTS = '1';

const argv = process.argv.slice(2);
const visits = Number(argv.includes('--visits') ? argv[argv.indexOf('--visits') + 1] : 5);
const only = argv.includes('--only') ? argv[argv.indexOf('--only') + 1] : '';
const wanted = (part) => !only || only === part;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => (bytes / 1048576).toFixed(1) + ' MB';

// Milliseconds from the start of navigation to the first frame, and the bytes that came over
// the network (what the service worker answered from its cache is left out).
async function visit(context, origin, query) {
  let bytes = 0;
  const counted = [];
  const onFinished = (request) => counted.push((async () => {
    const response = await request.response();
    if (!response || response.fromServiceWorker()) return;
    const sizes = await request.sizes();
    bytes += sizes.responseBodySize + sizes.responseHeadersSize;
  })().catch(() => {}));
  context.on('requestfinished', onFinished);
  const game = await Game.create(context);
  await game.load(`${origin}/?${query}`);
  const ms = await game.page.evaluate(() => window.frostellaFirstFrameAt);
  await sleep(1000);
  await Promise.all(counted);
  context.off('requestfinished', onFinished);
  return { ms, bytes, game };
}

async function startUp(browser, web, label) {
  const kit = await Kit.start({ web });
  const first = [];
  const repeat = [];
  let bytes = 0;
  try {
    for (let i = 0; i < visits; ++i) {
      const context = await newContext(browser);
      // Each first visit on an origin of its own: a new kit port is a new origin.
      const own = i === 0 ? kit : await Kit.start({ web });
      try {
        const cold = await visit(context, own.origin, 'edition=play');
        first.push(cold.ms);
        if (i === 0) bytes = cold.bytes;
        await cold.game.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 30000 }).catch(() => {});
        await cold.game.page.close();
        const warm = await visit(context, own.origin, 'edition=play');
        repeat.push(warm.ms);
      } finally {
        await context.close();
        if (own !== kit) await own.stop();
      }
    }
  } finally {
    await kit.stop();
  }
  console.log(`${label}: first menu frame after ${median(first).toFixed(0)} ms (first visit, median of ${visits}), ` +
    `${median(repeat).toFixed(0)} ms (repeat visit, from the cache); first visit transferred ${mb(bytes)}`);
  return { first: median(first), repeat: median(repeat), bytes };
}

// The mean time the game's frame takes in the browser (its animation-frame callback, from the
// wasm's input to its last GL call) in step five with the balloons up, on a 720 x 1140 screen.
async function stepFiveFrame(browser, web) {
  const kit = await Kit.start({ web });
  const context = await newContext(browser, { width: 360, height: 570, ratio: 2 });
  try {
    const game = await Game.create(context);
    await timeFrames(game.page);
    await game.load(`${kit.origin}/?edition=amazon`);
    await sleep(1500);
    const seen = game.visible();
    await game.tap(seen.right - 13, seen.top + 13); // the notice's close button
    await sleep(500);
    // The workshop's buttons keep to the visible area's edges: y held to the bottom or the top.
    const bottom = (y) => seen.bottom - (480 - y);
    const steps = [[260, 305, 2500], [285, bottom(445), 1200], [70, seen.top + 45, 900], [92, seen.top + 220, 800],
      [285, bottom(445), 1200], [285, bottom(445), 1200], [285, bottom(445), 800]];
    for (const [x, y, ms] of steps) {
      await game.tap(x, y);
      await sleep(ms);
    }
    for (let i = 0; i < 11; ++i) {
      await game.tap(267, bottom(445)); // the balloons button
      await sleep(120);
    }
    await sleep(1000);
    await game.page.evaluate(() => { window.frostellaFrameCosts.length = 0; window.frostellaFrameTimes.length = 0; });
    await sleep(3000);
    if (game.errors.length) console.log('step five: errors in the page: ' + game.errors.join('; '));
    await game.page.screenshot({ path: join(root, 'build/web-bench/step-five.png') });
    const { costs, times } = await game.page.evaluate(() => ({ costs: window.frostellaFrameCosts, times: window.frostellaFrameTimes }));
    return {
      cost: costs.reduce((a, b) => a + b, 0) / Math.max(1, costs.length),
      interval: times.length > 1 ? (times[times.length - 1] - times[0]) / (times.length - 1) : NaN,
    };
  } finally {
    await context.close();
    await kit.stop();
  }
}

function nativeStepFiveFrame() {
  const bench = process.env.FROSTELLA_NATIVE_BENCH || join(root, 'build/release/bench/frostella_bench');
  if (!existsSync(bench)) return null;
  const out = execFileSync(bench, ['--benchmark_filter=BM_StepFiveFrame/10/', '--benchmark_format=json'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const run = JSON.parse(out).benchmarks.find((b) => b.name.startsWith('BM_StepFiveFrame/10'));
  return run ? run.real_time * { ns: 1e-6, us: 1e-3, ms: 1 }[run.time_unit] : null;
}

mkdirSync(join(root, 'build/web-bench'), { recursive: true });
const browser = await launchBrowser();
try {
  const page = stagePage(join(root, 'build/web-bench/page'));
  if (wanted('loopback')) await startUp(browser, page, 'loopback');
  if (wanted('network')) {
    // A copy of the staged page for each server (an update changes its folder).
    const stageCopy = (name) => {
      const folder = join(root, 'build/web-bench', 'page-' + name);
      rmSync(folder, { recursive: true, force: true });
      cpSync(page, folder, { recursive: true });
      return folder;
    };
    await networkReport(browser, page, stageCopy);
  }
  if (wanted('frame')) {
    const frame = await stepFiveFrame(browser, page);
    const nativeFrame = nativeStepFiveFrame();
    // The callback's cost is the wasm's work and the GL calls handed over; SwiftShader draws
    // them in chromium's GPU process, which the time between frames shows (60 Hz at best).
    console.log(`step-five frame in chromium (SwiftShader): ${frame.cost.toFixed(2)} ms in the frame callback, ` +
      `${frame.interval.toFixed(2)} ms between frames` +
      (nativeFrame ? `; native BM_StepFiveFrame/10 (drawing waited for): ${nativeFrame.toFixed(2)} ms; ` +
        `ratio ${(frame.interval / nativeFrame).toFixed(2)} (between frames / native), ${(frame.cost / nativeFrame).toFixed(2)} (callback / native)` : '; no native bench built'));
  }
} finally {
  await browser.close();
}
if (wanted('lighthouse')) {
  // Lighthouse against the page as make run-web serves it, on plain HTTP at this machine's own
  // address (a secure context: its worker runs).
  const kit = await Kit.start({ web: join(root, 'build/web-bench/page') });
  try {
    await lighthouseReport(`${kit.plainOrigin}/?edition=play`);
  } finally {
    await kit.stop();
  }
}
