// Runs in the page before the program starts (linked with --pre-js).
//
// - The documents folder (/documents) is IndexedDB through IDBFS: it is loaded before the
//   program starts, so start-up reads what an earlier visit stored, and saved back after every
//   completed write under it (a rename, a removal, a file closed after writing), so that a
//   closed tab loses nothing that was saved. Staged writes (temporary file, then rename) are
//   saved once the rename is done.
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

  // One save at a time; writes meanwhile ask for one more after it. The save starts once the
  // frame that wrote is over, so that a staged write (file, then rename) is saved whole. A
  // save that met a file going away under it (a temporary renamed meanwhile) is tried again.
  let saving = false;
  let wanted = false;
  let failures = 0;
  function saveDocuments() {
    wanted = true;
    if (!saving) setTimeout(startSave, 0);
  }
  function startSave() {
    if (saving || !wanted) return;
    saving = true;
    wanted = false;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) {
        failures += 1;
        wanted = true;
        if (failures >= 3) console.warn('frostella: the documents could not be stored: ' + error);
      } else {
        failures = 0;
      }
      if (wanted && failures < 3) {
        setTimeout(startSave, failures ? 50 : 0);
      } else {
        failures = 0;
        if (Module.onDocumentsStored) Module.onDocumentsStored();
      }
    });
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

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function loadDocuments() {
    FS.mkdir(documents);
    FS.mount(IDBFS, {}, documents);
    addRunDependency('frostella-documents');
    FS.syncfs(true, (error) => {
      if (error) console.warn('frostella: the stored documents could not be loaded: ' + error);
      watchDocuments();
      removeRunDependency('frostella-documents');
    });
  });

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && typeof FS !== 'undefined' && FS.syncfs) saveDocuments();
  });

  // Resumed only once the browser counts the event as the person's own (a touch's end, a
  // click, a key): a resume asked earlier is refused with a warning in the console.
  function resumeAudio() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context || context.state !== 'suspended') return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    context.resume();
  }
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, resumeAudio, {capture: true, passive: true});
  }
})();
