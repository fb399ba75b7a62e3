// The README's pictures of the browser edition: the menu and step five in chromium at a phone
// size (390 x 844 CSS pixels) and a tablet size (820 x 1180), saved into docs/screenshots/.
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
      for (const [x, y, ms] of [[260, 305, 1500], [285, 445, 900], [70, 45, 700], [92, 220, 600], [285, 445, 900], [285, 445, 900], [285, 445, 500], [160, 400, 400], [200, 250, 4000]]) {
        await game.tap(x, y);
        await sleep(ms);
      }
      await game.page.screenshot({ path: join(folder, `web-step-five-${screen.name}.png`), scale: 'css' });
      console.log(`screenshots of ${screen.name} in ${folder}`);
    } finally {
      await context.close();
      await kit.stop();
    }
  }
} finally {
  await browser.close();
}
