// The browser edition where the page's surroundings are not what a desktop browser gives: no
// IndexedDB, a full storage quota, a second tab of the game, a page hidden and shown again, a
// phone of pixel ratio 3. `prepare(context, kit, game)` runs before the walk's page loads.
import { setTimeout as sleep } from 'node:timers/promises';

import { join } from 'node:path';

import { expect, expectNear, Game, root, storedDocument } from './harness.mjs';
import { gap } from './png.mjs';

const workshopTop = [240, 122, 158];
const notKept = /frostella: nothing will be kept on this device/;

// A file of the documents folder as IndexedDB holds it, or null.
const storedFile = storedDocument;

// A file of the documents folder as the running game has it (its memory), or null.
async function memoryFile(page, name) {
  return page.evaluate((file) => {
    try {
      return new TextDecoder().decode(Module.FS.readFile('/documents/' + file));
    } catch (error) {
      return null;
    }
  }, name);
}

async function note(page) {
  return page.evaluate(() => {
    const shown = document.getElementById('frostella-note');
    return shown ? { kind: shown.dataset.kind, text: shown.textContent } : null;
  });
}

async function until(what, check, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
    const value = await check();
    if (value) return value;
  }
  throw new Error('waited in vain for ' + what);
}

// The notice answered, the start button tapped: the workshop is on screen.
async function playIntoWorkshop(game, why) {
  await sleep(1200);
  await game.tap(307, 13); // the notice's close button
  await sleep(500);
  await game.tap(260, 305); // the start button
  let seen = null;
  for (const end = Date.now() + 6000; Date.now() < end; await sleep(200)) {
    seen = await game.pixel(250, 45);
    if (gap(seen, workshopTop) <= 30) break;
  }
  expectNear('the workshop top', seen, workshopTop, 30, why);
}

// The game's own animation frames: the page counts each callback it is given.
function countFrames(context) {
  return context.addInitScript(() => {
    const original = window.requestAnimationFrame.bind(window);
    window.frostellaFramesRun = 0;
    window.requestAnimationFrame = (callback) => original((time) => {
      window.frostellaFramesRun += 1;
      callback(time);
    });
  });
}
const framesIn = async (page, ms) => {
  const before = await page.evaluate(() => window.frostellaFramesRun);
  await sleep(ms);
  return (await page.evaluate(() => window.frostellaFramesRun)) - before;
};

// The page as the browser shows it when another app or tab is in front: visibilityState
// "hidden" and its event (headless chromium keeps every tab visible on its own).
export async function setHidden(page, hidden) {
  await page.evaluate((hide) => {
    for (const [name, value] of [['visibilityState', hide ? 'hidden' : 'visible'], ['hidden', hide]]) {
      Object.defineProperty(document, name, { configurable: true, get: () => value });
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}
const soundState = (page) => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);

// Says it once, plays, and keeps nothing (the notice's answer is asked again after a reload).
async function playsInMemory(game, why) {
  await playIntoWorkshop(game, `${why}: the game did not play`);
  await sleep(800);
  const shown = await note(game.page);
  await game.page.screenshot({ path: join(root, 'build/web-tests/not-kept.png') });
  expect(shown && shown.kind === 'not-kept' && /keeps nothing for Frostella/.test(shown.text), `${why}: no note on the page: ${JSON.stringify(shown)}`);
  const said = game.lines.filter((line) => notKept.test(line));
  expect(said.length === 1, `${why}: the console said it ${said.length} times:\n${said.join('\n')}`);
  expect(/"seen":\s*true/.test((await memoryFile(game.page, 'gdpr_notice.json')) || ''), `${why}: the notice's answer is not in the game's memory`);
}

export const walks = [
  {
    name: 'without IndexedDB the game plays with its documents in memory and says once that nothing will be kept',
    query: 'edition=amazon&debug=1',
    async prepare(context) {
      // A locked-down web view: no IndexedDB at all.
      await context.addInitScript(() => {
        Object.defineProperty(window, 'indexedDB', { configurable: true, value: undefined });
      });
    },
    async run(game) {
      await playsInMemory(game, 'without IndexedDB');
    },
  },
  {
    name: 'with the storage quota full the game plays, says once that nothing will be kept, and a reload finds nothing stored',
    query: 'edition=amazon&debug=1',
    async prepare(context, kit, game) {
      // Full: the offline copy does not fit, and IndexedDB refuses every write as over the
      // quota (chromium lets small writes past an overridden quota, so the refusal is made
      // as a full disk makes it: the transaction aborts with QuotaExceededError).
      await game.cdp.send('Storage.overrideQuotaForOrigin', { origin: kit.origin, quotaSize: 1 });
      await context.addInitScript(() => {
        const put = IDBObjectStore.prototype.put;
        const refused = new WeakSet();
        IDBObjectStore.prototype.put = function (...args) {
          const transaction = this.transaction;
          // Later writes of a refused transaction: requests that never answer, as on an ended one.
          if (refused.has(transaction)) return {};
          refused.add(transaction);
          const full = new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          Object.defineProperty(transaction, 'error', { configurable: true, get: () => full });
          const request = put.apply(this, args);
          transaction.abort();
          return request;
        };
      });
    },
    async run(game) {
      await playsInMemory(game, 'with the quota full');
      game.lines.length = 0;
      await game.load();
      // The game is up again, and nothing of the first visit was stored.
      await game.line(/LIB_GDPR_NOTICE: data:/);
      expect((await storedFile(game.page, 'gdpr_notice.json')) === null, 'with the quota full, the notice\'s answer was stored');
      await game.line(notKept);
    },
  },
  {
    name: 'a second tab says the game is open elsewhere and takes it over; the tabs keep every analytics line of each other',
    query: 'edition=play&debug=1',
    async prepare(context) {
      await countFrames(context);
    },
    async run(first, context, kit) {
      await playIntoWorkshop(first, 'the first tab did not play');
      await sleep(1000);
      const address = first.page.url();
      const second = await Game.create(context);
      await second.page.goto(address);
      const elsewhere = await until('the second tab\'s note', async () => {
        const shown = await note(second.page);
        return shown && shown.kind === 'elsewhere' ? shown : null;
      });
      expect(/open in another tab/.test(elsewhere.text), 'the second tab\'s note: ' + elsewhere.text);
      await second.page.screenshot({ path: join(root, 'build/web-tests/tabs-elsewhere.png') });
      expect(await second.page.evaluate(() => window.frostellaFirstFrameAt === undefined), 'the second tab started a game of its own');
      // The first tab plays on meanwhile: on to steps two and three.
      await first.page.bringToFront();
      for (let step = 2; step <= 3; ++step) {
        await first.tap(285, 445);
        await sleep(1000);
      }
      const firstLines = (await memoryFile(first.page, 'analytics.jsonl')) || '';
      expect(firstLines.split('\n').length > 2, 'the first tab wrote no analytics lines: ' + firstLines);

      await second.page.bringToFront();
      await second.page.click('#frostella-note button');
      await second.page.waitForFunction(() => window.frostellaFirstFrameAt !== undefined, null, { timeout: 30000 });
      const yielded = await until('the first tab\'s note', async () => {
        const shown = await note(first.page);
        return shown && shown.kind === 'yielded' ? shown : null;
      });
      expect(/now open in another tab/.test(yielded.text), 'the first tab\'s note: ' + yielded.text);
      await first.page.screenshot({ path: join(root, 'build/web-tests/tabs-yielded.png') });
      expect((await memoryFile(first.page, 'analytics.jsonl')) === firstLines, 'the first tab wrote on while it yielded');
      expect(((await memoryFile(second.page, 'analytics.jsonl')) || '').startsWith(firstLines), 'the second tab did not start from what the first one stored');
      await sleep(1500);
      await second.tap(260, 305); // the notice was answered in the first tab: the menu's start button
      await sleep(2000);
      const secondLines = await memoryFile(second.page, 'analytics.jsonl');
      expect(secondLines.length > firstLines.length, 'the second tab wrote no analytics lines of its own');
      await sleep(300);
      expect((await framesIn(first.page, 1000)) === 0, 'the tab that yielded runs frames still');

      // The first tab takes the game back: it starts again from what the second one stored.
      await first.page.bringToFront();
      await first.page.click('#frostella-note button');
      await first.page.waitForFunction(() => window.frostellaFirstFrameAt !== undefined, null, { timeout: 30000 });
      await until('the second tab\'s yield', async () => ((await note(second.page)) || {}).kind === 'yielded');
      const stored = await until('the stored analytics', async () => {
        const text = await storedFile(first.page, 'analytics.jsonl');
        return text && text.startsWith(secondLines) ? text : null;
      });
      const lines = stored.split('\n').filter(Boolean);
      for (const line of (firstLines + secondLines.slice(firstLines.length)).split('\n').filter(Boolean)) {
        expect(lines.includes(line), 'an analytics line was lost: ' + line);
      }
      const errors = [...second.errors];
      expect(!errors.length, 'console errors in the second tab:\n' + errors.join('\n'));
    },
  },
  {
    name: 'a second tab takes the game from a tab that does not answer (frozen in the background); what that tab wrote stays',
    query: 'edition=play&debug=1',
    async prepare(context, kit, game) {
      await countFrames(context);
      // The first tab hears nothing another tab asks, as a frozen page does not.
      await game.page.addInitScript(() => {
        window.BroadcastChannel = class {
          postMessage() {}
          close() {}
        };
      });
    },
    async run(first, context) {
      await playIntoWorkshop(first, 'the first tab did not play');
      await sleep(1000);
      const firstLines = (await memoryFile(first.page, 'analytics.jsonl')) || '';
      expect(firstLines.split('\n').length > 2, 'the first tab wrote no analytics lines: ' + firstLines);
      const second = await Game.create(context);
      await second.page.goto(first.page.url());
      await until('the second tab\'s note', async () => ((await note(second.page)) || {}).kind === 'elsewhere');
      await second.page.click('#frostella-note button');
      await second.page.waitForFunction(() => window.frostellaFirstFrameAt !== undefined, null, { timeout: 30000 });
      expect(((await memoryFile(second.page, 'analytics.jsonl')) || '').startsWith(firstLines), 'the second tab did not start from what the first one wrote');
      await until('the first tab\'s note', async () => ((await note(first.page)) || {}).kind === 'yielded');
      await sleep(300);
      expect((await framesIn(first.page, 1000)) === 0, 'the tab the game was taken from runs frames still');
      await second.tap(260, 305); // the start button
      await sleep(2000);
      const secondLines = await memoryFile(second.page, 'analytics.jsonl');
      expect(secondLines.length > firstLines.length, 'the second tab wrote no analytics lines of its own');
      const stored = await until('the stored analytics', async () => {
        const text = await storedFile(second.page, 'analytics.jsonl');
        return text === secondLines ? text : null;
      });
      expect(stored.startsWith(firstLines), 'the first tab\'s lines were lost');
      expect(!second.errors.length, 'console errors in the second tab:\n' + second.errors.join('\n'));
    },
  },
  {
    name: 'a hidden page is silent at once and runs no frames; shown again, the sound and the game come back as they were',
    query: 'edition=amazon&debug=1',
    async prepare(context) {
      await countFrames(context);
    },
    async run(game) {
      const { page } = game;
      // Sound the browser keeps off (as it does before a first touch; this chromium lets it
      // start by itself, so it is turned off here): hidden and shown, it stays off.
      await page.evaluate(() => Module.SDL2.audioContext.suspend());
      await setHidden(page, true);
      await setHidden(page, false);
      await sleep(300);
      expect((await soundState(page)) === 'suspended', 'showing the page turned on a sound that was off');

      await playIntoWorkshop(game, 'the game did not play');
      await until('the sound on after a touch', async () => (await soundState(page)) === 'running', 3000);
      expect((await framesIn(page, 500)) > 5, 'no frames ran before the page was hidden');

      const linesBefore = game.lines.length;
      await setHidden(page, true);
      expect(game.lines.slice(linesBefore).some((line) => /PLATFORM: page hidden: the game is suspended/.test(line)), 'the game\'s suspend did not run when the page was hidden');
      await until('the sound off', async () => (await soundState(page)) === 'suspended', 500);
      await sleep(300); // an animation frame asked for before the page was hidden comes, and asks for none
      expect((await framesIn(page, 1500)) === 0, 'frames ran while the page was hidden');
      expect((await soundState(page)) === 'suspended', 'the sound came back while the page was hidden');

      await setHidden(page, false);
      await until('the sound on again', async () => (await soundState(page)) === 'running', 3000);
      await game.line(/PLATFORM: page shown: the game resumes/, 3000);
      expect((await framesIn(page, 500)) > 5, 'no frames ran after the page was shown');
      const since = () => game.lines.slice(linesBefore);
      const suspends = since().filter((line) => /PLATFORM: page hidden/.test(line)).length;
      expect(suspends === 1, `the game was suspended ${suspends} times for one hiding`);

      // A frozen page (the page lifecycle's freeze and resume) and a page put away (pagehide,
      // pageshow) are hidden ones too. (Headless chromium freezes no visible page: the events
      // are the page's own.)
      let count = 1;
      for (const [away, back] of [['freeze', 'resume'], ['pagehide', 'pageshow']]) {
        await page.evaluate((type) => (type === 'freeze' ? document : window).dispatchEvent(new Event(type)), away);
        count += 1;
        expect(since().filter((line) => /PLATFORM: page hidden/.test(line)).length === count, `no suspend at ${away}`);
        await until(`the sound off at ${away}`, async () => (await soundState(page)) === 'suspended', 500);
        await page.evaluate((type) => (type === 'resume' ? document : window).dispatchEvent(new Event(type)), back);
        await until(`the resume at ${back}`, async () => since().filter((line) => /PLATFORM: page shown/.test(line)).length === count, 3000);
        await until(`the sound on at ${back}`, async () => (await soundState(page)) === 'running', 3000);
      }
      // The game plays on: the step buttons still answer.
      await game.tap(285, 445); // step 2
      await sleep(800);
      const closed = await game.pixel(92, 220);
      await game.tap(70, 45); // the group "balls_one"
      await sleep(800);
      expect(gap(await game.pixel(92, 220), closed) >= 40, 'the workshop did not answer after the page was shown again');
    },
  },
  {
    name: 'a phone of pixel ratio 3 draws a buffer of twice the CSS pixels, and touches land',
    query: 'edition=amazon&debug=1',
    // The walks' phone of 360 x 540 CSS pixels, at a ratio of 3.
    screen: { width: 360, height: 540, ratio: 3 },
    async run(game) {
      const buffer = await game.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      expect(buffer[0] === 720 && buffer[1] === 1080, 'the canvas buffer at a pixel ratio of 3 is ' + buffer);
      expect(game.lines.includes('*** physicalW: 720') && game.lines.includes('*** physicalH: 1080'), 'the game\'s screen is not the 2x buffer');
      await playIntoWorkshop(game, 'a touch on the start button did not enter the workshop');
    },
  },
];
