// The page's service worker: keeps every file of one build in a cache named after that build,
// so the game starts without the network after one visit, and never mixes the files of two
// builds. scripts/web_app.py fills in the build's name and its files.
'use strict';
const build = '@BUILD@';
const files = @FILES@;
const cacheName = 'lumivesk-' + build;

// A new build's files are all fetched (past the browser's HTTP cache) before it may take over.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(files.map((file) => new Request(file, { cache: 'reload' })));
    // The first build a browser sees controls its pages at once; a later one waits until no
    // page runs the old build, or until the page asks for it (the player's reload).
    // Every page of the game counts, also those the old build controls: without
    // includeUncontrolled only this new worker's own pages (none yet) would be listed.
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (pages.length === 0 || !(await caches.keys()).some((k) => k.startsWith('lumivesk-') && k !== cacheName)) {
      await self.skipWaiting();
    }
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'lumivesk-update') event.waitUntil(self.skipWaiting());
});

// In charge: the caches of older builds go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('lumivesk-') && key !== cacheName) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// The page's own files come from this build's cache (the address's query is the page's
// options, not another file); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const hit = await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
