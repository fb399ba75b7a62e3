// The pack delta's pure part (web/pack_delta.mjs) under node: packs written by
// tools/web/packs.mjs, an older and a newer one, the plan of what to copy and what to ask for,
// and the new pack assembled from the older one and the asked ranges, byte for byte.
//   node --test tests/web/pack_delta_test.mjs   (ctest: web.pack_delta)
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { writePack } from '../../tools/web/packs.mjs';
import { assemblePack, hash16, planPack, readContentRange, readPackHeader } from '../../web/pack_delta.mjs';

const folder = mkdtempSync(join(tmpdir(), 'frostella-pack-delta-'));
after(() => rmSync(folder, { recursive: true, force: true }));

let written = 0;
function pack(files) {
  const file = join(folder, `pack-${written++}.data`);
  writePack(file, files.map(([path, bytes]) => ({ path, bytes: Buffer.from(bytes) })));
  return new Uint8Array(readFileSync(file));
}

// A file of `size` bytes that differs from every other file of the fixture (by `seed`).
const content = (seed, size) => Buffer.from(Array.from({ length: size }, (_, i) => (seed * 131 + i * 7 + (i >> 8)) & 255));

// The older pack: ten pictures of various sizes and a sound.
const OLD = [
  ['/resources/a.png', content(1, 3000)], ['/resources/b.png', content(2, 20000)], ['/resources/c.png', content(3, 10)],
  ['/resources/d.png', content(4, 50000)], ['/resources/e.png', content(5, 700)], ['/resources/f.png', content(6, 40000)],
  ['/resources/g.png', content(7, 9000)], ['/resources/h.png', content(8, 30000)], ['/resources/i.png', content(9, 0)],
  ['/resources/j.png', content(10, 60000)], ['/resources/k.ogg', content(11, 80000)],
];
const changed = (names, seed = 100) => OLD.map(([path, bytes], i) => [path, names.includes(path.slice(11, 12)) ? content(seed + i, bytes.length + 17) : bytes]);

// Where a file of the new pack lies: [first, last] of its bytes.
function span(packBytes, path) {
  const { files, base } = readPackHeader(packBytes);
  const [, offset, size] = files.find((f) => f[0] === path);
  return [base + offset, base + offset + size - 1];
}

// The worker's steps without the network: the plan, then the asked ranges cut from the new
// pack as a server would send them.
function delta(oldBytes, newBytes, options) {
  const next = readPackHeader(newBytes);
  const plan = planPack(readPackHeader(oldBytes), oldBytes.length, next, newBytes.length, options);
  if (!plan) return { plan };
  const head = newBytes.subarray(0, next.base);
  const parts = plan.ranges.map(([first, last]) => newBytes.slice(first, last + 1));
  return { plan, made: assemblePack(newBytes.length, head, oldBytes, plan, parts) };
}

describe('a pack header', () => {
  test('is read as packs.mjs writes it: each file with its offset, size and content hash', () => {
    const bytes = pack(OLD);
    const { files, base } = readPackHeader(bytes);
    assert.equal(files.length, OLD.length);
    let at = 0;
    files.forEach(([path, offset, size, hash], i) => {
      assert.deepEqual([path, offset, size], [OLD[i][0], at, OLD[i][1].length]);
      assert.equal(hash, createHash('sha256').update(OLD[i][1]).digest('hex').slice(0, 16));
      assert.deepEqual(Buffer.from(bytes.subarray(base + offset, base + offset + size)), OLD[i][1]);
      at += size;
    });
    assert.equal(base + at, bytes.length);
  });

  const good = pack(OLD.slice(0, 2));
  const withHeader = (text) => {
    const header = Buffer.from(text);
    const start = Buffer.alloc(8);
    start.write('FRPK', 0, 'ascii');
    start.writeUInt32LE(header.length, 4);
    return new Uint8Array(Buffer.concat([start, header]));
  };
  for (const [what, bytes, message] of [
    ['an empty answer', new Uint8Array(0), /not a pack/],
    ['another magic', new Uint8Array([...Buffer.from('FRPX'), ...good.subarray(4)]), /not a pack/],
    ['a header cut short', good.subarray(0, 20), /cut/],
    ['a header that is no JSON', withHeader('[["/a", 0, 1'), /JSON|Unexpected|Expected/],
    ['a header of no list', withHeader('{"a": 1}'), /damaged/],
    ['an entry with a negative offset', withHeader('[["/a", -1, 1, "0123456789abcdef"]]'), /damaged/],
    ['an entry without a size', withHeader('[["/a", 0]]'), /damaged/],
  ]) {
    test(`refuses ${what}`, () => assert.throws(() => readPackHeader(bytes), message));
  }
});

describe('a new pack made from the older one', () => {
  const oldBytes = pack(OLD);
  // [what, the new pack's files, the ranges asked (by the files they cover), options]
  const cases = [
    ['one picture changed (and longer): its bytes alone', changed(['d']), ['d']],
    ['two pictures side by side: one range', changed(['d', 'e']), ['d-e']],
    ['two pictures with a small unchanged one between: one range over the three', changed(['b', 'd']), ['b-d']],
    ['two pictures far apart: two ranges', changed(['b', 'j']), ['b', 'j']],
    ['changes in many places: merged down to the most ranges', changed(['a', 'c', 'e', 'g', 'j']), ['a-c', 'e', 'g-j'], { gap: 0, requests: 3 }],
    ['a picture added at the end', [...OLD, ['/resources/new.png', content(50, 5000)]], ['new']],
    ['a picture left out and the rest moved up: nothing asked but the header', OLD.filter(([p]) => !p.endsWith('/d.png')), []],
    ['the files in another order, one renamed: copied by their content', [...OLD].reverse().map(([p, b]) => [p.replace('/g.png', '/g2.png'), b]), []],
    ['an empty file changed into a picture', OLD.map(([p, b]) => [p, p.endsWith('/i.png') ? content(60, 4000) : b]), ['i']],
  ];
  for (const [what, files, ranges, options] of cases) {
    test(what, () => {
      const newBytes = pack(files);
      const { plan, made } = delta(oldBytes, newBytes, options);
      assert.ok(plan, 'no plan');
      const expected = ranges.map((names) => {
        const [from, to = from] = names.split('-');
        return [span(newBytes, `/resources/${from}.png`)[0], span(newBytes, `/resources/${to}.png`)[1]];
      });
      assert.deepEqual(plan.ranges, expected);
      assert.equal(plan.asked, expected.reduce((sum, [first, last]) => sum + last - first + 1, 0));
      assert.ok(Buffer.from(made).equals(Buffer.from(newBytes)), 'the made pack is not the new one');
    });
  }

  test('an older pack damaged inside one file makes a pack that its name\'s hash refuses', async () => {
    const damaged = oldBytes.slice();
    damaged[span(oldBytes, '/resources/f.png')[0] + 5] ^= 1;
    const newBytes = pack(changed(['d']));
    const { made } = delta(damaged, newBytes);
    assert.notEqual(await hash16(made), await hash16(newBytes));
    assert.equal(await hash16(newBytes), createHash('sha256').update(newBytes).digest('hex').slice(0, 16));
  });

  test('an older pack cut short: the files past its end are asked for', () => {
    const cut = oldBytes.subarray(0, span(oldBytes, '/resources/k.ogg')[0] + 10);
    const newBytes = pack(changed(['b']));
    const { plan, made } = delta(cut, newBytes);
    assert.deepEqual(plan.ranges, [span(newBytes, '/resources/b.png'), span(newBytes, '/resources/k.ogg')]);
    assert.ok(Buffer.from(made).equals(Buffer.from(newBytes)));
  });

  // Where the whole download is the better (or the only sound) way.
  const withoutHashes = (bytes) => {
    const { files, base } = readPackHeader(bytes);
    const header = Buffer.from(JSON.stringify(files.map((f) => f.slice(0, 3))));
    const start = Buffer.alloc(8);
    start.write('FRPK', 0, 'ascii');
    start.writeUInt32LE(header.length, 4);
    return new Uint8Array(Buffer.concat([start, header, bytes.subarray(base)]));
  };
  const withGap = (bytes) => {
    const { files, base } = readPackHeader(bytes);
    files[3][1] += 1; // one byte between two files
    const header = Buffer.from(JSON.stringify(files));
    const start = Buffer.alloc(8);
    start.write('FRPK', 0, 'ascii');
    start.writeUInt32LE(header.length, 4);
    return new Uint8Array(Buffer.concat([start, header, bytes.subarray(base), Buffer.alloc(1)]));
  };
  for (const [what, older, newer] of [
    ['an older pack of a build before the hashes', withoutHashes(oldBytes), pack(changed(['d']))],
    ['more than half of the pack changed', oldBytes, pack(changed(['b', 'd', 'f', 'j', 'k']))],
    ['a new header whose files leave a gap', oldBytes, withGap(pack(changed(['d'])))],
    ['nothing in common', oldBytes, pack(OLD.map(([p, b], i) => [p, content(200 + i, b.length)]))],
  ]) {
    test(`no plan for ${what}`, () => assert.equal(delta(older, newer).plan, null));
  }

  test('a range that came short is refused', () => {
    const newBytes = pack(changed(['d']));
    const next = readPackHeader(newBytes);
    const plan = planPack(readPackHeader(oldBytes), oldBytes.length, next, newBytes.length);
    const [[first, last]] = plan.ranges;
    assert.throws(() => assemblePack(newBytes.length, newBytes.subarray(0, next.base), oldBytes, plan, [newBytes.slice(first, last)]), /came with/);
  });
});

test('a Content-Range is read as the answer of one range of a known length, or not at all', () => {
  for (const [value, expected] of [
    ['bytes 0-99/1000', { first: 0, last: 99, total: 1000 }],
    [' bytes 17075-41000/3332761 ', { first: 17075, last: 41000, total: 3332761 }],
    ['bytes 0-99/*', null],
    ['bytes */1000', null],
    ['items 0-99/1000', null],
    ['', null],
    [null, null],
  ]) {
    assert.deepEqual(readContentRange(value), expected, String(value));
  }
});
