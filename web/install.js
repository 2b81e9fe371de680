// SPDX-License-Identifier: MIT
// Registers the service worker that keeps the app for use offline. It sits beside the page, so
// its scope is the site's folder, wherever the site is put. Where the app cannot be kept (a
// browser without service workers, or a first install that fails, as when a file is missing on
// the host), the line above the page says that it will not work offline; the page itself works
// as before, online, and the next visit tries again. It is registered once the page has loaded,
// so that installing, which fetches the app's other files (the pictures for other screens, the
// icons), leaves the network and the processor to the page until then.
(() => {
    const notKept = () => {
        document.getElementById("offlineNotice").hidden = false;
    };
    if (!("serviceWorker" in navigator)) {
        notKept();
        return;
    }
    const register = () => navigator.serviceWorker.register("sw.js").then((registration) => {
        if (registration.active !== null) {
            return; // kept already: a failed update leaves the version in use
        }
        const worker = registration.installing ?? registration.waiting;
        if (worker === null) {
            notKept(); // its install has failed already
            return;
        }
        // A worker that leaves "installing" for "redundant" has failed; one that got further was
        // installed, and is replaced by a newer one in its time.
        const watch = () => {
            if (worker.state === "redundant") {
                notKept();
            }
            if (worker.state !== "installing") {
                worker.removeEventListener("statechange", watch);
            }
        };
        worker.addEventListener("statechange", watch);
        watch();
    }, notKept);
    if (document.readyState === "complete") {
        register();
    } else {
        window.addEventListener("load", register, { once: true });
    }
})();
