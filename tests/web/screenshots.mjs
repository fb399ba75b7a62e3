// The pictures of the browser edition in docs/gallery.md: the menu and step five in chromium at a phone
// size (390 x 844 CSS pixels) and a tablet size (820 x 1180), and the loading indicator (the
// kit holds the data file back for a while), saved into docs/screenshots/.
//   node tests/web/screenshots.mjs
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { Game, Kit, launchBrowser, newContext, root, stagePage } from './harness.mjs';

const screens = [
  { name: 'phone-390x844', width: 390, height: 844, ratio: 2 },
  { name: 'tablet-820x1180', width: 820, height: 1180, ratio: 2 },
];
const folder = join(root, 'docs/screenshots');
const page = stagePage(join(root, 'build/web-shots/page'));
const browser = await launchBrowser();
try {
  for (const screen of screens) {
    const kit = await Kit.start({ web: page });
    const context = await newContext(browser, screen);
    try {
      const game = await Game.create(context);
      await game.load(`${kit.origin}/?edition=amazon`);
      await sleep(2000);
      await game.page.screenshot({ path: join(folder, `web-menu-notice-${screen.name}.png`), scale: 'css' });
      const seen = game.visible();
      await game.tap(seen.right - 13, seen.top + 13); // the notice's close button
      await sleep(500);
      // The workshop's buttons keep to the visible area's edges on a tall screen: points of
      // the 320 x 480 walks, each held to the top, the bottom or the middle.
      const steps = [[260, 305, 'middle', 2500], [285, 445, 'bottom', 1200], [70, 45, 'top', 900], [92, 220, 'top', 800],
        [285, 445, 'bottom', 1200], [285, 445, 'bottom', 1200], [285, 445, 'bottom', 800], [160, 400, 'middle', 600], [200, 250, 'middle', 4000]];
      for (const [x, y, edge, ms] of steps) {
        const right = x > 240 && edge !== 'middle' ? seen.right - 320 : 0;
        const held = { top: seen.top + y, bottom: seen.bottom - (480 - y), middle: y }[edge];
        await game.tap(x + right, held);
        await sleep(ms);
      }
      await game.page.screenshot({ path: join(folder, `web-step-five-${screen.name}.png`), scale: 'css' });
      console.log(`screenshots of ${screen.name} in ${folder}`);
    } finally {
      await context.close();
      await kit.stop();
    }
  }
  const kit = await Kit.start({ web: page });
  await kit.fault('frostella.data', { delay_ms: '4000' });
  const context = await newContext(browser, screens[0]);
  try {
    const loading = await context.newPage();
    loading.goto(`${kit.origin}/`).catch(() => {});
    await sleep(2500);
    await loading.screenshot({ path: join(folder, `web-loading-${screens[0].name}.png`), scale: 'css' });
  } finally {
    await context.close();
    await kit.stop();
  }
} finally {
  await browser.close();
}
