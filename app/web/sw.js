// The page's service worker: keeps every file the game needs to start in a
// cache of this version's own, so that a second visit plays without the
// network, and replaces an older version cleanly.
//
// The build (tools/web_site.py) fills in the version (a hash of the kept
// files) and their list. Files whose names carry their content's hash never
// change and are answered from the cache; the page itself and the game data
// are asked of the network first (a new version shows as soon as it is
// served) and come from the cache when the network fails. A new worker
// takes over at once, and the caches of older versions go: a page that is
// running has everything it needs in memory.
'use strict';
var VERSION = '{{version}}';
var CACHE = 'reelside-' + VERSION;
var FILES = {{files}};
var HASHED = /\.[0-9a-f]{12}\.[A-Za-z0-9]+$/;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Asked past the browser's HTTP cache, so the cache holds this version's files.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('reelside-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.substring(scope.pathname.length);
  // Every address of the page (its parameters are the page's own business) is the page.
  if (request.mode === 'navigate' || name === '') name = 'index.html';
  if (FILES.indexOf(name) < 0) return;
  var cached = function () {
    return caches.open(CACHE).then(function (cache) { return cache.match(name); });
  };
  if (HASHED.test(name)) {
    event.respondWith(cached().then(function (r) { return r || fetch(request); }));
    return;
  }
  event.respondWith(fetch(request).catch(function (e) {
    return cached().then(function (r) { if (r) return r; throw e; });
  }));
});
