// Before the program starts: the persistent folder is mounted from IndexedDB
// and filled with what the browser keeps (for the player's own game,
// Module.reelsideOwnSave, once this tab holds the game's lock), the page's
// fonts are loaded, and
// the files the page lists in Module.reelsideFiles ([address, path] pairs,
// addresses relative to the page) are fetched into the file system. A file
// that cannot be fetched stops the start with Module.reelsideFailed(line).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var fail = function (line) {
    if (Module['reelsideFailed']) Module['reelsideFailed'](line);
    else console.error(line);
  };
  FS.mkdir('/persistent');
  Module['reelsidePersistent'] = false;
  addRunDependency('reelside-storage');
  // What the page last held when it was left or hidden, kept in local
  // storage (see flushNow in web_library.js), is newer than IndexedDB's copy:
  // it is laid over it, and goes into IndexedDB with the game's first save.
  var takeJournal = function () {
    var key = 'reelside-journal:/persistent', journal = null;
    try { journal = JSON.parse(localStorage.getItem(key) || 'null'); } catch (e) {}
    if (!journal || !journal.files) return;
    Object.keys(journal.files).forEach(function (name) {
      if (name.indexOf('/') >= 0 || name === '.' || name === '..') return;
      var text = atob(journal.files[name]), bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      FS.writeFile('/persistent/' + name, bytes);
    });
    FS.syncfs(false, function (err) {
      if (!err) try { localStorage.removeItem(key); } catch (e) {}
    });
  };
  var refused = function (why) {
    console.warn('Reelside: no persistent storage: ' + why);
    if (Module['reelsideOwnSave'] && Module['reelsideSaveFailed']) Module['reelsideSaveFailed'](true);
    removeRunDependency('reelside-storage');
  };
  var loadStorage = function () {
    // A browser without IndexedDB at all would stop the program at the mount.
    var idb = null;
    try { idb = window.indexedDB; } catch (e) {}
    if (!idb) return refused('the browser offers no IndexedDB');
    try {
      FS.mount(IDBFS, {}, '/persistent');
      FS.syncfs(true, function (err) {
        // Without IndexedDB (a private window) the folder lasts for the visit.
        if (err) return refused(err);
        Module['reelsidePersistent'] = true;
        if (Module['reelsideOwnSave']) takeJournal();
        removeRunDependency('reelside-storage');
      });
    } catch (e) {
      refused(e);
    }
  };
  // One tab plays the player's own game: it holds the lock, and its storage
  // is read only once it does. A later tab waits with
  // Module.reelsideOtherTab('waiting', playHere); playHere() asks the
  // playing tab to stop (it settles, saves and lets the lock go, then shows
  // Module.reelsideOtherTab('stopped', playHere)), and this tab starts.
  var locks = navigator.locks, channel = window.BroadcastChannel ? new BroadcastChannel('reelside-tabs') : null;
  if (!Module['reelsideOwnSave'] || !locks || !locks.request) {
    Module['reelsideHolding'] = !!Module['reelsideOwnSave'];
    loadStorage();
  } else {
    var name = 'reelside-game';
    var hold = function () {
      return new Promise(function (release) {
        Module['reelsideHolding'] = true;
        if (channel) channel.onmessage = function (e) {
          if (e.data !== 'take') return;
          channel.onmessage = null;
          if (Module['_reelside_web_leave']) Module['_reelside_web_leave'](1);
          if (Module['reelsideFlushNow']) Module['reelsideFlushNow']();
          Module['reelsideHolding'] = false;
          var started = Date.now();
          var wait = function () {
            if (Module['reelsideSyncing'] && Module['reelsideSyncing']() && Date.now() - started < 5000)
              return setTimeout(wait, 20);
            release();
            if (Module['reelsideOtherTab']) Module['reelsideOtherTab']('stopped', playHere);
          };
          wait();
        };
        loadStorage();
      });
    };
    var playHere = function () {
      if (channel) channel.postMessage('take');
      locks.request(name, function () {
        // A page that played already starts afresh with what was saved.
        if (Module['calledRun']) { location.reload(); return new Promise(function () {}); }
        if (Module['reelsideOtherTab']) Module['reelsideOtherTab']('playing', playHere);
        return hold();
      });
    };
    locks.request(name, {ifAvailable: true}, function (lock) {
      if (lock) return hold();
      if (Module['reelsideOtherTab']) Module['reelsideOtherTab']('waiting', playHere);
      else playHere();
    });
  }
  if (document.fonts && document.fonts.load) {
    addRunDependency('reelside-fonts');
    Promise.all([document.fonts.load('20px ReelsideSans'), document.fonts.load('bold 20px ReelsideSans')])
      .catch(function (e) { console.warn('reelside: fonts: ' + e); })
      .then(function () { removeRunDependency('reelside-fonts'); });
  }
  (Module['reelsideFiles'] || []).forEach(function (f) {
    var url = f[0], path = f[1];
    var dep = 'reelside-file ' + path;
    addRunDependency(dep);
    fetch(url, {cache: 'no-cache'})
      .then(function (r) {
        if (!r.ok) throw new Error(url + ': ' + r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      })
      .then(function (b) {
        var dir = path.substring(0, path.lastIndexOf('/'));
        if (dir) FS.mkdirTree(dir);
        FS.writeFile(path, new Uint8Array(b));
        removeRunDependency(dep);
      })
      .catch(function (e) {
        fail('cannot fetch ' + (e && e.message && e.message.indexOf(url) === 0 ? e.message : url + ': ' + e));
      });
  });
});
