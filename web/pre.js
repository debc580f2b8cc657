// Runs inside the module before main(): the save directory on IndexedDB, and the hooks the C++
// side calls (Module.breachline*). The page (page.js) sets Module.breachlinePage beforehand.
(function () {
  var SAVE_DIR = '/save';
  var page = Module['breachlinePage'] || {};
  var flushing = false;
  var again = false;
  var lastSyncStart = 0;
  var lastStamp = 0;
  var persistent = true;
  var persistAsked = false;

  // The first save asks the browser to keep the storage when space runs short (it may evict
  // the save otherwise). A refusal changes nothing else: the save goes on being written.
  function askToPersist() {
    if (persistAsked) return;
    persistAsked = true;
    var storage = navigator.storage;
    if (!storage || !storage.persist) {
      Module['breachlineStoragePersisted'] = 'unavailable';
      return;
    }
    Module['breachlineStoragePersisted'] = 'asked';
    storage.persisted().then(function (already) {
      return already || storage.persist();
    }).then(function (granted) {
      Module['breachlineStoragePersisted'] = granted ? 'granted' : 'refused';
    }, function () {
      Module['breachlineStoragePersisted'] = 'refused';
    });
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('breachline-save');
    // The stored save is read in before the game opens it.
    FS.syncfs(true, function (error) {
      if (error) {
        persistent = false;
        console.warn('Breachline: the stored save could not be read (' + error + '); playing without keeping progress');
        if (page.notice) page.notice('Progress cannot be kept in this browser (storage is blocked).');
      }
      removeRunDependency('breachline-save');
    });
  });

  // IndexedDB gets the files whose time changed since the last copy; two writes within one
  // millisecond would keep the same time, so each changed file gets a time of its own.
  function stampChanged() {
    FS.readdir(SAVE_DIR).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = SAVE_DIR + '/' + name;
      var stat = FS.stat(path);
      if (!FS.isFile(stat.mode) || stat.mtime.getTime() < lastSyncStart) return;
      var stamp = Math.max(Date.now(), lastStamp + 1);
      lastStamp = stamp;
      FS.utime(path, stamp, stamp);
    });
  }

  Module['breachlineFlushSave'] = function () {
    if (!persistent) return;
    askToPersist();
    if (flushing) {
      again = true;
      return;
    }
    flushing = true;
    stampChanged();
    lastSyncStart = Date.now();
    FS.syncfs(false, function (error) {
      flushing = false;
      if (error) console.warn('Breachline: the save could not be written to the browser storage (' + error + ')');
      Module['breachlineSaveWrites'] = (Module['breachlineSaveWrites'] || 0) + 1;
      if (again) {
        again = false;
        Module['breachlineFlushSave']();
      }
    });
  };
  // True once every flush asked for has reached IndexedDB.
  Module['breachlineSaveSettled'] = function () {
    return !flushing && !again;
  };

  Module['breachlineFatal'] = function (message) {
    console.error('Breachline: ' + message);
    if (page.fatal) page.fatal(message);
  };
  Module['breachlineLeave'] = function () {
    if (page.leave) page.leave();
  };
  Module['breachlineFullscreenSpot'] = function (shown, x, y, size) {
    if (page.fullscreenSpot) page.fullscreenSpot(shown ? { x: x, y: y, size: size } : null);
  };
  Module['breachlineMenuUp'] = function () {
    Module['breachlineMenuAt'] = performance.now();
    if (page.ready) page.ready();
  };
})();
