// The service worker: keeps the game's files in a cache of the build's own, so that the game
// starts and plays with the network gone. web/install.sh writes the build's id and its file
// list (each file's path, size, content hash, for a content-named file its family, and for a
// pack its header's length) and the text of web/pack_delta.mjs over the placeholders below;
// a new build is a new worker (the browser compares the bytes of this file), which fills a
// new cache and drops the old ones.
//
// The page (boot.js) downloads what the device needs (its program and its two packs, by its
// density and its sounds) and keeps each one here once it is whole. This worker keeps the
// page's own small files, and on an update carries over from the older cache every file whose
// content did not change: an update downloads only what changed, and a changed pack only for
// a device that had that pack. A changed pack is made from the device's older one: the files
// whose content is the same are copied from it, and only the changed files' bytes are asked
// for, by byte ranges (checked against the new name's hash; anything amiss, and the whole pack
// is downloaded as it is).
//
// Only the build's own files are answered here. Everything else (the maker's servers at the
// same origin) goes to the network untouched, and fails offline as it does in the app.
const BUILD = '__FROSTELLA_BUILD__';
const FILES = __FROSTELLA_FILES__;
const CACHE = 'frostella-' + BUILD;
const PREFIX = 'frostella-';
const HASH_HEADER = 'X-Frostella-Hash';

const scope = new URL(self.registration.scope);
const own = new Set(FILES.map((file) => new URL(file.path, scope).pathname));
own.add(scope.pathname);

async function olderCaches() {
  return (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== CACHE);
}

// A file's copy in an older cache whose content is this build's (content-named files by name,
// the others by the hash they were kept with).
async function carriedOver(file, older) {
  const url = new URL(file.path, scope).href;
  for (const name of older) {
    const kept = await (await caches.open(name)).match(url);
    if (!kept) continue;
    if (file.family || kept.headers.get(HASH_HEADER) === file.hash) return kept;
  }
  return null;
}

// An older cache's file of this family (the same pack under an older name), or null: the
// device used it, and fetches the new one now.
async function heldFamily(file, older) {
  for (const name of older) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const path = new URL(request.url).pathname.slice(scope.pathname.length);
      if (path.replace(/\.[0-9a-f]{16}(\.[a-z0-9]+)$/, '$1') === file.family) {
        const kept = await cache.match(request);
        if (kept) return kept;
      }
    }
  }
  return null;
}

async function fetchKept(file) {
  const response = await fetch(new URL(file.path, scope), { cache: 'reload' });
  if (!response.ok) throw new Error(file.path + ': ' + response.status);
  const headers = new Headers(response.headers);
  headers.set(HASH_HEADER, file.hash);
  return new Response(await response.blob(), { status: 200, headers });
}

// The pack's pure part: its header, the plan of what to copy and what to ask, the assembly.
/* __FROSTELLA_PACK_DELTA__ */

// Bytes FIRST to LAST of the file as they are (a range is asked with Accept-Encoding
// identity). Anything but a 206 of exactly those bytes of this file is refused, and the
// answer left unread (a server that ignores ranges sends the whole file).
async function fetchRange(file, [first, last]) {
  const stop = new AbortController();
  const response = await fetch(new URL(file.path, scope), { headers: { Range: `bytes=${first}-${last}` }, cache: 'no-store', signal: stop.signal });
  const range = readContentRange(response.headers.get('Content-Range'));
  const coding = response.headers.get('Content-Encoding');
  if (response.status !== 206 || !range || range.first !== first || range.last !== last || range.total !== file.bytes || (coding && coding !== 'identity')) {
    stop.abort();
    throw new Error(`${file.path}: bytes ${first}-${last} answered ${response.status} ${response.headers.get('Content-Range') || ''}`);
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (bytes.length !== last - first + 1) throw new Error(`${file.path}: bytes ${first}-${last} came with ${bytes.length}`);
  return bytes;
}

// The new pack made from the device's older one, or null where that is not worth it (or
// cannot be checked). Throws where a step fails.
async function deltaOf(file, held) {
  const named = /\.([0-9a-f]{16})\.[a-z0-9]+$/.exec(file.path);
  if (!file.header || !named || !(self.crypto && crypto.subtle)) return null;
  const old = new Uint8Array(await held.arrayBuffer());
  const oldHeader = readPackHeader(old);
  // A pack of a build before the files' hashes: nothing can be matched.
  if (!oldHeader.files.some((entry) => typeof entry[3] === 'string')) return null;
  const head = await fetchRange(file, [0, file.header - 1]);
  const header = readPackHeader(head);
  if (header.base !== file.header) throw new Error(`${file.path}: its header is not the build's`);
  const plan = planPack(oldHeader, old.length, header, file.bytes);
  if (!plan) return null;
  const parts = await Promise.all(plan.ranges.map((range) => fetchRange(file, range)));
  const bytes = assemblePack(file.bytes, head, old, plan, parts);
  if ((await hash16(bytes)) !== named[1]) throw new Error(`${file.path}: the pack made from the older one is not the build's`);
  const headers = new Headers({ 'Content-Type': 'application/octet-stream', 'Content-Length': String(bytes.length) });
  headers.set(HASH_HEADER, file.hash);
  return new Response(bytes, { status: 200, headers });
}

// A changed pack the device had: made from its older copy, else downloaded whole.
async function fetchPack(file, held) {
  try {
    const made = await deltaOf(file, held);
    if (made) return made;
  } catch (error) {
    console.warn(`Frostella: ${file.path} is downloaded whole: ${error.message || error}`);
  }
  return fetchKept(file);
}

async function fill() {
  const cache = await caches.open(CACHE);
  const older = await olderCaches();
  await Promise.all(FILES.map(async (file) => {
    const url = new URL(file.path, scope);
    if (await cache.match(url)) return;
    const kept = await carriedOver(file, older);
    if (kept) return cache.put(url, kept);
    // The page's own files always; a program or pack only where the device had its family
    // (the page downloads and keeps the others it needs itself).
    if (!file.family) return cache.put(url, await fetchKept(file));
    const held = await heldFamily(file, older);
    if (held) await cache.put(url, await (file.header ? fetchPack(file, held) : fetchKept(file)));
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()).catch(async (error) => {
    await caches.delete(CACHE);
    const pages = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
    for (const page of pages) page.postMessage({ type: 'frostella-cache-failed', reason: String(error) });
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await olderCaches()) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !own.has(url.pathname)) return;
  // The page's own downloads (boot.js's fetch(), which looks in the cache itself first) go
  // to the network as they are: resumed by range requests, and timed on the page's network.
  if (request.destination === '') return;
  // The page's address carries the game's options (?edition=..); its copy has none.
  const key = url.pathname === scope.pathname ? new URL('index.html', scope).href : url.origin + url.pathname;
  event.respondWith((async () => {
    const kept = await (await caches.open(CACHE)).match(key, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
