// The cost of the drawing buffer's size (by hand; never a timed test): the game's frame on
// the menu and on step four at 390 x 844 CSS pixels for pixel ratios 1, 2 and 3, on chromium's
// software WebGL (SwiftShader), and a screenshot of each at the device's own pixels, to look
// at the text. Prints one line a ratio: the canvas's buffer, the median time between frames
// and in the frame callback.
//   node tests/web/bench_pixels.mjs [--out FOLDER] [--ratios 1,2,3]
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { Game, Kit, launchBrowser, newContext, root, stagePage, timeFrames } from './harness.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const out = option('--out', join(root, 'build/web-bench/pixels'));
const ratios = option('--ratios', '1,2,3').split(',').map(Number);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] || NaN;
mkdirSync(out, { recursive: true });

// Frame times of the next `ms`: between animation frames, and inside the game's callback.
async function frames(game, ms) {
  await game.page.evaluate(() => { window.frostellaFrameCosts.length = 0; window.frostellaFrameTimes.length = 0; });
  await sleep(ms);
  const { costs, times } = await game.page.evaluate(() => ({ costs: window.frostellaFrameCosts, times: window.frostellaFrameTimes }));
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  return { between: median(gaps), inside: median(costs), count: times.length };
}

async function measure(browser, web, ratio) {
  const kit = await Kit.start({ web });
  const context = await newContext(browser, { width: 390, height: 844, ratio });
  try {
    const game = await Game.create(context);
    await timeFrames(game.page);
    await game.load(`${kit.origin}/?edition=amazon`);
    await sleep(2500);
    await game.page.screenshot({ path: join(out, `notice-dpr${ratio}.png`) });
    await game.tap(307, 13); // the notice's close button
    await sleep(1500);
    const menu = await frames(game, 4000);
    await game.page.screenshot({ path: join(out, `menu-dpr${ratio}.png`) });
    const seen = game.visible();
    const bottom = (y) => seen.bottom - (480 - y);
    for (const [x, y, ms] of [[260, 305, 2500], [285, bottom(445), 1200], [70, seen.top + 45, 900], [92, seen.top + 220, 800],
      [285, bottom(445), 1200], [285, bottom(445), 1500]]) {
      await game.tap(x, y);
      await sleep(ms);
    }
    const stepFour = await frames(game, 4000);
    await game.page.screenshot({ path: join(out, `step-four-dpr${ratio}.png`) });
    const buffer = await game.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    console.log(`DPR ${ratio}: canvas buffer ${buffer[0]} x ${buffer[1]}; menu ${menu.between.toFixed(1)} ms between frames, ` +
      `${menu.inside.toFixed(1)} ms in the callback (${menu.count} frames); step four ${stepFour.between.toFixed(1)} ms, ${stepFour.inside.toFixed(1)} ms (${stepFour.count} frames)` +
      (game.errors.length ? '; errors: ' + game.errors.join('; ') : ''));
  } finally {
    await context.close();
    await kit.stop();
  }
}

const browser = await launchBrowser();
try {
  const page = stagePage(join(root, 'build/web-bench/pixels-page'));
  for (const ratio of ratios) await measure(browser, page, ratio);
} finally {
  await browser.close();
}
