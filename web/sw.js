// The service worker: keeps every file of one build in a cache of its own, so that the game
// starts and plays with the network gone. web/install.sh writes the build's hash and its file
// list (each file's path and size) over the two placeholders below; a new build is a new
// worker (the browser compares the bytes of this file), which fills a new cache and drops the
// old ones.
//
// Only the build's own files are answered here. Everything else (the maker's servers at the
// same origin) goes to the network untouched, and fails offline as it does in the app.
const BUILD = '__FROSTELLA_BUILD__';
const FILES = __FROSTELLA_FILES__;
const CACHE = 'frostella-' + BUILD;
const PREFIX = 'frostella-';

const scope = new URL(self.registration.scope);
const own = new Set(FILES.map((file) => new URL(file.path, scope).pathname));
own.add(scope.pathname);

// Tells the pages (also those not controlled yet: the first visit waits for this worker)
// how far the download has come.
async function tell(message) {
  const pages = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
  for (const page of pages) page.postMessage(message);
}

async function fetchWhole(file, onBytes) {
  const response = await fetch(new URL(file, scope), { cache: 'reload' });
  if (!response.ok) throw new Error(file + ': ' + response.status);
  const reader = response.body.getReader();
  const parts = [];
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    onBytes(value.byteLength);
  }
  return new Response(new Blob(parts), { status: response.status, statusText: response.statusText, headers: response.headers });
}

async function fill() {
  const cache = await caches.open(CACHE);
  const total = FILES.reduce((sum, file) => sum + file.bytes, 0);
  let loaded = 0;
  let told = 0;
  await Promise.all(FILES.map(async (file) => {
    const response = await fetchWhole(file.path, (bytes) => {
      loaded += bytes;
      const now = Date.now();
      if (now - told > 100) {
        told = now;
        tell({ type: 'frostella-progress', loaded, total });
      }
    });
    await cache.put(new URL(file.path, scope), response);
  }));
  await tell({ type: 'frostella-progress', loaded: total, total });
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()).catch(async (error) => {
    await caches.delete(CACHE);
    await tell({ type: 'frostella-cache-failed', reason: String(error) });
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !own.has(url.pathname)) return;
  // The page's address carries the game's options (?edition=..); its copy has none.
  const key = url.pathname === scope.pathname ? new URL('index.html', scope).href : url.origin + url.pathname;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(key, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
