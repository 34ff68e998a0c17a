// Runs before main(): the persistent folder from IndexedDB, its copy-back, and the screen wake lock.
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
