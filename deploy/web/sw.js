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
// The data packages a page takes by its scale and language: kept once a page fetched them.
const OPTIONAL = @OPTIONAL@;

const page = new URL('./', self.location.href).href;
const shell = new Set(SHELL.map((path) => new URL(path, self.location.href).href));
const optional = new Set(OPTIONAL.map((path) => new URL(path, self.location.href).href));
const fileName = (href) => new URL(href).pathname.split('/').pop();

// The packages that an older build's pages used, in this build: a phone that has them keeps
// starting with no network after an update.
async function usedBefore() {
  const names = new Set();
  for (const name of await caches.keys()) {
    if (!name.startsWith('pollora-shell-') || name === CACHE) continue;
    for (const request of await (await caches.open(name)).keys()) names.add(fileName(request.url));
  }
  return [...optional].filter((href) => names.has(fileName(href)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then(async (cache) => {
      await cache.addAll(SHELL);
      await cache.addAll(await usedBefore());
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

// What a page fetched before this worker ran (its first visit); from the HTTP cache. Only into
// this build's cache while it is there: a newer build's worker may have dropped it.
self.addEventListener('message', (event) => {
  const wanted = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  event.waitUntil(
    (async () => {
      if (!(await caches.has(CACHE))) return;
      const cache = await caches.open(CACHE);
      await Promise.all(
        wanted
          .filter((href) => optional.has(href) || shell.has(href))
          .map((href) => cache.match(href).then((hit) => hit || cache.add(href))),
      );
    })(),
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
  return shell.has(url.href) || optional.has(url.href) ? url.href : null;
}

self.addEventListener('fetch', (event) => {
  const key = shellKey(event.request);
  if (key === null) return;  // the network, as if there were no worker
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) =>
        cache.match(key, {ignoreVary: true}).then((cached) => {
          if (cached || !optional.has(key)) return cached || fetch(event.request);
          return fetch(event.request).then((response) => {
            if (response.ok) cache.put(key, response.clone());
            return response;
          });
        }),
      ),
  );
});
