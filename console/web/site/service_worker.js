// Keeps the site's files so that the page starts with no network. A new
// build is a new version (the build writes its name below): it fetches the
// new files beside the old ones and takes over only once no page of the old
// version is open, so a running page never gets a file of another build.
const VERSION = '@TWF_SITE_VERSION@';
const FILES = [@TWF_SITE_FILES@];
const CACHE = 'tarnwickfell-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
      cache.addAll(FILES.map((file) => new Request(file, {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('tarnwickfell-') && name !== CACHE)
                                       .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The kept files first (the page itself whatever its address asks);
// anything else, such as a recording named by ?replay=, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
      .then((kept) => kept || fetch(request)));
});
