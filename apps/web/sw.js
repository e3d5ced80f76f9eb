// The page's service worker: keeps every file of one build in a cache of its own, so that the game
// starts without a network once it has been opened. The build writes BUILD (a digest of its files)
// and FILES; a new build is a new worker, which fetches its files while the old one still serves,
// takes over when ready, and drops the caches of older builds. Answers come from the cache first
// (the query is ignored: ?preserve and the like open the same page); anything else from the network.
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'toybelt-' + BUILD;

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        // no-cache: the server is asked again (it answers 304 for what the browser already holds).
        await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys())
            if (name.startsWith('toybelt-') && name !== CACHE) await caches.delete(name);
    })());
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith((async () => {
        const cache = await caches.open(CACHE);
        return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
    })());
});
