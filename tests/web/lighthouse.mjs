// Lighthouse's verdicts on the served page (make bench-web): its mobile run (a phone's screen,
// its simulated slow network and CPU) with Debian's chromium, pointed at by CHROME_PATH;
// Lighthouse downloads no browser of its own. Prints the four scores and every audit that
// failed; the report is kept in build/web-bench/lighthouse.json.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { paths, root } from './harness.mjs';

export async function lighthouseReport(url, extraFlags = []) {
  let lighthouse, launcher;
  try {
    lighthouse = (await import('lighthouse')).default;
    launcher = await import('chrome-launcher');
  } catch (error) {
    console.log('lighthouse: not installed (tests/web/ensure-deps.sh installs it): ' + error.message);
    return null;
  }
  process.env.CHROME_PATH = process.env.CHROME_PATH || paths.chromium;
  const chrome = await launcher.launch({
    chromePath: process.env.CHROME_PATH,
    chromeFlags: ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      // chromium refuses to start its sandbox as root (a CI container); the page is our own.
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), ...extraFlags],
  });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'] });
    const lhr = result.lhr;
    writeFileSync(join(root, 'build/web-bench/lighthouse.json'), result.report);
    const scores = Object.fromEntries(Object.entries(lhr.categories).map(([key, category]) => [key, Math.round(100 * category.score)]));
    console.log(`lighthouse ${lhr.lighthouseVersion} (mobile) on ${url}: performance ${scores.performance}, accessibility ${scores.accessibility}, ` +
      `best practices ${scores['best-practices']}, SEO ${scores.seo}`);
    const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index', 'cumulative-layout-shift', 'mainthread-work-breakdown']
      .map((id) => lhr.audits[id] && `${lhr.audits[id].title} ${lhr.audits[id].displayValue || ''}`.trim()).filter(Boolean);
    console.log('  ' + metrics.join('; '));
    for (const [key, category] of Object.entries(lhr.categories)) {
      for (const ref of category.auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 0.9) console.log(`  ${key}: ${audit.id} (${audit.score}): ${audit.title}`);
      }
    }
    return scores;
  } finally {
    await chrome.kill();
  }
}
