// SPDX-License-Identifier: MIT
// Scales the window's page down to a narrow screen, keeping its proportions; runs before the
// first paint and again whenever the screen turns or the window changes size.
(() => {
    const form = document.getElementById("Form1");
    const frame = document.getElementById("frame");
    function fit() {
        const scale = Math.min(1, document.documentElement.clientWidth / form.offsetWidth);
        form.style.transform = scale < 1 ? `scale(${scale})` : "";
        form.style.marginLeft = scale < 1 ? "0" : "";
        frame.style.height = `${form.offsetHeight * scale}px`;
    }
    fit();
    addEventListener("resize", fit);
})();
