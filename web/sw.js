// SPDX-License-Identifier: MIT
// The service worker of the installable web app: it keeps every file of the app in a cache and
// answers from there first, so that the app works offline after the first visit. It knows each
// file's hash from the build, and installs only when every file the host sends is the one it was
// built with: from a host caught halfway through an update, or serving some files stale, the
// install fails, the version in use keeps its cache, and the next update check tries again. A new
// worker takes over at once and drops the caches it replaces, but it never reloads an open page:
// the next load is the new version's.
//
// The build's name holds the version and a hash of the site's files. Each copy of the app on an
// origin, one per folder, keeps a cache of its own, named after the build and the folder.
const BUILD = "@WINGCG_BUILD@";
// The app's files, relative to this worker ("./" is the page as the folder's address), each with
// the hash of its contents as a subresource integrity value.
const FILES = [/* @WINGCG_FILES@ */];
const scope = self.registration.scope;
const CACHE = `${BUILD} ${scope}`;

async function install() {
    // Checked with the host, so that the files are this build's; what the page has just loaded
    // comes back as "not modified", without its bytes again. A file of other bytes fails its
    // integrity check, one missing fails as not found.
    const fetched = await Promise.all(
        FILES.map(async ([file, integrity]) => {
            const request = new Request(file, { cache: "no-cache", integrity });
            const response = await fetch(request);
            if (!response.ok) {
                throw new Error(`${file}: ${response.status} ${response.statusText}`);
            }
            return [request, response];
        }),
    );
    // The cache is opened once every file is here, so a failed install leaves none behind.
    try {
        const cache = await caches.open(CACHE);
        await Promise.all(fetched.map(([request, response]) => cache.put(request, response)));
    } catch (error) {
        await caches.delete(CACHE);
        throw error;
    }
    await self.skipWaiting();
}

self.addEventListener("install", (event) => {
    event.waitUntil(install());
});

// Whether an address is one of this copy's files: in its folder itself, not below it, where
// another copy may live.
function ofThisCopy(url) {
    return url.startsWith(scope) && !url.slice(scope.length).includes("/");
}

// The versions before each copy had a cache of its own kept every copy's files in one, named
// after the build alone: this copy takes its own files out of it, and the last copy drops it.
async function leaveSharedCache(name) {
    const cache = await caches.open(name);
    const requests = await cache.keys();
    const mine = requests.filter((request) => ofThisCopy(request.url));
    await Promise.all(mine.map((request) => cache.delete(request)));
    if (mine.length === requests.length) {
        await caches.delete(name);
    }
}

self.addEventListener("activate", (event) => {
    event.waitUntil(
        (async () => {
            for (const name of await caches.keys()) {
                if (name === CACHE || !name.startsWith("wingcg-")) {
                    continue;
                }
                if (name.endsWith(` ${scope}`)) {
                    await caches.delete(name); // this copy's, of another build
                } else if (!name.includes(" ")) {
                    await leaveSharedCache(name);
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
