// Runs before main(): the persistent folder from IndexedDB, its copy-back, the screen wake lock, and
// the phone manners: full screen on the first tap, vibrations, the browser's install offer.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/persist');
  Module.cubetrioPersistent = true;
  try {
    FS.mount(IDBFS, {}, '/persist');
  } catch (e) {
    Module.cubetrioPersistent = false;
    console.warn('cubetrio: no IndexedDB, progress lasts until the page closes');
    return;
  }
  // main() reads the save: hold start-up until IndexedDB has been copied in.
  addRunDependency('cubetrio-persist');
  FS.syncfs(true, function (err) {
    if (err) {
      Module.cubetrioPersistent = false;
      console.warn('cubetrio: cannot read saved progress from IndexedDB: ' + err);
    }
    removeRunDependency('cubetrio-persist');
  });
});

(function () {
  var syncing = false, again = false;
  Module.cubetrioSyncs = 0;
  // Copies the folder back; a request during a copy becomes one more copy after it.
  Module.cubetrioSyncPersist = function () {
    if (!Module.cubetrioPersistent) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      Module.cubetrioSyncs++;
      if (err) console.warn('cubetrio: cannot save progress to IndexedDB: ' + err);
      if (again) { again = false; Module.cubetrioSyncPersist(); }
    });
  };
  Module.cubetrioSyncBusy = function () { return syncing || again; };

  var wanted = false, lock = null;
  function apply() {
    if (!('wakeLock' in navigator)) return;
    if (wanted && document.visibilityState === 'visible' && !lock) {
      navigator.wakeLock.request('screen').then(function (l) {
        lock = l;
        l.addEventListener('release', function () { if (lock === l) lock = null; });
        if (!wanted) { l.release(); }
      }, function () { lock = null; });
    } else if (!wanted && lock) {
      var l = lock;
      lock = null;
      l.release();
    }
  }
  // The browser drops the lock when the page is hidden; it is asked for again on return.
  document.addEventListener('visibilitychange', apply);
  Module.cubetrioKeepAwake = function (on) { wanted = on; apply(); };
  Module.cubetrioAwake = function () { return lock !== null; };
})();

(function () {
  // A phone browser gives the whole screen on the first tap (a gesture is needed to ask); an
  // installed game already has it, and a desktop browser's window is the player's business.
  var standalone = window.matchMedia && (matchMedia('(display-mode: fullscreen)').matches ||
                                         matchMedia('(display-mode: standalone)').matches);
  var phone = window.matchMedia && matchMedia('(pointer: coarse)').matches;
  function firstTap() {
    window.removeEventListener('touchend', firstTap, true);
    var root = document.documentElement;
    if (!document.fullscreenEnabled || document.fullscreenElement || !root.requestFullscreen) return;
    try {
      var asked = root.requestFullscreen({ navigationUI: 'hide' });
      if (asked && asked.catch) asked.catch(function () { /* refused: the game plays in the tab */ });
    } catch (e) { /* not allowed here */ }
  }
  if (phone && !standalone) window.addEventListener('touchend', firstTap, true);

  Module.cubetrioVibrate = function (ms) {
    if (typeof navigator.vibrate !== 'function') return;
    try { navigator.vibrate(ms); } catch (e) { /* a browser may refuse before the first tap */ }
  };

  // The browser's install offer is held back for the game's own Install button.
  var offer = null;
  window.addEventListener('beforeinstallprompt', function (e) {
    e.preventDefault();
    offer = e;
  });
  window.addEventListener('appinstalled', function () { offer = null; });
  Module.cubetrioInstallOffered = function () { return offer !== null; };
  Module.cubetrioInstall = function () {
    var e = offer;
    if (!e) return;
    // An offer is good for one prompt; a declined one may come again.
    offer = null;
    try {
      e.prompt();
    } catch (err) {
      offer = e;
      return;
    }
    if (e.userChoice && e.userChoice.then) {
      e.userChoice.then(function (choice) {
        if (choice && choice.outcome !== 'accepted') console.log('cubetrio: install declined');
      }, function () {});
    }
  };
})();
