// Starts the game in the page: shows the loading indicator, lets the service worker keep the
// build for offline play, then loads frostella.js with its Module object. The game reads its
// options from the page's address itself (?edition=..&debug=1&server=..).
//
// A first visit waits for the worker to fill its cache (that download is the game's download:
// the game's files then come from the cache, never twice over the network). Where there is
// no worker (a page opened over plain HTTP from another device is no secure context), or it
// fails, the game loads straight from the network.
(() => {
  'use strict';

  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const text = loading.querySelector('.text');
  const canvas = document.getElementById('canvas');

  function progress(loaded, total) {
    if (total > 0) {
      fill.style.width = Math.min(100, (100 * loaded) / total).toFixed(1) + '%';
      text.textContent = 'Loading… ' + Math.floor(loaded / 1048576) + ' / ' + Math.ceil(total / 1048576) + ' MB';
    }
  }

  function fail(why) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    text.textContent = 'Frostella could not start: ' + why;
  }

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

  function startGame() {
    window.Module = {
      canvas,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      setStatus: (status) => {
        const numbers = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status || '');
        if (numbers) progress(Number(numbers[1]), Number(numbers[2]));
      },
      onRuntimeInitialized: () => {
        // The first frame is drawn on the next animation frame; the indicator goes after it.
        requestAnimationFrame(() => requestAnimationFrame(() => {
          window.frostellaFirstFrameAt = performance.now();
          loading.classList.add('done');
        }));
      },
      onAbort: (what) => fail(String(what)),
    };
    canvas.addEventListener('webglcontextlost', (event) => {
      event.preventDefault();
      fail('the graphics were lost; reload the page');
    });
    const script = document.createElement('script');
    script.src = 'frostella.js';
    script.onerror = () => fail('frostella.js did not load');
    document.body.appendChild(script);
  }

  async function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (event.data && event.data.type === 'frostella-progress') progress(event.data.loaded, event.data.total);
      if (event.data && event.data.type === 'frostella-cache-failed') console.warn('Frostella: the offline copy was not kept: ' + event.data.reason);
    });
    const registration = await navigator.serviceWorker.register('sw.js');
    if (navigator.serviceWorker.controller) return;
    // A first visit: the worker downloads the build; the game starts once it answers.
    await new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
      // An active worker that does not control this page (a forced reload) leaves it be.
      const worker = registration.installing || registration.waiting;
      if (!worker) return resolve();
      worker.addEventListener('statechange', () => {
        if (worker.state === 'redundant') resolve();
      });
    });
  }

  keepForOffline()
    .catch((error) => console.warn('Frostella: no offline copy: ' + error))
    .then(startGame);
})();
