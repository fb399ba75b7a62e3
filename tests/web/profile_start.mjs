// What a first visit's main thread does, task by task (by hand; never a test): a performance
// trace of the page from its load until the rest pack is in, its main-thread tasks of 8 ms or
// more each listed with the functions the CPU profile found running in it (their own time).
// A build with names gives function names (a web build folder linked --profiling-funcs):
//   FROSTELLA_WEB=build/web-prof node tests/web/profile_start.mjs [--cpu 4] [--keep trace.json]
// --cpu N slows the page's CPU N times, as Lighthouse's mobile run does.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { Game, Kit, launchBrowser, newContext, paths, root, stagePage } from './harness.mjs';

const argv = process.argv.slice(2);
const option = (name, otherwise) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : otherwise);
const slowdown = Number(option('--cpu', 1));
const keep = option('--keep', '');

const page = stagePage(join(root, 'build/web-bench/profile-page'));
const kit = await Kit.start({ web: page });
const browser = await launchBrowser();
try {
  const context = await newContext(browser, { width: 390, height: 844, ratio: 3 });
  const game = await Game.create(context);
  if (slowdown > 1) await game.cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await browser.startTracing(game.page, {
    categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute',
      'disabled-by-default-v8.cpu_profiler', 'blink.user_timing', 'loading'],
  });
  await game.load(`${kit.plainOrigin}/?edition=play`);
  await game.page.waitForFunction(() => window.Module && Module.frostellaResourcesPending === false, null, { timeout: 60000 });
  await sleep(1500);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  if (keep) writeFileSync(keep, JSON.stringify(trace));
  report(trace.traceEvents || trace, await game.page.evaluate(() => window.frostellaFirstFrameAt));
} finally {
  await browser.close();
  await kit.stop();
}

function report(events, firstFrameAt) {
  // The page's main thread: the renderer's main thread in the process of the CPU profile that
  // ran boot.js (the profile's own events come from a thread of the profiler's; the service
  // worker has a profile of its own).
  const names = new Map(events.filter((e) => e.name === 'thread_name').map((e) => [`${e.pid}:${e.tid}`, e.args.name]));
  const chunks = events.filter((e) => e.name === 'ProfileChunk');
  const ranBoot = (chunk) => ((chunk.args.data.cpuProfile || {}).nodes || []).some((node) => /boot\./.test(node.callFrame.url || ''));
  const profileId = chunks.find(ranBoot).id;
  const profilePid = chunks.find((e) => e.id === profileId).pid;
  const mainKey = [...names.entries()].find(([key, name]) => name === 'CrRendererMain' && key.startsWith(profilePid + ':'))[0];
  const onMain = (e) => `${e.pid}:${e.tid}` === mainKey;
  const navigation = events.find((e) => onMain(e) && e.name === 'navigationStart') || events.find((e) => e.name === 'navigationStart');
  const origin = navigation ? navigation.ts : 0;

  // The CPU profile's samples, each with its stack's leaf and the script function below it.
  const nodes = new Map();
  const samples = [];
  const start = events.find((e) => e.name === 'Profile' && e.id === profileId);
  let ts = start ? start.args.data.startTime : 0;
  for (const chunk of chunks.filter((e) => e.id === profileId)) {
    const profile = chunk.args.data.cpuProfile || {};
    for (const node of profile.nodes || []) nodes.set(node.id, node);
    const deltas = chunk.args.data.timeDeltas || [];
    (profile.samples || []).forEach((id, i) => {
      ts += deltas[i] || 0;
      samples.push({ ts, id });
    });
  }
  const frameName = (node) => {
    const name = node.callFrame.functionName || '(anonymous)';
    const url = node.callFrame.url ? node.callFrame.url.replace(/^.*\//, '') : '';
    return url ? `${name} ${url}` : name;
  };
  // The stack of a sample, leaf first.
  const stack = (id) => {
    const out = [];
    for (let node = nodes.get(id); node; node = nodes.get(node.parent)) out.push(node);
    return out;
  };

  const tasks = events.filter((e) => onMain(e) && e.ph === 'X' && (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') && e.dur >= 8000)
    .sort((a, b) => a.ts - b.ts);
  console.log(`main-thread tasks of 8 ms or more (CPU slowed ${slowdown}x); first menu frame at ${Math.round(firstFrameAt)} ms`);
  let total = 0;
  for (const task of tasks) {
    const inside = samples.filter((s) => s.ts >= task.ts && s.ts <= task.ts + task.dur);
    const self = new Map();
    const roots = new Map();
    for (const sample of inside) {
      const frames = stack(sample.id).filter((node) => node.callFrame.functionName !== '(root)');
      const leaf = frames[0] ? frameName(frames[0]) : '(idle)';
      self.set(leaf, (self.get(leaf) || 0) + 1);
      // The outermost script function and the first function of the program's below it.
      const outer = frames.slice().reverse().slice(0, 3).map(frameName).join(' > ');
      roots.set(outer, (roots.get(outer) || 0) + 1);
    }
    const share = (map) => [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, 12)
      .map(([name, n]) => `      ${((100 * n) / Math.max(1, inside.length)).toFixed(0).padStart(3)}%  ${name}`).join('\n');
    total += Math.max(0, task.dur / 1000 - 50);
    console.log(`  at ${((task.ts - origin) / 1000).toFixed(0)} ms: ${(task.dur / 1000).toFixed(1)} ms, ${inside.length} samples`);
    console.log('    called from:\n' + share(roots));
    console.log('    own time:\n' + share(self));
  }
  console.log(`blocking time of these (over 50 ms each): ${total.toFixed(0)} ms`);
}
