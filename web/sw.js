// SPDX-License-Identifier: MIT
// The service worker of the installable web app: it keeps every file of the app in one cache and
// answers from there first, so that the app works offline after the first visit. The cache's
// name holds the version and a hash of the site's files, so a rebuilt site brings a cache of its
// own. A new worker takes over at once and drops the caches it replaces, but it never reloads an
// open page: the next load is the new version's.
const CACHE = "@WINGCG_CACHE@";
// The app's files, relative to this worker; "./" is the page as the folder's address.
const FILES = [/* @WINGCG_FILES@ */];
const scope = self.registration.scope;

self.addEventListener("install", (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            // Checked with the host, so that the files are this build's; what the page has just
            // loaded comes back as "not modified", without its bytes again.
            .then((cache) =>
                cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))),
            )
            .then(() => self.skipWaiting()),
    );
});

// Another copy of the app on the same origin, under another folder, keeps its own cache: only
// the caches that hold this scope's files are replaced.
async function holdsThisScope(name) {
    const requests = await (await caches.open(name)).keys();
    return requests.some((request) => request.url.startsWith(scope));
}

self.addEventListener("activate", (event) => {
    event.waitUntil(
        (async () => {
            for (const name of await caches.keys()) {
                if (name !== CACHE && name.startsWith("wingcg-") && (await holdsThisScope(name))) {
                    await caches.delete(name);
                }
            }
            await self.clients.claim();
        })(),
    );
});

self.addEventListener("fetch", (event) => {
    const request = event.request;
    // Anything outside the app's folder, or not a plain read, goes to the network untouched.
    if (request.method !== "GET" || !request.url.startsWith(scope)) {
        return;
    }
    const url = new URL(request.url);
    url.search = "";
    url.hash = "";
    // The folder's address and index.html are the same page.
    const key = url.href === scope || url.href === scope + "index.html" ? scope : url.href;
    event.respondWith(caches.match(key, { cacheName: CACHE }).then((hit) => hit || fetch(request)));
});
