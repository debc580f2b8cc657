// The offline copy of the game: every file of one build, kept in a cache named after the build's
// version and answered from there, so the game starts without a network after the first visit.
// The build writes in its version (a hash of every file listed) and the file list
// (web/package_site.py). A new build is a new service worker: it fills its own cache beside the
// old one and waits; the page tells the player a new version is ready, and on their word (or
// once every tab of the old one is closed) it takes over and removes the old caches.
'use strict';
var VERSION = '@BREACHLINE_VERSION@';
var FILES = @BREACHLINE_FILES@;
var CACHE = 'breachline-' + VERSION;
var PREFIX = 'breachline-';

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Fresh from the server (not the browser's HTTP cache): the list is what this build serves.
    return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: 'no-cache' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'breachline-update') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself, whatever its query (?seed=...), is the cached copy of the folder's root.
  var root = new URL('./', self.location).href;
  var key = url.href.split('?')[0];
  if (key === root + 'index.html') key = root;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
