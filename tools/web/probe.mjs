// Opens the built page in Debian's headless chromium, prints what its console said and saves a
// screenshot: a quick look at the browser edition while working on it (the browser test suite
// is tests/web/). Usage: node tools/web/probe.mjs URL OUT.png [WIDTHxHEIGHT] [WAIT_MS] [touch]
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');

const [url, out, size = '390x844', waitMs = '4000'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 2, hasTouch: true });
const page = await context.newPage();
page.on('console', (m) => console.log(`[console.${m.type()}] ${m.text()}`));
page.on("pageerror", (e) => console.log(`[pageerror] ${e.stack || e.message}`));
page.on('download', async (d) => console.log(`[download] ${d.suggestedFilename()}`));
const started = Date.now();
await page.goto(url);
await page.waitForTimeout(Number(waitMs));
console.log(`[probe] ${Date.now() - started} ms`);
await page.screenshot({ path: out });
await browser.close();
