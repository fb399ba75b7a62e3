// A child's second finger in the browser: real two-finger touch events (CDP touchPoints with
// two ids) while the first finger drags a toy in the workshop or rests on the menu. The game
// follows the first finger alone, so whatever the second one does must leave what the first
// one does exactly as it would be without it.
import { setTimeout as sleep } from 'node:timers/promises';

import { expect, expectLike, expectNear, expectUnlike } from './harness.mjs';
import { gap } from './png.mjs';

const duck = [251, 213, 76]; // the duck's body, below its wing
const workshopTop = [240, 122, 158];

// The fingers down now, by id, in page pixels; each call sends the whole set as the protocol
// wants it: a touchStart with a new id puts that finger down, a set without an id lifts it.
class Fingers {
  constructor(game) {
    this.game = game;
    this.down = new Map();
  }
  async send(type) {
    const touchPoints = type === 'touchEnd' ? [] : [...this.down].map(([id, p]) => ({ id, x: p.x, y: p.y }));
    await this.game.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, x, y) {
    this.down.set(id, await this.game.point(x, y));
    await this.send('touchStart');
  }
  async move(id, x, y) {
    this.down.set(id, await this.game.point(x, y));
    await this.send('touchMove');
  }
  async lift(id) {
    this.down.delete(id);
    await this.send(this.down.size ? 'touchMove' : 'touchEnd');
  }
}

// The touches the page itself saw (the browser's own events, before SDL), so that a walk knows
// its second finger really came down and up as a second touch.
async function countTouches(game) {
  await game.page.evaluate(() => {
    window.frostellaTouchesSeen = { starts: 0, ends: 0, most: 0 };
    const seen = window.frostellaTouchesSeen;
    window.addEventListener('touchstart', (e) => { seen.starts += e.changedTouches.length; seen.most = Math.max(seen.most, e.touches.length); }, true);
    window.addEventListener('touchend', (e) => { seen.ends += e.changedTouches.length; }, true);
  });
}

async function until(game, check, ms = 5000) {
  for (const end = Date.now() + ms; ;) {
    const shot = await game.shot();
    if ((await check(shot)) || Date.now() > end) return shot;
    await sleep(100);
  }
}

async function closeNotice(game) {
  await sleep(1200);
  await game.tap(307, 13);
  await sleep(300);
}

const inWorkshop = async (game, shot) => gap(await game.pixel(250, 45, shot), workshopTop) <= 30;

export const walks = [
  {
    name: 'a second finger on the menu fires no button; the first finger still does',
    query: 'edition=play',
    async run(game) {
      await closeNotice(game);
      await countTouches(game);
      const fingers = new Fingers(game);
      // The first finger rests on the empty sky, the second taps the start button.
      await fingers.press(1, 60, 150);
      await sleep(100);
      await fingers.press(2, 260, 305);
      await sleep(100);
      await fingers.lift(2);
      await sleep(100);
      await fingers.lift(1);
      await sleep(1500);
      const seen = await game.page.evaluate(() => window.frostellaTouchesSeen);
      expect(seen.most === 2 && seen.starts === 2 && seen.ends === 2, 'the page did not see two fingers down and up: ' + JSON.stringify(seen));
      expect(!(await inWorkshop(game, await game.shot())), 'the second finger fired the start button');
      expectNear('the start button', await game.pixel(260, 305), [255, 255, 255], 30, 'the menu is gone after the second finger');

      // The first finger on the start button, a second one down and up on the sky meanwhile:
      // the first finger's tap still starts the workshop, as it would alone.
      await fingers.press(1, 260, 305);
      await sleep(100);
      await fingers.press(2, 60, 150);
      await sleep(100);
      await fingers.lift(2);
      await sleep(100);
      await fingers.lift(1);
      const workshop = await until(game, (shot) => inWorkshop(game, shot));
      expect(await inWorkshop(game, workshop), 'the first finger\'s tap on the start button did nothing beside a second finger');
    },
  },
  {
    name: 'a second finger while the first drags a toy places nothing and the drag goes on',
    query: 'edition=play',
    async run(game) {
      await closeNotice(game);
      for (const [x, y, ms] of [[260, 305, 1300], [285, 445, 800], [70, 45, 600], [92, 220, 500], [285, 445, 800], [285, 445, 800],
        [190, 45, 600], [92, 220, 500]]) { // on to step four, the group "toys", "toy_1" (the duck)
        await game.tap(x, y);
        await sleep(ms);
      }
      await countTouches(game);
      const places = { start: [95, 300], end: [95, 386], second: [230, 200], secondMoved: [230, 250] };
      const before = await game.shot();
      const empty = {};
      for (const [name, [x, y]] of Object.entries(places)) empty[name] = await game.pixel(x, y, before);

      // The first finger drags the duck (held by its centre) from 300 to 380; halfway a second finger comes down in
      // the placement band, moves and lifts; the first one goes on moving and lifts last.
      const fingers = new Fingers(game);
      let during;
      await fingers.press(1, ...places.start);
      for (let i = 1; i <= 20; ++i) {
        if (i === 8) await fingers.press(2, ...places.second);
        if (i === 11) await fingers.move(2, ...places.secondMoved);
        if (i === 13) during = await game.shot(); // the second finger down and moved
        if (i === 14) await fingers.lift(2);
        await fingers.move(1, 95, 300 + 4 * i);
        await sleep(25);
      }
      await fingers.lift(1);
      await sleep(500);
      const seen = await game.page.evaluate(() => window.frostellaTouchesSeen);
      expect(seen.most === 2, 'the page never saw two fingers down: ' + JSON.stringify(seen));
      // Midway the duck was under the first finger (at 348 then), not under the second one.
      expectUnlike('under the first finger midway', await game.pixel(95, 354, during), await game.pixel(95, 354, before), 'the duck left the first finger while a second one was down');
      expectLike('under the second finger midway', await game.pixel(...places.secondMoved, during), empty.secondMoved, 'the duck went to the second finger');
      const after = await game.shot();
      expectNear('the end of the drag', await game.pixel(...places.end, after), duck, 30, 'the duck did not follow the first finger to the end of its drag');
      expectUnlike('the end of the drag', await game.pixel(...places.end, after), empty.end, 'nothing lies where the first finger lifted');
      // Along the way nothing stayed behind: no duck where the drag began, none where the
      // first finger was when the second came down (a second toy put down there).
      for (let y = 300; y <= 350; y += 10) {
        expectLike(`the drag's path at 95,${y}`, await game.pixel(95, y, after), await game.pixel(95, y, before), 'a toy stayed behind on the first finger\'s path');
      }
      expectLike('under the second finger', await game.pixel(...places.second, after), empty.second, 'the second finger put a toy down');
      expectLike('where the second finger moved', await game.pixel(...places.secondMoved, after), empty.secondMoved, 'the second finger dragged a toy');
    },
  },
];
