// Starts the game in the page: the loading indicator, the downloads, then frostella.js with
// its Module object. The game reads its options from the page's address itself
// (?edition=..&debug=1&server=..).
//
// What a device downloads is its own: the build's table (written into index.html by
// web/install.sh) names the program (frostella.js, .wasm) and the packs, one per density
// (the "-hd" pictures or the plain ones, by the engine's rule) and sound kind (".caf" only for
// the editions that play them), each in two parts: the menu's files and the rest. The game
// starts with the program and the menu pack; the rest pack comes while the child is on the
// menu and is mounted when it is in (a start before that waits with this indicator).
//
// Every download resumes where a cut left it (a range request) or starts again, by itself,
// saying "No connection" with a button to try at once; the indicator's figures never go back.
// A whole file is kept in the build's cache (web/sw.js keeps it for offline play and
// updates); a later visit takes it from there. Any failure before the first frame says what
// a parent can do.
(() => {
  'use strict';

  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const text = loading.querySelector('.text');
  const action = loading.querySelector('.action');
  const canvas = document.getElementById('canvas');
  const options = new URLSearchParams(location.search);
  // A long press on the canvas opens no menu under a child's finger.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- The loading indicator ----------------------------------------------------------------

  const indicator = {
    shown: 0, // the share shown, which never goes back
    total: 0,
    what: 'Loading…',
    failed: false,
    stalled: new Map(), // the downloads waiting to try again, each with its "now"
    onAction: null,
    progress(loaded, total) {
      if (this.failed || !(total > 0)) return;
      this.total = total;
      this.shown = Math.max(this.shown, Math.min(1, loaded / total));
      fill.style.width = (100 * this.shown).toFixed(1) + '%';
      if (this.stalled.size) return;
      loading.classList.remove('offline');
      action.hidden = true;
      const mb = (bytes) => (bytes / 1048576).toFixed(1);
      text.textContent = `${this.what} ${mb(this.shown * total)} / ${mb(total)} MB`;
    },
    // Restarts the figures for another download (the rest pack, when a start waits for it).
    begin(what) {
      this.what = what;
      this.shown = 0;
      fill.style.width = '0';
    },
    // A download waits to try again (`now` tries at once), or goes on (`now` null).
    stall(key, now) {
      if (now) this.stalled.set(key, now);
      else if (!this.stalled.delete(key)) return;
      if (this.failed) return;
      if (!this.stalled.size) return this.progress(this.shown * this.total, this.total);
      loading.classList.add('offline');
      text.textContent = 'No connection – trying again…';
      this.button('Try again now', () => [...this.stalled.values()].forEach((tryNow) => tryNow()));
    },
    fail(why, button = 'Reload', act = () => location.reload()) {
      this.failed = true;
      loading.classList.remove('done', 'offline');
      loading.classList.add('failed');
      text.textContent = 'Frostella could not start: ' + why;
      this.button(button, act);
    },
    button(label, act) {
      action.textContent = label;
      action.hidden = false;
      this.onAction = act;
    },
    show() {
      loading.classList.remove('done');
      loading.classList.add('over-game');
    },
    hide() {
      loading.classList.add('done');
    },
  };
  action.addEventListener('click', () => indicator.onAction && indicator.onAction());

  let firstFrame = false;
  // What escapes emscripten's loader (outside Module.onAbort) or this script before the first
  // frame is a start that failed; afterwards it is the game's to report.
  window.addEventListener('error', (event) => {
    if (!firstFrame) indicator.fail(String(event.message || event.error || 'an error in the page') + '. Reload the page to try again.');
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (!firstFrame) indicator.fail(String(event.reason) + '. Reload the page to try again.');
  });

  // The browser's back button is the device back key: one history entry of our own, taken
  // again after each back step, so that back never leaves the game. Browsers skip entries made
  // without a touch, so it is made when the first touch ends.
  let backArmed = false;
  function armBack() {
    if (backArmed) return;
    backArmed = true;
    history.pushState({ frostella: true }, '');
  }
  window.addEventListener('pointerup', armBack, true);
  window.addEventListener('popstate', () => {
    backArmed = false;
    if (window.Module && Module._frostella_back_key) Module._frostella_back_key();
    armBack();
  });

  // ---- Which files this device needs --------------------------------------------------------

  const tableElement = document.getElementById('frostella-build');
  const build = tableElement && JSON.parse(tableElement.textContent);
  const CACHE = build ? 'frostella-' + build.build : '';

  // The engine's rule: 1.75 or more device pixels per canvas point (320 x 480, fitted into
  // the screen) reads the "-hd" pictures, fewer the plain ones. The screen is the window in
  // device pixels, or the address's screen=WxH. A window may turn over or grow to the
  // device's whole screen: where one of those falls on the other side of the rule, the
  // device takes the pack with both kinds of pictures.
  function packVariant() {
    const asked = /^(\d+)x(\d+)$/.exec(options.get('screen') || '');
    const ratio = window.devicePixelRatio || 1;
    const dense = ([width, height]) => Math.min(width / 320, height / 480) >= 1.75;
    const sizes = asked ? [[Number(asked[1]), Number(asked[2])]]
      : [[innerWidth, innerHeight], [innerHeight, innerWidth], [screen.width, screen.height], [screen.height, screen.width]]
        .map(([width, height]) => [width * ratio, height * ratio]);
    const kinds = new Set(sizes.map(dense));
    const density = kinds.size > 1 ? 'all' : kinds.has(true) ? 'hd' : '1x';
    const sounds = options.get('edition') === 'itunes' ? 'caf' : 'ogg';
    return `${density}-${sounds}`;
  }

  // ---- Downloads that survive a failing network --------------------------------------------

  class Gone extends Error {}

  // Waits before another try: longer each time (up to 8 s), at once when the browser says it
  // is online again or the button is pressed. `status` shows the wait.
  function pause(attempt, key, status) {
    return new Promise((resume) => {
      const done = () => {
        clearTimeout(timer);
        window.removeEventListener('online', done);
        status.stall(key, null);
        resume();
      };
      const timer = setTimeout(done, Math.min(8000, 500 * 2 ** attempt));
      window.addEventListener('online', done);
      status.stall(key, done);
    });
  }

  // Where a 206 answer starts, or -1.
  function rangeStart(response) {
    const range = /^bytes (\d+)-\d+\/(\d+|\*)$/.exec(response.headers.get('Content-Range') || '');
    return range ? Number(range[1]) : -1;
  }

  // Whether the bytes are the file's: the name carries the start of their SHA-256.
  async function whole(file, bytes) {
    if (bytes.length !== file.bytes) return false;
    const named = /\.([0-9a-f]{16})\.[a-z0-9]+$/.exec(file.path);
    if (!named || !(window.crypto && crypto.subtle)) return true;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('') === named[1];
  }

  async function fromCache(url) {
    if (!('caches' in window)) return null;
    try {
      const kept = await caches.match(url);
      return kept ? new Uint8Array(await kept.arrayBuffer()) : null;
    } catch (error) {
      return null;
    }
  }

  async function keep(url, bytes) {
    if (!('caches' in window) || !CACHE) return;
    try {
      await (await caches.open(CACHE)).put(url, new Response(bytes, { headers: { 'Content-Length': String(bytes.length) } }));
    } catch (error) {
      console.warn('Frostella: ' + url + ' is not kept for offline play: ' + error);
    }
  }

  // ---- A background download waits while the page is hidden --------------------------------

  const pageHidden = () => document.visibilityState === 'hidden';
  // Resolves when the page is shown (at once when it is).
  function shown() {
    if (!pageHidden()) return Promise.resolve();
    return new Promise((resume) => {
      const check = () => {
        if (pageHidden()) return;
        document.removeEventListener('visibilitychange', check);
        window.removeEventListener('pageshow', check);
        resume();
      };
      document.addEventListener('visibilitychange', check);
      window.addEventListener('pageshow', check);
    });
  }
  class Paused extends Error {}
  // An AbortController that aborts when the page is hidden (another app in front, the phone
  // locked): a background download stops there and takes up where it stopped once shown.
  function stopWhenHidden() {
    const controller = new AbortController();
    const hide = () => {
      if (pageHidden()) controller.abort(new Paused('the page is hidden'));
    };
    document.addEventListener('visibilitychange', hide);
    window.addEventListener('pagehide', hide);
    controller.done = () => {
      document.removeEventListener('visibilitychange', hide);
      window.removeEventListener('pagehide', hide);
    };
    return controller;
  }

  // The file's bytes: from the cache, else from the network, resumed after every cut.
  // onBytes(n) tells how many of its bytes are in so far. A `background` download makes no
  // request while the page is hidden: one in flight stops when it hides (its bytes kept) and
  // resumes by range when it shows.
  async function download(file, onBytes, status = indicator, background = false) {
    const url = new URL(file.path, location.href).href;
    const cached = await fromCache(url);
    if (cached && (await whole(file, cached))) {
      onBytes(cached.length);
      return cached;
    }
    let parts = [];
    let have = 0;
    let verified = false;
    // A range counts the bytes as the server sends them: an answer sent compressed (the
    // browser hands over the bytes decoded) can only start again after a cut.
    let resumable = true;
    for (let attempt = 0; ; ) {
      let stopper = null;
      try {
        if (background) {
          await shown();
          stopper = stopWhenHidden();
        }
        const signal = stopper ? { signal: stopper.signal } : {};
        const response = await fetch(url, have > 0 ? { headers: { Range: `bytes=${have}-` }, cache: 'no-store', ...signal } : signal);
        if (response.status === 404 || response.status === 410) throw new Gone(file.path);
        if (have > 0 && response.status === 206 && rangeStart(response) === have) {
          // resumed where the cut left it
        } else if (response.status === 200) {
          parts = [];
          have = 0;
          const coding = response.headers.get('Content-Encoding');
          resumable = !coding || coding === 'identity';
        } else {
          throw new Error(`${file.path}: ${response.status}`);
        }
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          parts.push(value);
          have += value.length;
          attempt = 0;
          onBytes(Math.min(have, file.bytes));
        }
        if (have < file.bytes) throw new Error(`${file.path} was cut at ${have} bytes`);
        const bytes = new Uint8Array(have);
        let at = 0;
        for (const part of parts) {
          bytes.set(part, at);
          at += part.length;
        }
        if (!(await whole(file, bytes))) {
          // Not this build's file (a cut that resumed on another one): once more from the start.
          if (verified) throw new Gone(file.path);
          verified = true;
          parts = [];
          have = 0;
          continue;
        }
        await keep(url, bytes);
        return bytes;
      } catch (error) {
        if (error instanceof Gone) throw error;
        if (!resumable) {
          parts = [];
          have = 0;
        }
        // Stopped as the page hid: no failure, the next pass waits until it shows.
        if (stopper && stopper.signal.aborted) continue;
        attempt += 1;
        await pause(attempt, file.path, status);
      } finally {
        if (stopper) stopper.done();
      }
    }
  }

  function loadScript(src) {
    return new Promise((loaded, failed) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = loaded;
      script.onerror = () => {
        script.remove();
        failed(new Error(src + ' did not load'));
      };
      document.body.appendChild(script);
    });
  }

  // ---- Mounting a pack (tools/web/packs.mjs made it) ----------------------------------------

  // Mounts the pack's files; with `slices`, a few files a task (a task of at most about
  // kSliceMs), so that the game's frames and touches go on meanwhile (the rest pack, mounted
  // while the menu plays).
  const kSliceMs = 6;
  async function mountPack(bytes, slices = false) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.length < 8 || String.fromCharCode(...bytes.subarray(0, 4)) !== 'FRPK') throw new Error('a pack is damaged');
    const length = view.getUint32(4, true);
    const files = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + length)));
    const base = 8 + length;
    let sliceStart = performance.now();
    for (let at = 0; at < files.length; at += 1) {
      const [path, offset, size] = files[at];
      const slash = path.lastIndexOf('/');
      FS.mkdirTree(path.slice(0, slash));
      FS.createDataFile(path.slice(0, slash), path.slice(slash + 1), bytes.subarray(base + offset, base + offset + size), true, false, true);
      if (slices && performance.now() - sliceStart > kSliceMs) {
        await new Promise((next) => setTimeout(next, 0));
        sliceStart = performance.now();
      }
    }
  }

  // ---- The start ----------------------------------------------------------------------------

  function defineModule(wasm, menuPack) {
    let runtimeReady;
    const running = new Promise((ready) => { runtimeReady = ready; });
    window.Module = {
      canvas,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      // The rest pack is not in yet (resourcesReady() of the engine asks).
      frostellaResourcesPending: true,
      frostellaWaitForResources: () => waitForRest(),
      instantiateWasm: (imports, receive) => {
        wasm.then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)))
          .catch((error) => indicator.fail('the game could not be read (' + error + '). Reload the page to try again.'));
        return {};
      },
      preRun: [() => {
        Module.addRunDependency('frostella-menu-pack');
        menuPack.then((bytes) => mountPack(bytes)).then(() => {
          Module.removeRunDependency('frostella-menu-pack');
        }).catch((error) => indicator.fail(String(error)));
      }],
      onRuntimeInitialized: () => runtimeReady(),
      // The program starts up in steps, a task each; this comes once its first frame (the
      // menu) is drawn, and the indicator goes when the browser has shown it.
      frostellaStarted: () => requestAnimationFrame(() => {
        firstFrame = true;
        window.frostellaFirstFrameAt = performance.now();
        indicator.hide();
      }),
      onAbort: (what) => indicator.fail(String(what)),
    };
    canvas.addEventListener('webglcontextlost', (event) => {
      event.preventDefault();
      indicator.fail('the graphics were lost; reload the page');
    });
    return running;
  }

  // The rest pack: fetched once the start's downloads are done, mounted when it is in.
  const rest = { loaded: 0, bytes: 0, waiting: false, tryNow: null };
  function waitForRest() {
    if (rest.waiting || !Module.frostellaResourcesPending) return;
    rest.waiting = true;
    indicator.begin('Loading the workshop…');
    indicator.show();
    indicator.progress(rest.loaded, rest.bytes);
    // A download waiting to try again tries at once: the child is waiting now.
    if (rest.tryNow) rest.tryNow();
  }
  // The rest pack's waits show only while a start waits for it.
  const restStatus = {
    stall: (key, now) => {
      rest.tryNow = now;
      if (rest.waiting || !now) indicator.stall(key, now);
    },
  };

  function gone() {
    indicator.fail('a new version of Frostella is out.', 'Reload', () => location.reload());
  }

  // The indicator (its picture, bar and text) on the screen before the large downloads
  // begin: a parent sees at once that something comes, and the first paint does not queue
  // behind megabytes. A picture slow to come is not waited for past a moment.
  function indicatorPainted() {
    const picture = loading.querySelector('img');
    const loaded = picture.complete ? Promise.resolve() : new Promise((done) => {
      picture.addEventListener('load', done, { once: true });
      picture.addEventListener('error', done, { once: true });
    });
    // Drawn: the browser's own note of its largest paint names the picture.
    const drawn = loaded.then(() => new Promise((done) => {
      if (!('PerformanceObserver' in window) || !(PerformanceObserver.supportedEntryTypes || []).includes('largest-contentful-paint')) {
        requestAnimationFrame(() => requestAnimationFrame(done));
        return;
      }
      const observer = new PerformanceObserver((list) => {
        if (list.getEntries().some((entry) => entry.element === picture)) {
          observer.disconnect();
          done();
        }
      });
      observer.observe({ type: 'largest-contentful-paint', buffered: true });
    }));
    return Promise.race([drawn, new Promise((done) => setTimeout(done, 700))]);
  }

  async function start() {
    if (!build) throw new Error('the page lacks its build table (web/install.sh writes it)');
    const variant = packVariant();
    const menuFile = build.packs['menu-' + variant];
    const restFile = build.packs['rest-' + variant];
    window.frostellaPacks = { variant, menu: menuFile.path, rest: restFile.path };
    const files = [build.js, build.wasm, menuFile];
    const total = files.reduce((sum, file) => sum + file.bytes, 0);
    const have = files.map(() => 0);
    const counted = (index) => (bytes) => {
      have[index] = bytes;
      indicator.progress(have.reduce((a, b) => a + b, 0), total);
    };
    indicator.progress(0, total);
    await indicatorPainted();
    const [script, wasmBytes, menuPack] = files.map((file, index) => download(file, counted(index)));
    // Compiled off the main thread as soon as its bytes are in and checked, while the script
    // and the menu pack still come; the bytes are let go then.
    const wasm = wasmBytes.then((bytes) => WebAssembly.compile(bytes));
    const running = defineModule(wasm, menuPack);
    await script;
    await controlled();
    for (let attempt = 1; ; ++attempt) {
      try {
        await loadScript(build.js.path);
        break;
      } catch (error) {
        await pause(attempt, 'frostella.js', indicator);
      }
    }
    await Promise.all([wasm, menuPack]);
    rest.bytes = restFile.bytes;
    const restPack = download(restFile, (bytes) => {
      rest.loaded = bytes;
      if (rest.waiting) indicator.progress(bytes, rest.bytes);
    }, restStatus, true);
    const bytes = await restPack;
    await running;
    await mountPack(bytes, true);
    Module.frostellaResourcesPending = false;
    if (rest.waiting) indicator.hide();
  }

  // The service worker keeps the build for offline play and for updates; the downloads do not
  // wait for it (there is none over plain HTTP away from this machine, which is no secure
  // context).
  let registered = Promise.resolve(null);
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (event.data && event.data.type === 'frostella-cache-failed') console.warn('Frostella: the offline copy was not kept: ' + event.data.reason);
    });
    registered = navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('Frostella: no offline copy: ' + error);
      return null;
    });
  }

  // The script tag asks for frostella.js once more: answered from the cache when the worker
  // controls the page. A first visit's worker keeps only the page's small files before it
  // takes the page, which it does while the program downloads; it is waited for a moment.
  async function controlled() {
    const registration = await registered;
    if (!registration || navigator.serviceWorker.controller) return;
    await new Promise((ready) => {
      navigator.serviceWorker.addEventListener('controllerchange', ready, { once: true });
      setTimeout(ready, 3000);
    });
  }

  start().catch((error) => (error instanceof Gone ? gone() : indicator.fail(String(error.message || error))));
})();
