// The walk against the page as production serves it: Debian's nginx with tools/web/nginx's
// configuration (its Content-Security-Policy, caching and precompressed copies), where the
// maker's endpoints are not beside the page. run.mjs starts nginx for a walk marked `nginx`.
import { setTimeout as sleep } from 'node:timers/promises';

import { expect, expectNear } from './harness.mjs';

// Loads (or reloads) the page and waits for the first frame, as Game.load does, but asking the
// page from outside it: playwright's waitForFunction evaluates a string in the page, which the
// policy (rightly) refuses.
async function load(game, address) {
  if (address) await game.page.goto(address);
  else await game.page.reload();
  for (const until = Date.now() + 90000; ; await sleep(100)) {
    const state = await game.page.evaluate(() => ({
      drawn: window.frostellaFirstFrameAt !== undefined,
      failed: document.getElementById('loading').classList.contains('failed') && document.querySelector('#loading .text').textContent,
    }));
    if (state.failed) throw new Error('the page says: ' + state.failed);
    if (state.drawn) return;
    if (Date.now() > until) throw new Error('no first frame in 90 s');
  }
}

export const walks = [
  {
    name: 'served by nginx as production: a first visit reaches the menu under its policy, the worker installs, a reload starts from it',
    nginx: true,
    load,
    query: 'edition=play',
    // Without the maker's endpoints beside the page, the game's requests to them find nothing
    // (404), and those it sends over HTTPS to the page's host and port meet a plain server.
    allowedErrors: /status of 404|ERR_SSL_PROTOCOL_ERROR/,
    async watch(page) {
      // Collected before the first visit: each file the page fetched, with the answer's headers.
      const seen = new Map();
      page.on('response', async (response) => {
        const path = new URL(response.url()).pathname;
        seen.set(path, { status: response.status(), headers: await response.allHeaders().catch(() => ({})) });
      });
      await page.addInitScript(() => {
        window.frostellaViolations = [];
        document.addEventListener('securitypolicyviolation', (event) =>
          window.frostellaViolations.push(`${event.violatedDirective} ${event.blockedURI}`));
      });
      return seen;
    },
    async run(game, context, server, seen) {
      const page = game.page;
      const violations = await page.evaluate(() => window.frostellaViolations);
      expect(violations.length === 0, 'the policy refused what the page needs: ' + violations.join(', '));
      // The indicator fades away (0.3 s) and the menu fades in (0.2 s) after the first frame.
      await sleep(500);
      expectNear('the start button', await game.pixel(260, 305), [255, 255, 255], 30, 'no menu after the first visit');

      const pageHeaders = seen.get('/') && seen.get('/').headers;
      expect(pageHeaders, 'the page was not seen');
      expect(/wasm-unsafe-eval/.test(pageHeaders['content-security-policy'] || ''), 'no policy with the page: ' + JSON.stringify(pageHeaders));
      expect(pageHeaders['cache-control'] === 'no-cache', 'the page may be cached: ' + pageHeaders['cache-control']);

      // The worker installs and controls the page; it fetched the game's files through nginx.
      await page.evaluate(() => navigator.serviceWorker.ready);
      for (let waited = 0; !(await page.evaluate(() => !!navigator.serviceWorker.controller)); waited += 100) {
        expect(waited < 15000, 'the service worker never took the page');
        await sleep(100);
      }
      // The page keeps the program and its two packs once each is whole (the rest pack comes
      // while the menu plays), under their content names.
      for (let waited = 0; await page.evaluate(() => Module.frostellaResourcesPending); waited += 100) {
        expect(waited < 30000, 'the rest pack never came');
        await sleep(100);
      }
      const { build, packs } = await page.evaluate(() => ({ build: JSON.parse(document.getElementById('frostella-build').textContent), packs: window.frostellaPacks }));
      const named = { js: '/' + build.js.path, wasm: '/' + build.wasm.path, menu: '/' + packs.menu, rest: '/' + packs.rest };
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        const files = [];
        for (const name of names) files.push(...(await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname));
        return files;
      });
      for (const file of [...Object.values(named), '/index.html', '/manifest.webmanifest']) {
        expect(kept.includes(file), `the worker did not keep ${file}: ${kept.join(' ')}`);
      }
      // The types and caching the downloads met (each asked as a browser does): the page's
      // own files revalidated, the content-named ones kept for a year.
      const year = 'public, max-age=31536000, immutable';
      const types = [['/sw.js', /javascript/, 'no-cache'], ['/manifest.webmanifest', /^application\/manifest\+json/, 'no-cache'],
        [named.js, /javascript/, year], [named.wasm, /^application\/wasm$/, year], [named.menu, /^application\/octet-stream$/, year]];
      for (const [file, type, caching] of types) {
        const answer = await fetch(server.origin + file, { method: 'HEAD', headers: { 'Accept-Encoding': 'br, gzip' } });
        const headers = Object.fromEntries(answer.headers);
        expect(answer.status === 200 && type.test(headers['content-type'] || ''), `${file}: ${answer.status} ${JSON.stringify(headers)}`);
        expect(headers.etag && headers['cache-control'] === caching, `${file} without a tag, or cached otherwise than "${caching}": ${JSON.stringify(headers)}`);
      }

      // What a revalidation costs: the page's tag answers 304.
      const first = await fetch(`${server.origin}/`);
      const again = await fetch(`${server.origin}/`, { headers: { 'If-None-Match': first.headers.get('etag') } });
      expect(again.status === 304, 'an unchanged page was sent again: ' + again.status);

      // A reload starts from the worker's copy, still under the policy.
      await load(game);
      await sleep(500);
      const after = await page.evaluate(() => window.frostellaViolations);
      expect(after.length === 0, 'the policy refused what the reloaded page needs: ' + after.join(', '));
      expectNear('the start button', await game.pixel(260, 305), [255, 255, 255], 30, 'no menu after the reload');
    },
  },
];

