// Puts the page beside a built game (web/install.sh calls this):
//   - the page's files of web/ (index.html, its scripts, manifest, icons);
//   - every file that may be cached for long under a name of its content: the program
//     (frostella.js, .wasm), the packs (packs/*.data) and the page's scripts become
//     NAME.<16 hex of their SHA-256>.EXT; older such files of the folder are removed;
//   - the build's table in index.html (which file is which, and each one's size), which
//     web/boot.js reads, and the service worker written with the build's id and file list (and
//     with web/pack_delta.mjs, by which it makes a changed pack from an older one);
//   - beside every compressible file F, F.br and F.gz (made once for a content-named file),
//     which a server sends to a browser that accepts them.
//   node tools/web/install.mjs BUILD_WEB_FOLDER
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, relative } from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const here = dirname(new URL(import.meta.url).pathname);
const web = join(here, '../../web');

export const CONTENT_NAMED = /\.[0-9a-f]{16}\.[a-z0-9]+$/;
export const COMPRESSIBLE = /\.(js|mjs|wasm|data|html|json|webmanifest|css|svg|txt)$/;

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);
const contentName = (path, bytes) => path.replace(/(\.[^./]+)$/, `.${hashOf(bytes)}$1`);

function writeWhole(file, bytes) {
  writeFileSync(file + '.part', bytes);
  renameSync(file + '.part', file);
}

function filesUnder(folder, top = folder) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(path, top));
    else if (entry.isFile()) found.push(relative(top, path));
  }
  return found;
}

const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);

// F.br and F.gz beside F, unless they are there already and newer than F.
async function compressBeside(file) {
  const since = statSync(file).mtimeMs;
  const fresh = (other) => existsSync(other) && statSync(other).mtimeMs >= since;
  if (fresh(file + '.br') && fresh(file + '.gz')) return;
  const bytes = readFileSync(file);
  const [br, gz] = await Promise.all([
    brotli(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }),
    gzip(bytes, { level: 9 }),
  ]);
  writeWhole(file + '.br', br);
  writeWhole(file + '.gz', gz);
}

export async function install(out) {
  if (!existsSync(join(out, 'frostella.js'))) throw new Error(`no frostella.js in ${out} (run make web)`);
  // The page's own files under their names; its scripts (but the worker) by their content.
  mkdirSync(join(out, 'icons'), { recursive: true });
  for (const file of ['index.html', 'manifest.webmanifest']) copyFileSync(join(web, file), join(out, file));
  for (const icon of readdirSync(join(web, 'icons')).filter((name) => name.endsWith('.png'))) {
    copyFileSync(join(web, 'icons', icon), join(out, 'icons', icon));
  }
  const keep = new Set();
  const named = {};
  const publish = (from, as) => {
    const bytes = readFileSync(from);
    const path = contentName(as, bytes);
    if (!existsSync(join(out, path))) writeWhole(join(out, path), bytes);
    keep.add(path);
    named[as] = { path, bytes: bytes.length };
    return path;
  };
  let page = readFileSync(join(out, 'index.html'), 'utf8');
  for (const script of readdirSync(web).filter((name) => name.endsWith('.js') && name !== 'sw.js')) {
    const path = publish(join(web, script), script);
    page = page.replaceAll(`src="${script}"`, `src="${path}"`);
  }
  publish(join(out, 'frostella.js'), 'frostella.js');
  publish(join(out, 'frostella.wasm'), 'frostella.wasm');
  const packs = {};
  if (existsSync(join(out, 'packs'))) {
    for (const pack of readdirSync(join(out, 'packs')).filter((name) => /^[a-z0-9-]+\.data$/.test(name)).sort()) {
      publish(join(out, 'packs', pack), 'packs/' + pack);
      packs[pack.replace(/\.data$/, '')] = named['packs/' + pack];
    }
  }
  // What an older build left: its content-named files, and the single data file of the
  // builds before the packs.
  for (const file of filesUnder(out)) {
    const plain = file.replace(/\.(br|gz)$/, '');
    if (CONTENT_NAMED.test(plain) && !keep.has(plain)) rmSync(join(out, file));
  }
  rmSync(join(out, 'frostella.data'), { force: true });

  // The build's id: every file the page or the worker names, by content.
  const table = {
    js: named['frostella.js'],
    wasm: named['frostella.wasm'],
    packs,
  };
  // What is served: the content-named files and the page's own; the plain program, packs and
  // scripts are only what the names were made from.
  const source = (file) => /^(frostella\.(js|wasm)|packs\/.*|[^/]*\.js)$/.test(file) && file !== 'sw.js';
  const served = filesUnder(out).filter((file) => !/\.(br|gz|part)$/.test(file) && file !== 'sw.js' &&
    (CONTENT_NAMED.test(file) ? keep.has(file) : !source(file)));
  const listed = served.sort().map((file) => {
    const bytes = file === 'index.html' ? Buffer.alloc(0) : readFileSync(join(out, file));
    const entry = { path: file, bytes: bytes.length, hash: hashOf(bytes) };
    // A pack's header (its magic, length and file list), which the worker asks for first
    // when it makes the pack from an older one.
    if (file.startsWith('packs/') && bytes.length >= 8 && bytes.toString('latin1', 0, 4) === 'FRPK') entry.header = 8 + bytes.readUInt32LE(4);
    return entry;
  });
  const build = hashOf(JSON.stringify({ table, listed, page }));
  table.build = build;
  page = page.replace('<script src="', `<script type="application/json" id="frostella-build">${JSON.stringify(table)}</script>\n<script src="`);
  writeWhole(join(out, 'index.html'), page);
  const files = listed.map((file) => {
    const entry = file.path === 'index.html' ? { path: file.path, bytes: Buffer.byteLength(page), hash: hashOf(page) } : { ...file };
    // The program and the packs (what boot.js downloads for its device) are of the family
    // their names have without the hash: one pack for one density and sound kind, say.
    if (/^(frostella\.|packs\/)/.test(file.path)) entry.family = file.path.replace(/\.[0-9a-f]{16}(\.[a-z0-9]+)$/, '$1');
    return entry;
  });
  // The worker is one classic script: the pack delta's module goes into it as plain functions.
  const delta = readFileSync(join(web, 'pack_delta.mjs'), 'utf8').replace(/^export /gm, '');
  const worker = readFileSync(join(web, 'sw.js'), 'utf8')
    .replace('__FROSTELLA_BUILD__', build)
    .replace('__FROSTELLA_FILES__', () => JSON.stringify(files))
    .replace('/* __FROSTELLA_PACK_DELTA__ */', () => delta);
  writeWhole(join(out, 'sw.js'), worker);

  const compressible = [...served, 'sw.js'].filter((file) => COMPRESSIBLE.test(file));
  await Promise.all(compressible.map((file) => compressBeside(join(out, file))));
  return { build, files: files.length, table };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const out = process.argv[2];
  if (!out) {
    console.error('usage: node tools/web/install.mjs BUILD_WEB_FOLDER');
    process.exit(2);
  }
  try {
    const { build, files } = await install(out);
    console.log(`web/install.sh: page installed in ${out} (build ${build}, ${files} files)`);
  } catch (error) {
    console.error('web/install.sh: ' + error.message);
    process.exit(1);
  }
}
