// Pollora's service worker. The app's own files (page, code, data, fonts, icons) come from a
// cache kept per build, so the app starts at once and with no network at all; the result lists
// never come from here: they always go to the network, and the app keeps its own copies.
//
// A new build is a new worker (this file names the build). It fills its own cache while the old
// build runs and takes over when no page of the old build is open, at the next start; only then
// is the old cache dropped, so a running page never loses a file it may still load.
//
// Every file is checked against the build's content hashes: when it is taken into the cache and
// each time it is served from there. A copy that is not the build's is never kept, and a damaged
// one in the cache is fetched again and replaced before the page gets it.
const BUILD = '@BUILD@';
const CACHE = 'pollora-shell-' + BUILD;
// Relative to this script; './' is the page.
const SHELL = @SHELL@;
// SHA-256 of each file the worker may keep, as the site holds them.
const HASHES = @HASHES@;
// The data packages a page takes by its scale and language: kept once a page fetched them.
const OPTIONAL = @OPTIONAL@;

const page = new URL('./', self.location.href).href;
const href = (path) => new URL(path, self.location.href).href;
const shell = new Set(SHELL.map(href));
const optional = new Set(OPTIONAL.map(href));
const expected = new Map([...SHELL, ...OPTIONAL].map((path) => [href(path), HASHES[path]]));
const fileName = (url) => new URL(url).pathname.split('/').pop();

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Whether `response` holds the build's own bytes of `key`.
async function intact(key, response) {
  return !!response && response.ok && (await sha256(response)) === expected.get(key);
}

// The build's copy of `key` from the network, kept in `cache`: through the browser's HTTP cache
// first, past it when that copy is not the build's. Null when the network has no such copy (a
// page of another build, a file cut short).
async function fetchIntact(cache, key, modes = ['no-cache', 'reload']) {
  for (const mode of modes) {
    const response = await fetch(key, {cache: mode});
    if (await intact(key, response)) {
      await cache.put(key, response.clone());
      return response;
    }
  }
  return null;
}

// The packages that an older build's pages used, in this build: a phone that has them keeps
// starting with no network after an update.
async function usedBefore() {
  const names = new Set();
  for (const name of await caches.keys()) {
    if (!name.startsWith('pollora-shell-') || name === CACHE) continue;
    for (const request of await (await caches.open(name)).keys()) names.add(fileName(request.url));
  }
  const fonts = (key) => /^res-fonts-/.test(fileName(key));
  // A build from before the fonts came by language kept them in its base package: a phone
  // updated from it gets every language's fonts, or its next start with no network has none.
  const hadFonts = [...names].some((name) => /^res-fonts-/.test(name));
  const older = names.size > 0;
  return [...optional].filter(
    (key) => names.has(fileName(key)) || (older && !hadFonts && fonts(key)),
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then(async (cache) => {
      try {
        const keys = [...shell, ...(await usedBefore())];
        const got = await Promise.all(keys.map((key) => fetchIntact(cache, key)));
        const missing = keys.filter((key, i) => !got[i]);
        // A folder caught half copied, or a page of another build, is not kept as this build's:
        // the install fails and the browser tries again at a later start.
        if (missing.length) throw new Error(missing.join(', ') + ' not as build ' + BUILD + ' has it');
      } catch (e) {
        await caches.delete(CACHE);
        throw e;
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
          .map(async (href) => {
            if (!(await intact(href, await cache.match(href)))) await fetchIntact(cache, href, ['default', 'reload']);
          }),
      );
    })(),
  );
});

// The cached copy of a request for the app's own files, or null for anything else.
function shellKey(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  url.hash = '';
  // The page is the page whatever its query (the driver's script).
  if (request.mode === 'navigate') {
    url.search = '';
    const href = url.href;
    return href === page || href === page + 'index.html' ? page : null;
  }
  return expected.has(url.href) ? url.href : null;
}

async function answer(request, key) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(key, {ignoreVary: true});
  if (await intact(key, cached)) return cached;
  // Missing or damaged: the build's copy again, kept for the next start. Failing that, the
  // network as if there were no worker.
  const fresh = await fetchIntact(cache, key).catch(() => null);
  return fresh || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const key = shellKey(event.request);
  if (key === null) return;  // the network, as if there were no worker
  event.respondWith(answer(event.request, key));
});
