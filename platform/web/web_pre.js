// Before the program starts: the persistent folder is mounted from IndexedDB
// and filled with what the browser keeps, the page's fonts are loaded, and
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
  try {
    FS.mount(IDBFS, {}, '/persistent');
    addRunDependency('reelside-storage');
    FS.syncfs(true, function (err) {
      // Without IndexedDB (a private window) the folder lasts for the visit.
      if (err) console.warn('reelside: no persistent storage: ' + err);
      else Module['reelsidePersistent'] = true;
      removeRunDependency('reelside-storage');
    });
  } catch (e) {
    console.warn('reelside: no persistent storage: ' + e);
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
