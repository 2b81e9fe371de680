// SPDX-License-Identifier: MIT
// Registers the service worker that keeps the app for use offline. It sits beside the page, so
// its scope is the site's folder, wherever the site is put. A page that cannot have one (opened
// from disk, or a browser without them) works as before, online.
if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch(() => {});
}
