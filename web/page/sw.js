// The folder form's service worker: the page's files kept for use offline. The cache's name
// carries the program's version and a digest of the files (both filled in when the page is
// assembled), so that a new build replaces the old files whole and nothing mixes the two.
const CACHE = '%CACHE%';
const PREFIX = '%PREFIX%';
const FILES = %FILES%;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
                    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE)
                                                   .map((n) => caches.delete(n))))
                    .then(() => self.clients.claim()));
});

// The page's own files from the cache, anything else (nothing, as the page asks for no more)
// from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
                      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
                      .then((hit) => hit ?? fetch(event.request)));
});
