// The browser suite: every walk of walks*.mjs in Debian's chromium against the built page
// (build/web) served by the maker-server kit. Prints one line a walk and closes with
// "N passed, N failed"; exits 1 when a walk failed, and also when something it needs is missing
// (the page, the kit, chromium or playwright-core): a suite that cannot run has not passed.
//   node tests/web/run.mjs [--jobs N] [--only TEXT]
import { cpSync, existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';

const here = new URL('.', import.meta.url).pathname;
if (!existsSync(join(here, 'node_modules/playwright-core/package.json'))) {
  console.log('browser suite cannot run: no playwright-core (tests/web/ensure-deps.sh installs it)');
  process.exit(1);
}
const { Game, Kit, launchBrowser, newContext, paths, root, stagePage } = await import('./harness.mjs');
const { Nginx, nginxPresent } = await import('./nginx.mjs');
if (!nginxPresent()) {
  console.log('browser suite cannot run: no nginx with its brotli module (tools/install-deps.sh installs it)');
  process.exit(1);
}
const walks = [...(await import('./walks.mjs')).walks, ...(await import('./walks_fingers.mjs')).walks,
  ...(await import('./walks_storage.mjs')).walks, ...(await import('./walks_network.mjs')).walks,
  ...(await import('./walks_nginx.mjs')).walks];

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
// A walk waits as a person would, and each runs a browser of its own: more walks at once than
// half the cores given to this run slow them past their waits (on 2 cores, one at a time).
const jobs = Number(option('--jobs', Math.min(3, Math.max(1, Math.floor(availableParallelism() / 2)))));
const only = option('--only', '');
// Where the staged page, failure shots and consoles go (two runs at once need two folders).
const out = process.env.FROSTELLA_WEB_TESTS || join(root, 'build/web-tests');

for (const [what, path] of [['built page (make web)', join(paths.web, 'frostella.js')], ['maker-server kit', paths.kit], ['chromium', paths.chromium]]) {
  if (!existsSync(path)) {
    console.log(`browser suite cannot run: no ${what} at ${path}`);
    process.exit(1);
  }
}
mkdirSync(out, { recursive: true });
const page = stagePage(join(out, 'page'));
// A walk that changes the build has a copy of its own, taken now with the others.
const pages = new Map();
walks.forEach((w, index) => {
  if (!w.ownPage) return;
  const own = join(out, `page-${index + 1}`);
  rmSync(own, { recursive: true, force: true });
  cpSync(page, own, { recursive: true });
  if (w.preparePage) w.preparePage(own);
  pages.set(index, own);
});

async function walk(browser, w, index) {
  // The page from the kit, or from nginx as production serves it.
  const kit = await (w.nginx ? Nginx : Kit).start({ web: pages.get(index) || page });
  const context = await newContext(browser, w.screen);
  let game;
  const started = Date.now();
  try {
    for (const [path, fields] of Object.entries(w.faults || {})) await kit.fault(path, fields);
    game = await Game.create(context);
    const watched = w.watch ? await w.watch(game.page) : undefined;
    if (w.prepare) await w.prepare(context, kit, game);
    const address = `${kit.origin}/?${w.query}`;
    // A walk of a failing network loads the page itself and waits as it must.
    if (!w.loadsItself) await (w.load ? w.load(game, address) : game.load(address));
    await w.run(game, context, kit, watched);
    const errors = game.errors.filter((e) => !(w.allowedErrors && w.allowedErrors.test(e)));
    if (errors.length) throw new Error('console errors during the walk:\n  ' + errors.join('\n  '));
    return { ok: true, seconds: (Date.now() - started) / 1000 };
  } catch (error) {
    let detail = String(error.stack || error);
    if (game) {
      const file = join(out, `walk-${index + 1}-failed.png`);
      await game.page.screenshot({ path: file }).catch(() => {});
      writeFileSync(join(out, `walk-${index + 1}-console.txt`), game.lines.join('\n'));
      detail += `\n  (screen: ${file}; console: ${join(out, `walk-${index + 1}-console.txt`)})`;
    }
    return { ok: false, seconds: (Date.now() - started) / 1000, detail };
  } finally {
    await context.close().catch(() => {});
    await kit.stop();
  }
}

const chosen = walks.map((w, i) => [w, i]).filter(([w]) => w.name.includes(only));
const started = Date.now();
const browser = await launchBrowser();
const results = new Array(chosen.length);
let next = 0;
await Promise.all(Array.from({ length: Math.max(1, jobs) }, async () => {
  while (next < chosen.length) {
    const at = next++;
    const [w, index] = chosen[at];
    const result = await walk(browser, w, index);
    results[at] = result;
    console.log(`${result.ok ? 'ok' : 'FAILED'} ${index + 1} - ${w.name} (${result.seconds.toFixed(1)} s)`);
    if (!result.ok) console.log('  ' + result.detail.replace(/\n/g, '\n  '));
  }
}));
await browser.close();
const passed = results.filter((r) => r.ok).length;
console.log(`browser suite: ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
