// A new build's pack made from the device's older pack of the same family: every file whose
// content hash is in the older pack is copied from there, and only the bytes of the changed
// files are asked of the server, a few byte ranges. The service worker (web/sw.js) does the
// asking; this is the part that only reads and computes, the same in the worker and in a
// test under node. web/install.sh writes this file into sw.js (without its `export`s).
//
// A pack (tools/web/packs.mjs) is "FRPK", the header's length (4 bytes, little-endian), the
// header (JSON: [[path, offset, size, hash], ...], offsets counted from the end of the
// header, hash the first 16 hex digits of the file's SHA-256) and the files' bytes in order.

// A pack's header: its files and where their bytes begin (`base`, the header's end). Throws
// on anything that is not a whole header of a pack.
export function readPackHeader(bytes) {
  if (bytes.length < 8 || String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]) !== 'FRPK') throw new Error('not a pack');
  const length = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(4, true);
  if (8 + length > bytes.length) throw new Error('the pack\'s header is cut');
  const files = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + length)));
  const count = (n) => Number.isSafeInteger(n) && n >= 0;
  if (!Array.isArray(files) || !files.every((f) => Array.isArray(f) && typeof f[0] === 'string' && count(f[1]) && count(f[2]))) {
    throw new Error('the pack\'s header is damaged');
  }
  return { files, base: 8 + length };
}

const HASH = /^[0-9a-f]{16}$/;

// What makes the new pack (`total` bytes, its header `next`) from the older one (its header
// `old`, `oldLength` bytes): `copies` ({ from, to, size }: bytes of the older pack, and where
// they go) and `ranges` ([first, last], inclusive: what the server sends). Changed files that
// lie close together are one range (the unchanged bytes between them, up to `gap`, come
// along), and there are at most `requests` ranges. Null when a delta is not worth it: nothing
// to copy, more than `share` of the pack to ask for anyway, or a new header whose files do
// not lie one after another up to the end (the whole download then, as packs.mjs never
// writes that).
export function planPack(old, oldLength, next, total, { gap = 4096, requests = 8, share = 0.5 } = {}) {
  const kept = new Map();
  for (const [, offset, size, hash] of old.files) {
    if (HASH.test(hash || '') && old.base + offset + size <= oldLength && !kept.has(hash)) kept.set(hash, { start: old.base + offset, size });
  }
  const copies = [];
  const runs = [];
  let at = 0;
  for (const [, offset, size, hash] of next.files) {
    if (offset !== at) return null;
    at += size;
    const to = next.base + offset;
    const same = HASH.test(hash || '') && kept.get(hash);
    if (same && same.size === size) {
      if (size > 0) copies.push({ from: same.start, to, size });
    } else if (size > 0) {
      const last = runs[runs.length - 1];
      if (last && last[1] + 1 === to) last[1] = to + size - 1;
      else runs.push([to, to + size - 1]);
    }
  }
  if (next.base + at !== total || copies.length === 0) return null;
  // Runs a small gap apart become one; then the closest ones until there are few enough.
  const ranges = [];
  for (const run of runs) {
    const last = ranges[ranges.length - 1];
    if (last && run[0] - last[1] - 1 <= gap) last[1] = run[1];
    else ranges.push([...run]);
  }
  while (ranges.length > requests) {
    let closest = 1;
    for (let i = 2; i < ranges.length; ++i) {
      if (ranges[i][0] - ranges[i - 1][1] < ranges[closest][0] - ranges[closest - 1][1]) closest = i;
    }
    ranges[closest - 1][1] = ranges[closest][1];
    ranges.splice(closest, 1);
  }
  const asked = ranges.reduce((sum, [first, last]) => sum + last - first + 1, 0);
  if (asked > share * (total - next.base)) return null;
  return { copies, ranges, asked };
}

// The new pack: its header bytes `head`, the copies from `old`, then the asked ranges
// (`parts`, one Uint8Array a range, in the plan's order) over them.
export function assemblePack(total, head, old, plan, parts) {
  const bytes = new Uint8Array(total);
  bytes.set(head.subarray(0, Math.min(head.length, total)));
  for (const { from, to, size } of plan.copies) bytes.set(old.subarray(from, from + size), to);
  plan.ranges.forEach(([first, last], index) => {
    const part = parts[index];
    if (!part || part.length !== last - first + 1) throw new Error(`the range ${first}-${last} came with ${part ? part.length : 0} bytes`);
    bytes.set(part, first);
  });
  return bytes;
}

// A 206 answer's Content-Range ("bytes FIRST-LAST/TOTAL"), or null.
export function readContentRange(value) {
  const range = /^bytes (\d+)-(\d+)\/(\d+)$/.exec((value || '').trim());
  return range ? { first: Number(range[1]), last: Number(range[2]), total: Number(range[3]) } : null;
}

// The first 16 hex digits of the bytes' SHA-256 (the hash of a content name).
export async function hash16(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}
