// A new build of one changed picture, for the walks and the benchmark of an update: the
// picture nearest the middle of a built pack (one of 20 to 200 KB) gets a few more bytes after
// its end (a PNG decoder stops at its IEND, so it draws as before), and the pack is written
// anew by tools/web/packs.mjs. web/install.sh then makes the build of it.
import { readFileSync } from 'node:fs';

import { writePack } from '../../tools/web/packs.mjs';
import { readPackHeader } from '../../web/pack_delta.mjs';

// The changed picture: its path and its new bytes. `mark` makes each change a new content.
export function changeOnePicture(file, mark = 'another build') {
  const bytes = readFileSync(file);
  const { files, base } = readPackHeader(bytes);
  const entries = files.map(([path, offset, size]) => ({ path, bytes: bytes.subarray(base + offset, base + offset + size) }));
  const middle = entries.length / 2;
  const [entry] = entries.map((e, index) => [e, index])
    .filter(([e]) => e.path.endsWith('.png') && e.bytes.length >= 20000 && e.bytes.length <= 200000)
    .sort((a, b) => Math.abs(a[1] - middle) - Math.abs(b[1] - middle))[0] || [];
  if (!entry) throw new Error(`${file}: no picture of 20 to 200 KB`);
  entry.bytes = Buffer.concat([entry.bytes, Buffer.from(`\n${mark}\n`)]);
  writePack(file, entries);
  return { path: entry.path, bytes: entry.bytes };
}
