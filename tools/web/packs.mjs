// Packs the game's resources and fonts for the browser, so that a device downloads only what
// it uses and sees its first menu before the whole game is in:
//   - by density: a screen of 1.75 or more device pixels per point reads the "-hd" pictures
//     (and the plain ones that have no "-hd" twin), any other screen the plain ones; "all"
//     holds both, for a device whose windows may fall on either side (a phone turned over, a
//     desktop window made larger);
//   - by sounds: ".caf" for the editions that play them ("itunes"), ".ogg" for the others;
//   - in two parts: the menu pack (what the menu, the consent notice and the parental gate
//     open, listed in menu-files.txt) and the rest pack, fetched while the child is on the menu.
// That makes packs/{menu,rest}-{1x,hd,all}-{ogg,caf}.data. A pack is "FRPK", the header's length
// (4 bytes, little-endian), the header (JSON: [[path, offset, size, hash], ...], offsets counted
// from the end of the header, hash the first 16 hex digits of the file's SHA-256) and the
// files' bytes one after another. web/boot.js mounts them; on an update, web/sw.js makes a
// changed pack from the older one by those hashes (web/pack_delta.mjs).
//
// The fonts the menu pack carries are cut down to the characters the game's texts use
// (fonttools' pyftsubset): Latin, its supplements and extensions, punctuation, currency and
// letterlike signs, and every other character found in the game's sources and resources
// (TEXTS_FOLDER...). Every scene draws its texts with those, so no pack carries a whole copy.
//
// The PNG pictures are compressed again, without loss (optipng: its filters and deflate
// tried, the colour type and depth kept, the chunks the browser's decoder ignores left out),
// each one checked to decode to the same pixels; the results are kept by content under
// ${XDG_CACHE_HOME:-~/.cache}/frostella/png/, so that a later build redoes none.
//   node tools/web/packs.mjs RESOURCES_FOLDER MENU_LIST OUT_FOLDER [--texts TEXTS_FOLDER]... FONT...
import { execFile, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, homedir, tmpdir } from 'node:os';
import { basename, join, relative } from 'node:path';
import { promisify } from 'node:util';
import { inflateSync } from 'node:zlib';

export const DENSITIES = ['1x', 'hd', 'all'];
export const SOUNDS = ['ogg', 'caf'];
const SOUND_TYPES = new Set(SOUNDS.map((kind) => '.' + kind));

function filesUnder(folder) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(path));
    else if (entry.isFile()) found.push(path);
  }
  return found;
}

const extension = (path) => (/\.[^./]+$/.exec(path) || [''])[0];
const hdName = (path) => path.replace(/(\.[^./]+)$/, '-hd$1');
// A file's name with its density and sound kind taken away: the name menu-files.txt uses.
export const baseName = (path) => path.replace(/-hd(\.[^./]+)$/, '$1').replace(/\.(ogg|caf)$/, '');

// Whether a device of this density and sound kind ever reads the file (a path under the
// resources folder; every other file, a font, is read by all).
export function usedBy(path, all, density, sounds) {
  const type = extension(path);
  if (SOUND_TYPES.has(type)) return type === '.' + sounds;
  if (density === 'all') return true;
  if (/-hd\.[^./]+$/.test(path)) return density === 'hd';
  if (density === 'hd' && all.has(hdName(path))) return false;
  return true;
}

// The characters a font of the menu pack keeps, beyond those found in the texts: what a
// Latin-script text may hold, a name or a message from the maker's servers included.
export const KEPT_RANGES = [[0x20, 0x7e], [0xa0, 0x24f], [0x2000, 0x206f], [0x20a0, 0x20cf], [0x2100, 0x214f], [0xfffd, 0xfffd]];
const TEXT_TYPES = new Set(['.cpp', '.h', '.json', '.txt', '.strings', '.xml', '.plist']);

// Every character beyond ASCII in the files of these folders that hold texts.
export function textCharacters(folders) {
  const found = new Set();
  for (const folder of folders) {
    for (const path of filesUnder(folder)) {
      if (!TEXT_TYPES.has(extension(path))) continue;
      for (const ch of readFileSync(path, 'utf8')) {
        const code = ch.codePointAt(0);
        if (code > 0x7e && code !== 0xfffd) found.add(code);
      }
    }
  }
  return [...found].sort((a, b) => a - b);
}

// The font cut down to the kept characters, in `folder`; the whole font when this machine
// has no pyftsubset (said once: the menu pack is then larger).
function subsetFont(font, characters, folder) {
  const out = join(folder, basename(font));
  const unicodes = [...KEPT_RANGES.map(([from, to]) => `U+${from.toString(16)}-${to.toString(16)}`), ...characters.map((code) => `U+${code.toString(16)}`)].join(',');
  try {
    // The .notdef outline stays (a character outside the set shows the box it showed before),
    // and the old kern table, which SDL_ttf reads (without it the texts would run wider).
    execFileSync(process.env.PYFTSUBSET || 'pyftsubset', [font, `--unicodes=${unicodes}`, '--notdef-outline', '--legacy-kern', `--output-file=${out}`],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    return out;
  } catch (error) {
    if (error.code !== 'ENOENT') throw new Error(`pyftsubset ${font}: ${error.stderr || error.message}`);
    if (!subsetFont.warned) console.warn('packs: no pyftsubset (tools/install-deps.sh installs fonttools): the menu pack carries whole fonts');
    subsetFont.warned = true;
    return font;
  }
}

// ---- The pictures compressed again ------------------------------------------------------

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// What a PNG decodes to, as bytes to compare: its header (size, depth, colour type), its
// palette and transparency chunks, and its scanlines unfiltered. Null for a picture this
// cannot read (interlaced, damaged): such a picture is packed as it is.
export function pngPixels(bytes) {
  if (bytes.length < 33 || !bytes.subarray(0, 8).equals(PNG_SIGNATURE) || bytes.toString('latin1', 12, 16) !== 'IHDR') return null;
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  const [depth, colour, , , interlace] = bytes.subarray(24, 29);
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colour];
  if (!channels || interlace !== 0) return null;
  const data = [];
  const kept = [bytes.subarray(16, 29)];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (at + 12 + length > bytes.length) return null;
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') data.push(body);
    else if (type === 'PLTE' || type === 'tRNS') kept.push(Buffer.from(type, 'latin1'), body);
    at += 12 + length;
  }
  let raw;
  try {
    raw = inflateSync(Buffer.concat(data));
  } catch {
    return null;
  }
  const stride = Math.ceil((width * channels * depth) / 8);
  const step = Math.max(1, (channels * depth) >> 3); // the bytes of one pixel, as the filters count them
  if (raw.length < (stride + 1) * height) return null;
  const pixels = Buffer.alloc(stride * height);
  const none = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : none;
    if (filter > 4) return null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? out[i - step] : 0;
      const b = up[i];
      const c = i >= step ? up[i - step] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predicted) & 0xff;
    }
  }
  return Buffer.concat([...kept, pixels]);
}

const OPTIPNG_OPTIONS = ['-quiet', '-o2', '-nx', '-strip', 'all'];

function optipngVersion(tool) {
  try {
    return execFileSync(tool, ['-v'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).split('\n')[0].trim();
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    throw new Error(`${tool} -v: ${error.message}`);
  }
}

// Each picture's bytes, compressed again where that makes it smaller and decodes to the same
// pixels, else as they are: a Map from each path to its bytes. Without optipng (said once)
// every picture stays as it is. `cache` is the folder of the results kept by content.
export async function recompressedPngs(paths, { cache, tool = process.env.OPTIPNG || 'optipng', jobs = Math.min(3, cpus().length), warn = console.warn } = {}) {
  const result = new Map(paths.map((path) => [path, readFileSync(path)]));
  const version = optipngVersion(tool);
  if (!version) {
    warn('packs: no optipng (tools/install-deps.sh installs it): the pictures are packed as they are, larger');
    return result;
  }
  mkdirSync(cache, { recursive: true });
  const work = mkdtempSync(join(tmpdir(), 'frostella-png-'));
  const run = promisify(execFile);
  const stats = { redone: 0, kept: 0 };
  try {
    const queue = [...result.keys()];
    const one = async (path, index) => {
      const original = result.get(path);
      const key = createHash('sha256').update(version).update('\0').update(OPTIPNG_OPTIONS.join(' ')).update('\0').update(original).digest('hex');
      const kept = join(cache, key + '.png');
      if (existsSync(kept)) {
        const bytes = readFileSync(kept);
        ++stats.kept;
        // A result from the cache is checked like a new one: a damaged cache costs nothing.
        if (bytes.length <= original.length && (bytes.equals(original) || samePixels(original, bytes))) {
          result.set(path, bytes);
          return;
        }
      }
      ++stats.redone;
      const out = join(work, `${index}.png`);
      let bytes = original;
      try {
        await run(tool, [...OPTIPNG_OPTIONS, '-out', out, path]);
        const smaller = readFileSync(out);
        if (smaller.length < original.length && samePixels(original, smaller)) bytes = smaller;
      } catch (error) {
        warn(`packs: optipng could not compress ${path} again (${String(error.stderr || error.message).trim()}): packed as it is`);
      }
      rmSync(out, { force: true });
      writeFileSync(kept + '.part', bytes);
      renameSync(kept + '.part', kept);
      result.set(path, bytes);
    };
    let next = 0;
    const worker = async () => {
      while (next < queue.length) {
        const index = next++;
        await one(queue[index], index);
      }
    };
    await Promise.all(Array.from({ length: Math.max(1, jobs) }, worker));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  result.stats = stats;
  return result;
}

function samePixels(a, b) {
  const left = pngPixels(a);
  const right = left && pngPixels(b);
  return Boolean(right && left.equals(right));
}

export const pngCacheFolder = () => join(process.env.XDG_CACHE_HOME || join(homedir(), '.cache'), 'frostella', 'png');

// Writes the pack of these files ({ path, bytes }, in this order); its size.
export function writePack(file, entries) {
  const header = [];
  let offset = 0;
  for (const entry of entries) {
    header.push([entry.path, offset, entry.bytes.length, createHash('sha256').update(entry.bytes).digest('hex').slice(0, 16)]);
    offset += entry.bytes.length;
  }
  const headerBytes = Buffer.from(JSON.stringify(header));
  const start = Buffer.alloc(8);
  start.write('FRPK', 0, 'ascii');
  start.writeUInt32LE(headerBytes.length, 4);
  writeFileSync(file + '.part', Buffer.concat([start, headerBytes, ...entries.map((e) => e.bytes)]));
  renameSync(file + '.part', file);
  return 8 + headerBytes.length + offset;
}

export async function makePacks(resources, menuList, out, fonts, texts = [], { pngCache = pngCacheFolder() } = {}) {
  const resourceFiles = filesUnder(resources).map((path) => '/resources/' + relative(resources, path)).sort();
  const all = new Set(resourceFiles);
  const menu = new Set(readFileSync(menuList, 'utf8').split('\n').map((line) => line.replace(/#.*/, '').trim()).filter(Boolean));
  const known = [...resourceFiles.map(baseName), ...fonts];
  for (const name of menu) {
    if (!known.some((file) => (name.endsWith('/') ? file.startsWith(name) : file === name))) throw new Error(`${menuList}: no file ${name}`);
  }
  const inMenu = (path) => {
    const base = baseName(path);
    if (menu.has(base)) return true;
    for (let slash = base.lastIndexOf('/'); slash > 0; slash = base.lastIndexOf('/', slash - 1)) {
      if (menu.has(base.slice(0, slash + 1))) return true;
    }
    return false;
  };
  mkdirSync(join(out, 'packs'), { recursive: true });
  // The menu's fonts, cut down, are read in place of the system's (at the system's path).
  const subsets = mkdtempSync(join(tmpdir(), 'frostella-fonts-'));
  const sizes = {};
  try {
    const characters = textCharacters([resources, ...texts]);
    const fontFile = new Map(fonts.filter(inMenu).map((font) => [font, subsetFont(font, characters, subsets)]));
    const inResources = (path) => join(resources, path.slice('/resources/'.length));
    const pictures = await recompressedPngs(resourceFiles.filter((path) => extension(path) === '.png').map(inResources), { cache: pngCache });
    const read = (path) => (path.startsWith('/resources/') ? pictures.get(inResources(path)) || readFileSync(inResources(path)) : readFileSync(fontFile.get(path) || path));
    for (const density of DENSITIES) {
      for (const sounds of SOUNDS) {
        const used = [...resourceFiles.filter((path) => usedBy(path, all, density, sounds)), ...fonts];
        for (const part of ['menu', 'rest']) {
          const chosen = used.filter((path) => inMenu(path) === (part === 'menu'));
          const name = `${part}-${density}-${sounds}`;
          sizes[name] = writePack(join(out, 'packs', name + '.data'), chosen.map((path) => ({ path, bytes: read(path) })));
        }
      }
    }
  } finally {
    rmSync(subsets, { recursive: true, force: true });
  }
  return sizes;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [resources, menuList, out, ...rest] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node tools/web/packs.mjs RESOURCES_FOLDER MENU_LIST OUT_FOLDER [--texts TEXTS_FOLDER]... FONT...');
    process.exit(2);
  }
  const texts = [];
  const fonts = [];
  for (let i = 0; i < rest.length; ++i) {
    if (rest[i] === '--texts') texts.push(rest[++i]);
    else fonts.push(rest[i]);
  }
  for (const font of fonts) statSync(font);
  const sizes = await makePacks(resources, menuList, out, fonts, texts);
  console.log('packs: ' + Object.entries(sizes).map(([name, bytes]) => `${name} ${(bytes / 1048576).toFixed(2)} MB`).join(', '));
}
