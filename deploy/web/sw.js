// Pollora's service worker. The app's own files (page, code, data, fonts, icons) come from a
// cache kept per build, so the app starts at once and with no network at all; the result lists
// never come from here: they always go to the network, and the app keeps its own copies.
//
// A new build is a new worker (this file names the build). It fills its own cache while the old
// build runs and takes over when no page of the old build is open, at the next start; only then
// is the old cache dropped, so a running page never loses a file it may still load.
const BUILD = '@BUILD@';
const CACHE = 'pollora-shell-' + BUILD;
// Relative to this script; './' is the page.
const SHELL = @SHELL@;

const page = new URL('./', self.location.href).href;
const shell = new Set(SHELL.map((path) => new URL(path, self.location.href).href));

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then(async (cache) => {
      await cache.addAll(SHELL);
      // A page from another build (a folder caught half copied) is not kept as this build's:
      // the install fails and the browser tries again at a later start.
      const html = await (await cache.match(page, {ignoreVary: true})).text();
      if (!html.includes('content="' + BUILD + '"')) {
        await caches.delete(CACHE);
        throw new Error('the page is not build ' + BUILD);
      }
    }),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith('pollora-shell-') && name !== CACHE)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The cached copy of a request for the app's own files, or null for anything else.
function shellKey(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  url.hash = '';
  // The page is the page whatever its query (the driver's script, a result base).
  if (request.mode === 'navigate') {
    url.search = '';
    const href = url.href;
    return href === page || href === page + 'index.html' ? page : null;
  }
  return shell.has(url.href) ? url.href : null;
}

self.addEventListener('fetch', (event) => {
  const key = shellKey(event.request);
  if (key === null) return;  // the network, as if there were no worker
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(key, {ignoreVary: true}))
      .then((cached) => cached || fetch(event.request)),
  );
});
