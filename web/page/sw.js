// The page's service worker: the page's files kept in a cache at install,
// and answered from it first, so that the page works offline after one
// visit and installs as an app. A new build names a new cache (the version
// below, written by the build), and the old one is dropped on activation.
const cacheName = 'teku-@TEKU_WEB_VERSION@';
const files = ['./', 'index.html', 'style.css', 'app.js', 'teku-worker.js', 'teku.js', 'words.js',
  'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('teku-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
