// Runs in the page before the program starts (linked with --pre-js).
//
// - The documents folder (/documents) is IndexedDB through IDBFS: it is loaded before the
//   program starts, so start-up reads what an earlier visit stored, and saved back after every
//   completed write under it (a rename, a removal, a file closed after writing), so that a
//   closed tab loses nothing that was saved. Staged writes (temporary file, then rename) are
//   saved once the rename is done.
// - Storage may be missing (no IndexedDB, a store that fails or is full): the game then plays
//   with its documents in memory, and says once, in the console and in a note on the page,
//   that nothing will be kept.
// - One tab holds the documents (a Web Lock): another tab of the game waits, says the game is
//   open elsewhere and offers to take it over; the holder then saves, stops and yields. Two
//   tabs never write their own copies over each other.
// - A hidden page is silent: on visibilitychange, pagehide and freeze the sound stops at once
//   and the game's suspend runs (Module._frostella_page_hidden); no frames run until the page
//   shows again, when the sound comes back as it was.
// - The program's standard output goes to console.log, its standard error to console.warn.
// - Sound starts on the first touch, click or key (browsers keep audio suspended until one).
// The page turns its history's back step into the device back key by calling
// Module._frostella_back_key() (web/boot.js holds the history entry for it).
// The page may define `Module` (canvas, print, hooks) before loading this script.
(function frostellaPage() {
  const documents = '/documents';
  Module.canvas = Module.canvas || document.getElementById('canvas');
  Module.print = Module.print || ((text) => console.log(text));
  Module.printErr = Module.printErr || ((text) => console.warn(text));

  // A note over the page, for a parent to read: a text and the buttons it offers. A small
  // note (no buttons) sits at the bottom and closes at a touch; a large one stands alone in
  // the middle of the page, over whatever is behind it. One note at a time.
  function showNote(id, text, buttons) {
    const old = document.getElementById('frostella-note');
    if (old) old.remove();
    const note = document.createElement('div');
    note.id = 'frostella-note';
    note.dataset.kind = id;
    note.setAttribute('role', buttons ? 'alertdialog' : 'status');
    const card = document.createElement('div');
    card.style.cssText = 'box-sizing:border-box;border-radius:12px;background:#fff8fb;color:#7a3550;' +
      'box-shadow:0 4px 18px #0004;font:600 13px/1.3 system-ui,sans-serif;text-align:center;touch-action:manipulation;';
    if (buttons) {
      note.style.cssText = 'position:fixed;z-index:10;inset:0;display:flex;align-items:center;justify-content:center;' +
        'background:radial-gradient(circle at 50% 38%,#fff6fa,#ffb0c7);';
      card.style.cssText += 'max-width:min(80vw,360px);padding:20px 22px;font-size:17px;';
    } else {
      note.style.cssText = 'position:fixed;z-index:10;left:50%;transform:translateX(-50%);' +
        'bottom:max(6px,env(safe-area-inset-bottom));width:max-content;max-width:min(64vw,340px);';
      card.style.cssText += 'padding:6px 10px;opacity:0.95;';
      note.addEventListener('click', () => note.remove());
    }
    const words = document.createElement('div');
    words.textContent = text;
    card.appendChild(words);
    // (No destructuring here: emscripten's JavaScript optimizer cannot read it.)
    for (const offer of buttons || []) {
      const action = offer[1];
      const button = document.createElement('button');
      button.textContent = offer[0];
      button.style.cssText = 'margin-top:14px;padding:10px 22px;border:0;border-radius:10px;background:#e0648a;color:#fff;font:inherit;';
      button.addEventListener('click', (event) => { event.stopPropagation(); action(); });
      card.appendChild(button);
    }
    note.appendChild(card);
    // The game's canvas never takes this note's touches for its own.
    for (const type of ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'mousedown', 'mouseup']) {
      note.addEventListener(type, (event) => event.stopPropagation());
    }
    (document.body || document.documentElement).appendChild(note);
    return note;
  }
  function closeNote(id) {
    const note = document.getElementById('frostella-note');
    if (note && note.dataset.kind === id) note.remove();
  }

  // --- The documents' storage -----------------------------------------------------------

  // `kept`: the documents go to IndexedDB. Once storage fails, the game goes on in memory and
  // says so once.
  const storage = { kept: false, said: false, yielded: false };
  function keepNothing(why) {
    storage.kept = false;
    if (storage.said) return;
    storage.said = true;
    console.warn('frostella: nothing will be kept on this device (' + why + '): the game plays, its documents in memory until the page closes');
    const note = showNote('not-kept', 'This browser keeps nothing for Frostella: what is made here is forgotten when the page closes.');
    // It leaves the game's screen free after a while, or at a touch.
    setTimeout(() => note.remove(), 30000);
  }

  // emscripten's IDBFS reports a store that failed or was refused (a full quota aborts the
  // transaction) by never calling back; this reconcile, otherwise the same, reports it.
  function reconcile(src, dst, callback) {
    const create = Object.keys(src.entries).filter((key) => !dst.entries[key] ||
      src.entries[key].timestamp.getTime() !== dst.entries[key].timestamp.getTime()).sort();
    const remove = Object.keys(dst.entries).filter((key) => !src.entries[key]).sort().reverse();
    if (!create.length && !remove.length) return callback(null);
    let transaction;
    try {
      transaction = (src.type === 'remote' ? src.db : dst.db).transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (error) {
      return callback(error);
    }
    let finished = false;
    const finish = (error) => {
      if (finished) return;
      finished = true;
      if (error) {
        try { transaction.abort(); } catch (ignored) { /* already over */ }
      }
      callback(error || null);
    };
    transaction.oncomplete = () => finish(null);
    transaction.onabort = () => finish(transaction.error || new Error('the browser refused the write'));
    // A request ended by the transaction's abort fails with AbortError before the abort
    // itself says why (a full quota): that one waits for onabort.
    transaction.onerror = (event) => {
      const error = event.target && event.target.error;
      if (!error || error.name !== 'AbortError') finish(error || transaction.error || new Error('a write failed'));
    };
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    const step = (error) => { if (error) finish(error); };
    try {
      for (const path of create) {
        if (dst.type === 'local') {
          IDBFS.loadRemoteEntry(store, path, (error, entry) => (error ? finish(error) : IDBFS.storeLocalEntry(path, entry, step)));
        } else {
          IDBFS.loadLocalEntry(path, (error, entry) => (error ? finish(error) : IDBFS.storeRemoteEntry(store, path, entry, step)));
        }
      }
      for (const path of remove) {
        if (dst.type === 'local') IDBFS.removeLocalEntry(path, step);
        else IDBFS.removeRemoteEntry(store, path, step);
      }
    } catch (error) {
      finish(error);
    }
  }

  // FS.syncfs with an answer in any case: an IndexedDB that never answers is a failure too.
  function syncDocuments(populate, callback, ms) {
    let answered = false;
    const answer = (error) => {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      callback(error);
    };
    const timer = setTimeout(() => answer(new Error('IndexedDB did not answer')), ms || 10000);
    try {
      FS.syncfs(populate, answer);
    } catch (error) {
      answer(error);
    }
  }

  // One save at a time; writes meanwhile ask for one more after it. The save starts once the
  // frame that wrote is over, so that a staged write (file, then rename) is saved whole. A
  // save that met a file going away under it (a temporary renamed meanwhile) is tried again;
  // a store that keeps failing, or is full, keeps nothing, and the page says so.
  let saving = false;
  let wanted = false;
  let failures = 0;
  const afterSaves = [];
  function saveDocuments() {
    if (!storage.kept) return;
    wanted = true;
    if (!saving) setTimeout(startSave, 0);
  }
  function startSave() {
    if (saving) return;
    if (!wanted || !storage.kept) {
      // (Storage given up meanwhile: what was asked for is over.)
      wanted = false;
      return savesOver();
    }
    saving = true;
    wanted = false;
    syncDocuments(false, (error) => {
      saving = false;
      if (error) {
        failures += 1;
        wanted = true;
        const full = error && (error.name === 'QuotaExceededError' || /quota/i.test(String(error)));
        if (full || failures >= 3) {
          keepNothing(full ? 'the storage is full' : 'the documents could not be stored: ' + error);
          failures = 0;
          wanted = false;
          return savesOver();
        }
      } else {
        failures = 0;
      }
      if (wanted) {
        setTimeout(startSave, failures ? 50 : 0);
      } else {
        if (Module.onDocumentsStored) Module.onDocumentsStored();
        savesOver();
      }
    });
  }
  function savesOver() {
    if (saving || wanted) return;
    afterSaves.splice(0).forEach((then) => then());
  }
  // Calls `then` once every save asked for so far is done (or has failed).
  function whenSaved(then) {
    afterSaves.push(then);
    if (!saving && !wanted) savesOver();
    else if (!saving) setTimeout(startSave, 0);
  }
  Module.saveDocuments = saveDocuments;

  const inDocuments = (path) => typeof path === 'string' && (path === documents || path.startsWith(documents + '/'));
  function saveAfter(name, touches) {
    const original = FS[name];
    FS[name] = function () {
      const result = original.apply(this, arguments);
      if (touches(arguments)) saveDocuments();
      return result;
    };
  }
  function watchDocuments() {
    saveAfter('rename', (args) => inDocuments(args[0]) || inDocuments(args[1]));
    saveAfter('unlink', (args) => inDocuments(args[0]));
    saveAfter('rmdir', (args) => inDocuments(args[0]));
    // A file written in place (not staged) is saved when it is closed.
    saveAfter('close', (args) => args[0] && inDocuments(args[0].path) && (args[0].flags & 3) !== 0);
  }

  // IndexedDB, when the browser has one that opens: the database IDBFS uses, opened (and
  // kept) through IDBFS itself. Some browsers and web views have none, or refuse it.
  function openStore(then) {
    let idb = null;
    try {
      idb = typeof indexedDB !== 'undefined' ? indexedDB : window.indexedDB;
    } catch (error) {
      return then('IndexedDB is not allowed here: ' + error);
    }
    if (!idb) return then('this browser has no IndexedDB');
    let answered = false;
    const answer = (why) => {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      then(why);
    };
    const timer = setTimeout(() => answer('IndexedDB did not open'), 5000);
    try {
      IDBFS.getDB(documents, (error, db) => answer(db && !error ? null : 'IndexedDB could not be opened' + (error ? ': ' + error : '')));
    } catch (error) {
      answer('IndexedDB could not be opened: ' + error);
    }
  }

  // --- One tab holds the documents ------------------------------------------------------

  const lockName = 'frostella-documents';
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('frostella') : null;
  let releaseLock = null;
  const takeOverFlag = 'frostella-take-over';
  function askedToTakeOver() {
    try {
      const asked = sessionStorage.getItem(takeOverFlag) === '1';
      sessionStorage.removeItem(takeOverFlag);
      return asked;
    } catch (ignored) {
      return false;
    }
  }

  // Calls `then` once this tab holds the documents. Without the Web Locks API and a
  // BroadcastChannel to ask the holder with (an older browser, a page that is no secure
  // context) every tab holds its own.
  function holdDocuments(then) {
    if (!navigator.locks || !navigator.locks.request || !channel) return then();
    let held = false;
    const granted = () => {
      // (A request still queued when the lock was taken otherwise: given it later, it lets go.)
      if (held) return undefined;
      held = true;
      closeNote('elsewhere');
      then();
      return new Promise((release) => { releaseLock = release; });
    };
    const lost = (error) => {
      if (!held || error.name !== 'AbortError') return console.warn('frostella: the documents lock failed: ' + error);
      // Taken by a tab this one did not answer (it was frozen, or asleep): what this tab wrote
      // was saved as it was written; nothing more is.
      storage.kept = false;
      releaseLock = null;
      yieldDocuments();
    };
    const takeOver = () => {
      channel.postMessage({ type: 'take-over' });
      const note = document.getElementById('frostella-note');
      if (note && note.dataset.kind === 'elsewhere') note.querySelector('div div').textContent = 'Moving Frostella to this tab…';
      // A holder that does not answer (a frozen background tab) has the lock taken from it.
      setTimeout(() => {
        if (!held) navigator.locks.request(lockName, { steal: true }, granted).catch(lost);
      }, 3000);
    };
    navigator.locks.request(lockName, granted).catch(lost);
    // A reload may find the lock still held for a moment by the page it replaces.
    setTimeout(() => {
      if (held) return;
      if (askedToTakeOver()) return takeOver();
      showNote('elsewhere', 'Frostella is open in another tab or window.', [['Play here', takeOver]]);
    }, 1000);
  }

  // Another tab asked for the documents: the last writes are saved, the game stops, and the
  // lock goes to that tab. This page then offers to take the game back (a new start here, with
  // the documents as the other tab left them).
  function yieldDocuments() {
    if (storage.yielded) return;
    storage.yielded = true;
    pageHidden();
    whenSaved(() => {
      storage.kept = false;
      if (releaseLock) releaseLock();
      releaseLock = null;
      console.warn('frostella: the game went on in another tab; this one stopped');
      showNote('yielded', 'Frostella is now open in another tab.', [['Play here', () => {
        try { sessionStorage.setItem(takeOverFlag, '1'); } catch (ignored) { /* asked again after the reload */ }
        location.reload();
      }]]);
    });
  }
  if (channel) {
    channel.onmessage = (event) => {
      if (event.data && event.data.type === 'take-over' && releaseLock) yieldDocuments();
    };
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function loadDocuments() {
    FS.mkdir(documents);
    addRunDependency('frostella-documents');
    const ready = () => {
      watchDocuments();
      removeRunDependency('frostella-documents');
    };
    openStore((why) => {
      if (why) {
        keepNothing(why);
        return ready();
      }
      FS.mount(IDBFS, {}, documents);
      IDBFS.reconcile = reconcile;
      holdDocuments(() => syncDocuments(true, (error) => {
        // What could not be read is never written over: the visit keeps nothing.
        if (error) keepNothing('the stored documents could not be read: ' + error);
        else storage.kept = true;
        ready();
      }));
    });
  });

  // --- A hidden page is silent ----------------------------------------------------------

  const audioContext = () => Module.SDL2 && Module.SDL2.audioContext;
  let hidden = false;
  let soundWasOn = false;
  function pageHidden() {
    if (hidden) return;
    hidden = true;
    const context = audioContext();
    soundWasOn = !!context && context.state === 'running';
    if (soundWasOn) context.suspend();
    if (Module._frostella_page_hidden && typeof runtimeInitialized !== 'undefined' && runtimeInitialized) Module._frostella_page_hidden();
    if (typeof FS !== 'undefined' && FS.syncfs) saveDocuments();
  }
  function pageShown() {
    if (!hidden || storage.yielded || document.visibilityState === 'hidden') return;
    hidden = false;
    const context = audioContext();
    if (soundWasOn && context && context.state === 'suspended') context.resume();
    if (Module._frostella_page_shown && typeof runtimeInitialized !== 'undefined' && runtimeInitialized) Module._frostella_page_shown();
  }
  document.addEventListener('visibilitychange', () => (document.visibilityState === 'hidden' ? pageHidden() : pageShown()));
  window.addEventListener('pagehide', pageHidden);
  window.addEventListener('pageshow', pageShown);
  document.addEventListener('freeze', pageHidden);
  document.addEventListener('resume', pageShown);

  // Resumed only once the browser counts the event as the person's own (a touch's end, a
  // click, a key): a resume asked earlier is refused with a warning in the console.
  function resumeAudio() {
    Module.frostellaTouched = true;
    const context = audioContext();
    if (!context || context.state !== 'suspended' || hidden) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    context.resume();
  }
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, resumeAudio, {capture: true, passive: true});
  }
})();
