// The packer's pictures compressed again (tools/web/packs.mjs): smaller and the same pixels,
// kept by content, never a picture whose pixels changed, and the build going on without the
// tool. Run by node's test runner (ctest: web.packs).
import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { pngPixels, recompressedPngs } from '../../tools/web/packs.mjs';

const work = mkdtempSync(join(tmpdir(), 'frostella-packs-test-'));
after(() => rmSync(work, { recursive: true, force: true }));

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

// An RGBA picture stored without compression (so that any PNG optimiser shrinks it), with a
// text chunk the browser's decoder ignores (unless `text` is false); `shade` changes its pixels.
function picture({ width = 48, height = 40, shade = 0, filter = 0, text = true } = {}) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const stride = width * 4;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) pixels.set([(x * 5 + shade) & 0xff, (y * 6) & 0xff, 128, x < 4 ? 0 : 255], y * stride + x * 4);
  }
  // Each row filtered as the format says (the filter's prediction taken away).
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const row = Buffer.alloc(1 + stride);
    row[0] = filter;
    for (let i = 0; i < stride; ++i) {
      const a = i >= 4 ? pixels[y * stride + i - 4] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= 4 && y > 0 ? pixels[(y - 1) * stride + i - 4] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      row[1 + i] = (pixels[y * stride + i] - predicted) & 0xff;
    }
    rows.push(row);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    text ? chunk('tEXt', Buffer.from('Comment\0made by the test', 'latin1')) : Buffer.alloc(0),
    chunk('IDAT', deflateSync(Buffer.concat(rows), { level: 0 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// A stand-in for optipng: logs each call, answers -v, and writes `outBytes` as its result.
function fakeTool(name, outBytes) {
  const folder = mkdtempSync(join(work, name + '-'));
  const result = join(folder, 'result.png');
  writeFileSync(result, outBytes);
  const tool = join(folder, 'tool');
  writeFileSync(tool, `#!/bin/sh
echo "$@" >> "${folder}/calls"
[ "$1" = -v ] && { echo "OptiPNG version fake"; exit 0; }
while [ "$#" -gt 1 ]; do [ "$1" = -out ] && cp "${result}" "$2"; shift; done
`);
  chmodSync(tool, 0o755);
  const calls = () => {
    try {
      return readFileSync(join(folder, 'calls'), 'utf8').trim().split('\n').filter((line) => line !== '-v');
    } catch {
      return [];
    }
  };
  return { tool, calls };
}

function write(name, bytes) {
  const path = join(work, name);
  writeFileSync(path, bytes);
  return path;
}

const quiet = () => {};

test('optipng makes each picture smaller with the same pixels, once: a second build takes the kept results', async (t) => {
  const cache = mkdtempSync(join(work, 'cache-'));
  const paths = [write('a.png', picture()), write('b.png', picture({ shade: 9, filter: 1 }))];
  const first = await recompressedPngs(paths, { cache, warn: quiet });
  if (!first.stats) return t.skip('no optipng on this machine (tools/install-deps.sh installs it)');
  for (const path of paths) {
    const original = readFileSync(path);
    assert.ok(first.get(path).length < original.length, `${path} is not smaller`);
    assert.deepEqual(pngPixels(first.get(path)), pngPixels(original));
  }
  assert.deepEqual(first.stats, { redone: 2, kept: 0 });
  assert.equal(readdirSync(cache).length, 2);
  const second = await recompressedPngs(paths, { cache, warn: quiet });
  assert.deepEqual(second.stats, { redone: 0, kept: 2 });
  for (const path of paths) assert.ok(second.get(path).equals(first.get(path)));
});

test('a result whose pixels differ, or that is no smaller, is not packed: the picture stays as it is', async () => {
  const original = picture();
  const cases = [
    ['other pixels', picture({ shade: 1, text: false })],
    ['no picture at all', Buffer.from('not a png')],
    ['larger', Buffer.concat([original, Buffer.alloc(10)])],
  ];
  for (const [index, [what, out]] of cases.entries()) {
    assert.ok(what !== 'other pixels' || out.length < original.length);
    const { tool, calls } = fakeTool('case' + index, out);
    const path = write(`stays-${index}.png`, original);
    const result = await recompressedPngs([path], { cache: mkdtempSync(join(work, 'cache-')), tool, warn: quiet });
    assert.equal(calls().length, 1, what);
    assert.ok(result.get(path).equals(original), what);
  }
});

test('a damaged kept result is made again', async () => {
  const original = picture({ shade: 3 });
  const smaller = picture({ shade: 3, text: false }); // the same pixels, a chunk less
  const cache = mkdtempSync(join(work, 'cache-'));
  const path = write('damaged.png', original);
  const { tool, calls } = fakeTool('damaged', smaller);
  assert.ok((await recompressedPngs([path], { cache, tool, warn: quiet })).get(path).equals(smaller));
  assert.equal(calls().length, 1);
  const [kept] = readdirSync(cache);
  writeFileSync(join(cache, kept), picture({ shade: 200, text: false })); // smaller, other pixels
  const again = await recompressedPngs([path], { cache, tool, warn: quiet });
  assert.equal(calls().length, 2, 'the damaged result was used, not made again');
  assert.ok(again.get(path).equals(smaller));
});

test('without optipng the build warns once and packs every picture as it is', async () => {
  const warnings = [];
  const paths = [write('c.png', picture()), write('d.png', picture({ shade: 4 }))];
  const result = await recompressedPngs(paths, { cache: mkdtempSync(join(work, 'cache-')), tool: join(work, 'no-such-tool'), warn: (line) => warnings.push(line) });
  assert.equal(warnings.length, 1);
  assert.match(warnings[0], /no optipng/);
  for (const path of paths) assert.ok(result.get(path).equals(readFileSync(path)));
});

test('pngPixels compares what decodes: filters and chunks aside, a changed pixel or size shows', () => {
  const plain = picture();
  assert.deepEqual(pngPixels(picture({ filter: 1 })), pngPixels(plain));
  for (const filter of [2, 3, 4]) assert.deepEqual(pngPixels(picture({ filter })), pngPixels(plain), `filter ${filter}`);
  assert.deepEqual(pngPixels(picture({ text: false })), pngPixels(plain));
  assert.notDeepEqual(pngPixels(picture({ shade: 1 })), pngPixels(plain));
  assert.notDeepEqual(pngPixels(picture({ width: 40, height: 48 })), pngPixels(plain));
  assert.equal(pngPixels(Buffer.from('GIF89a')), null);
  assert.equal(pngPixels(plain.subarray(0, plain.length - 30)), null);
});
