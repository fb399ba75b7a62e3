// Lists the files the game opens while a child is on the menu (the first frame, the consent
// notice, the music toggle, the parental gate before the privacy page), at both densities
// and for an edition of each sound kind: what tools/web/menu-files.txt must hold for the
// menu pack. Prints the list in that file's form (density and sound kind taken away).
//   node tools/web/record-menu-files.mjs   (after make web; needs the browser suite's deps)
import { setTimeout as sleep } from 'node:timers/promises';
import { join } from 'node:path';

import { Game, Kit, launchBrowser, newContext, root, stagePage } from '../../tests/web/harness.mjs';
import { baseName } from './packs.mjs';

const page = stagePage(join(root, 'build/web-tests/record-menu'));
const browser = await launchBrowser();
const opened = new Set();
try {
  for (const [edition, ratio] of (process.env.EDITIONS ? JSON.parse(process.env.EDITIONS) : [['play', 1], ['play', 3], ['itunes', 1], ['itunes', 3], ['amazon', 3], ['windows', 3]])) {
    const kit = await Kit.start({ web: page });
    const context = await newContext(browser, { width: 390, height: 844, ratio });
    try {
      await context.addInitScript(() => {
        window.frostellaOpened = [];
        const watch = () => {
          const fs = window.Module && window.Module.FS;
          if (!fs || fs.frostellaWatched) return !!fs;
          fs.frostellaWatched = true;
          const open = fs.open;
          fs.open = (path, ...rest) => {
            if (typeof path === 'string') window.frostellaOpened.push(path);
            return open(path, ...rest);
          };
          return true;
        };
        const timer = setInterval(() => watch() && clearInterval(timer), 0);
      });
      const game = await Game.create(context);
      await game.load(`${kit.origin}/?edition=${edition}&set=${encodeURIComponent('parental_gate=true')}`);
      await sleep(2500);
      const seen = game.visible();
      await game.tap(seen.right - 13, seen.top + 13); // the notice's close button
      await sleep(800);
      await game.tap(35, 342); // the music toggle, off and on
      await sleep(600);
      await game.tap(35, 342);
      await sleep(600);
      await game.tap(160, 357); // the privacy button: the parental gate
      await sleep(1200);
      await game.tap(160, 317.5); // its Cancel
      await sleep(800);
      for (const path of await game.page.evaluate(() => window.frostellaOpened)) {
        // The music is the rest pack's: the menu starts it once that pack is in.
        if (baseName(path) === '/resources/bg_music') continue;
        if (path.startsWith('/resources/') || path.startsWith('/usr/share/fonts/')) opened.add(baseName(path));
      }
    } finally {
      await context.close();
      await kit.stop();
    }
  }
} finally {
  await browser.close();
}
console.log([...opened].sort().join('\n'));
