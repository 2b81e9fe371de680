# SPDX-License-Identifier: MIT
"""The installable web app in headless Chromium, served from 127.0.0.1 under a sub-path with
nothing at the root: its manifest parses cleanly and Chromium finds the app installable (and,
as a control, not installable without the manifest link); its service worker takes control; the
app works with the host gone and the network off; a rebuilt site takes over on the next load,
with a cache of its own and the old one gone, without reloading the open page, but not from a
host whose files are not all of one build; two copies on one origin keep apart; a first visit
whose install fails says so and leaves nothing behind; and the page passes every check of the
single page (layout, picture, texts, results, box) as served. No run may write to the console or
break the Content-Security-Policy.

Usage: /usr/bin/python3 test_site.py ENGINE SITE_DIR CORE.wasm [TEST_NAME...]
ENGINE is chromium, firefox or webkit (tests/web/engines.py); a case that needs what the
engine's automation cannot do skips itself there, and where an engine cannot emulate the network
as gone, the host stopped stands for it.
Exits with 77 (skipped) when the engine, its driver or Selenium is not installed.
"""

import base64
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import storedlayout  # noqa: E402
import test_page  # noqa: E402  (exits with 77 when Selenium is missing)
from site_server import SiteServer  # noqa: E402
import engines  # noqa: E402
from engines import Unsupported  # noqa: E402
from test_page import FIELDS, PATIENCE, ROOT, SKIP  # noqa: E402
from waiting import wait_for  # noqa: E402

SITE = None
WASM = None
BUILD_NAME = re.compile(r'const BUILD = "(wingcg-([0-9A-Za-z.+~-]+)-[0-9a-f]{16})";')


def manifest_of(site):
    return json.loads((pathlib.Path(site) / "manifest.webmanifest").read_text(encoding="utf-8"))


def kept_files(site):
    """The names of the files the worker keeps: all but the page (kept under the folder's
    address), the worker itself and the screenshots, which only an install dialog shows."""
    shots = {shot["src"] for shot in manifest_of(site)["screenshots"]}
    return sorted(p.name for p in pathlib.Path(site).iterdir()
                  if p.name not in ("index.html", "sw.js") and p.name not in shots)


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def rebuilt_site(test, title, mark=b""):
    """The site built again from a layout with another window title; a mark, when given, goes
    into the WebAssembly core as a custom section, which changes the module and not what it
    computes. The folder is removed after the test."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="wingcg-rebuilt-"))
    test.addCleanup(shutil.rmtree, folder)
    layout = (ROOT / "ui" / "Unit1.ui").read_text(encoding="utf-8")
    pattern = re.compile(r'(<property name="windowTitle"><string[^>]*>)[^<]*')
    (folder / "Unit1.ui").write_text(pattern.sub(rf"\g<1>{title}", layout, count=1),
                                     encoding="utf-8")
    test.assertEqual(storedlayout.read(folder / "Unit1.ui").form.properties["windowTitle"], title)
    wasm = pathlib.Path(WASM).read_bytes()
    if mark:
        name = b"mark"
        assert len(name) + len(mark) < 127  # one-byte lengths
        wasm += bytes([0, 1 + len(name) + len(mark), len(name)]) + name + mark
        (folder / "core.wasm").write_bytes(wasm)
    pictures = [str(ROOT / "resources" / "web" / f"wing-{m}.png") for m in (12, 24, 36)]
    subprocess.run([sys.executable, str(ROOT / "web" / "make_page.py"),
                    "--ui", str(folder / "Unit1.ui"),
                    "--wasm", str(folder / "core.wasm") if mark else WASM,
                    "--pictures", *pictures, "--version", build_of(SITE)[1], "--out", str(folder)],
                   check=True)
    return folder / "site"


def integrity(data):
    """The subresource integrity value of a file's bytes, as the worker holds it."""
    return b"sha256-" + base64.b64encode(hashlib.sha256(data).digest())


def copied_site(test, replace=None, leave_out=()):
    """A copy of the site with some files replaced by other bytes ({name: bytes}) and some left
    out, removed after the test."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="wingcg-site-"))
    test.addCleanup(shutil.rmtree, folder)
    shutil.copytree(SITE, folder, dirs_exist_ok=True)
    for name, data in (replace or {}).items():
        (folder / name).write_bytes(data)
    for name in leave_out:
        (folder / name).unlink()
    return folder


def build_of(site):
    """The build's name in a site's worker, and the site's version."""
    found = BUILD_NAME.search((pathlib.Path(site) / "sw.js").read_text(encoding="utf-8"))
    if not found:
        raise AssertionError(f"{site}/sw.js names no build")
    return found.group(1), found.group(2)


def cache_of(site, url):
    """The cache a site's worker keeps the copy at url in."""
    return f"{build_of(site)[0]} {url}"


class SiteTestCase(unittest.TestCase):
    """A browser with a profile of its own, and a host serving the site, for each test."""

    def setUp(self):
        self.server = SiteServer(SITE)
        self.addCleanup(self.stop_server)
        self.engine = engines.start(test_page.ENGINE)
        self.addCleanup(self.engine.quit)
        self.preloaded = test_page.watched(self.engine)
        self.violations = []

    def stop_server(self):
        if self.server:
            self.server.stop()
            self.server = None

    def tearDown(self):
        self.violations += self.page_violations()
        self.assertEqual(self.violations, [], "Content-Security-Policy violations")
        self.assertIn(test_page.console(self.engine), ([], None), "console output")

    needs = test_page.PageTestCase.needs

    def cdp(self, command, arguments=None):
        return self.needs(self.engine.cdp, command, arguments)

    def offline(self):
        """The network gone too, where the engine can emulate that; the host is stopped."""
        try:
            self.engine.offline()
        except Unsupported:
            pass

    def js(self, script, *args):
        return self.engine.js(script, *args)

    def promised(self, expression):
        """The value of a JavaScript promise."""
        return self.engine.promised(expression)

    def title(self):
        return self.js("return document.title")

    def until(self, condition, what="the page to get there"):
        """Waits until condition(engine) holds."""
        return wait_for(lambda: condition(self.engine), PATIENCE, what)

    def page_violations(self):
        return self.js("return window.__wingcgWatch ? window.__wingcgWatch.violations : []")

    def open(self, url=None, reload=False):
        """Opens (or reloads) the app and waits for its module to take the fields."""
        self.violations += self.page_violations()
        if reload:
            self.engine.reload()
        else:
            self.engine.open(url or self.server.url)
        if not self.preloaded:
            self.js(test_page.WATCH)
        wait_for(lambda: self.js(test_page.READY), PATIENCE,
                 "the page's module to take the fields")

    def wait_for_control(self):
        """Waits until the app's service worker is active and controls the page."""
        self.until(
            lambda d: d.js(
                "const c = navigator.serviceWorker.controller;"
                " return c !== null && c.state === 'activated';"),
            "no active service worker controls the page")

    def caches(self):
        return sorted(self.promised("caches.keys()"))

    def cached(self):
        """{cache name: the addresses it holds}."""
        return self.promised("""(async () => {
            const held = {};
            for (const name of await caches.keys()) {
                held[name] = (await (await caches.open(name)).keys()).map((r) => r.url).sort();
            }
            return held;
        })()""")

    def update(self):
        """Has the page's registration check for a new worker; what became of the worker it
        found: "activated", "redundant" (its install failed), or "none" when there was none."""
        return self.promised("""(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            let worker = null;
            registration.addEventListener("updatefound", () => {
                worker = registration.installing;
            });
            await registration.update().catch(() => {});
            worker = worker || registration.installing || registration.waiting;
            if (worker === null) {
                return "none";
            }
            await new Promise((settled) => {
                const check = () => {
                    if (worker.state === "activated" || worker.state === "redundant") {
                        settled();
                    }
                };
                worker.addEventListener("statechange", check);
                check();
            });
            return worker.state;
        })()""")

    def app_files(self, url):
        """The addresses of every file the copy at url keeps."""
        return sorted([url] + [url + name for name in kept_files(SITE)])

    def type_fields(self, *texts):
        for name, text in zip(FIELDS, texts):
            field = self.engine.element(name)
            field.clear()
            field.send_keys(text)


class InstallTest(SiteTestCase):
    def test_manifest_parses_and_chromium_finds_the_app_installable(self):
        self.open()
        self.wait_for_control()
        manifest = self.cdp("Page.getAppManifest")
        self.assertEqual(manifest["url"], self.server.url + "manifest.webmanifest")
        self.assertEqual(manifest["errors"], [])
        data = json.loads(manifest["data"])
        self.assertEqual((data["name"], data["short_name"], data["lang"], data["display"]),
                         ("重心计算工具", "wingcg", "zh-CN", "standalone"))
        self.assertEqual(self.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])

    def test_icons_and_screenshots_are_what_the_manifest_says(self):
        manifest = manifest_of(SITE)
        maskable = sorted(icon["sizes"] for icon in manifest["icons"]
                          if icon["purpose"] == "maskable")
        self.assertEqual(maskable, ["192x192", "512x512"])
        for icon in manifest["icons"]:
            if icon["type"] == "image/png":
                with self.subTest(icon=icon["src"]):
                    self.assertEqual("%dx%d" % png_size(pathlib.Path(SITE) / icon["src"]),
                                     icon["sizes"])
        shots = {shot["form_factor"]: shot for shot in manifest["screenshots"]}
        self.assertEqual(sorted(shots), ["narrow", "wide"])
        worker = (pathlib.Path(SITE) / "sw.js").read_text(encoding="utf-8")
        for form_factor, shot in shots.items():
            with self.subTest(screenshot=shot["src"]):
                width, height = png_size(pathlib.Path(SITE) / shot["src"])
                self.assertEqual((shot["sizes"], shot["type"]),
                                 (f"{width}x{height}", "image/png"))
                short, long = sorted((width, height))
                # What install dialogs take: each side 320 to 3840, the long at most 2.3 times
                # the short; a narrow one upright, a wide one across.
                self.assertTrue(320 <= short and long <= 3840 and long <= 2.3 * short,
                                (width, height))
                self.assertEqual(height > width, form_factor == "narrow")
                self.assertTrue(shot["label"])
                self.assertNotIn(shot["src"], worker)

    def test_the_app_keeps_its_identity_across_versions_and_each_copy_has_its_own(self):
        def app_id(url):
            self.open(url)
            self.wait_for_control()
            return self.cdp("Page.getAppId")["appId"]

        first = app_id(self.server.url)
        self.assertEqual(first, self.server.url)
        other = self.server.serve("/spare/wingcg/", SITE)
        self.assertEqual(app_id(other), other)
        self.server.folder = rebuilt_site(self, "新版本")
        self.assertEqual(app_id(self.server.url), first)

    def test_without_the_manifest_link_the_app_is_not_installable(self):
        # The control: the same site but for the link, so the check above can fail; its
        # worker holds the page's hash without the link.
        index = (pathlib.Path(SITE) / "index.html").read_bytes()
        link = b'<link rel="manifest" href="manifest.webmanifest">\n'
        self.assertIn(link, index)
        without = index.replace(link, b"")
        worker = (pathlib.Path(SITE) / "sw.js").read_bytes()
        self.assertIn(integrity(index), worker)
        self.server.folder = copied_site(self, replace={
            "index.html": without,
            "sw.js": worker.replace(integrity(index), integrity(without))})
        self.open()
        self.wait_for_control()
        self.assertNotEqual(self.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])

    def test_service_worker_caches_the_whole_app_within_its_scope(self):
        self.open()
        self.wait_for_control()
        scope = self.promised("navigator.serviceWorker.ready.then((r) => r.scope)")
        self.assertEqual(scope, self.server.url)
        cache = cache_of(SITE, self.server.url)
        self.assertEqual(self.caches(), [cache])
        cached = self.promised(
            f"caches.open({json.dumps(cache)}).then((c) => c.keys())"
            ".then((keys) => keys.map((k) => k.url))")
        self.assertEqual(sorted(cached), self.app_files(self.server.url))
        # Nothing is served, so nothing is cached, outside the folder.
        self.assertTrue(all(p.startswith(self.server.prefix) for p in self.server.requests),
                        self.server.requests)

    def test_works_offline_after_the_first_visit(self):
        self.open()
        self.wait_for_control()
        self.stop_server()
        self.offline()
        self.open(reload=True)
        self.type_fields("30", "20", "15")
        self.until(
            lambda d: d.element("LabelCG").text == "CG=14.7")
        self.type_fields("1", "5", "-1")
        self.until(
            lambda d: d.js("return document.getElementById('box').open"),
            "no box for R = -T offline")
        self.engine.element("boxOK").click()

    def test_a_host_that_sends_the_core_as_another_type_still_calculates_and_keeps_it(self):
        # Compiling while the core arrives takes application/wasm only: under any other type the
        # module compiles it once it has come.
        self.server.types[".wasm"] = "application/octet-stream"
        self.open()
        self.wait_for_control()
        self.type_fields("30", "20", "15")
        self.until(lambda d: d.element("LabelCG").text == "CG=14.7")
        self.assertFalse(self.engine.element("notice").is_displayed())

    def test_a_host_without_the_core_says_so_and_not_that_the_browser_cannot_calculate(self):
        self.server.folder = copied_site(self, leave_out=["wingcg.wasm"])
        self.open()
        notice = self.engine.element("coreNotice")
        self.assertTrue(notice.is_displayed())
        self.assertIn("计算模块（wingcg.wasm）未能从网站载入", notice.text)
        self.assertIn("could not be loaded from the site", notice.text)
        self.assertEqual(notice.get_attribute("role"), "alert")
        self.assertFalse(self.engine.element("notice").is_displayed())
        # The fields still take typing; the result keeps its caption.
        self.type_fields("30", "20", "15")
        self.assertEqual(self.engine.element("Edit3").get_attribute("value"), "15")
        self.assertEqual(self.engine.element("LabelCG").text, "CG=?")
        # Where the engine shows the host's answer on the console, it is the missing core alone.
        for message in test_page.console(self.engine) or []:
            self.assertIn("wingcg.wasm", message)

    def test_a_rebuilt_site_takes_over_on_the_next_load_without_reloading_the_open_page(self):
        old_cache = cache_of(SITE, self.server.url)
        self.open()
        self.wait_for_control()
        self.js("window.__wingcgOpenPage = true;")
        old_title = self.title()

        rebuilt = rebuilt_site(self, "新版本")
        new_cache = cache_of(rebuilt, self.server.url)
        self.assertNotEqual(new_cache, old_cache)
        self.server.folder = rebuilt

        self.assertEqual(self.promised(
            "navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => 'ok')"),
            "ok")
        self.until(
            lambda d: self.caches() == [new_cache],
            f"the caches never became [{new_cache}] alone")
        # The open page is the same document, still showing the old version, and kept offline.
        self.assertTrue(self.js("return window.__wingcgOpenPage === true"))
        self.assertEqual(self.title(), old_title)
        self.assertFalse(self.engine.element("offlineNotice").is_displayed())

        # The next load is the new version's, served by the new worker from its cache.
        self.open(reload=True)
        self.assertEqual(self.title(), "新版本")
        self.wait_for_control()
        self.assertEqual(self.caches(), [new_cache])

    def test_a_host_updated_by_halves_keeps_the_old_version_until_it_is_whole(self):
        # The new page and worker beside the old calculation core, as a host caught halfway
        # through an upload serves them.
        whole = rebuilt_site(self, "新版本", mark=b"2")
        old_core = (pathlib.Path(SITE) / "wingcg.wasm").read_bytes()
        new_core = (whole / "wingcg.wasm").read_bytes()
        self.assertNotEqual(new_core, old_core)
        self.open()
        self.wait_for_control()
        old_title, kept = self.title(), self.cached()

        half = {name: (whole / name).read_bytes() for name in ("index.html", "sw.js")}
        self.server.folder = copied_site(self, replace=half | {"wingcg.wasm": old_core})
        self.assertEqual(self.update(), "redundant", "a worker installed files of two builds")
        self.assertEqual(self.cached(), kept)
        self.open(reload=True)
        self.assertEqual(self.title(), old_title)
        self.type_fields("30", "20", "15")
        self.until(
            lambda d: d.element("LabelCG").text == "CG=14.7")

        # Once the host is whole, a later check brings the new version, core and all.
        self.server.folder = whole
        self.until(
            lambda d: self.update() != "redundant" and self.cached() != kept,
            "the whole new version never came")
        self.open(reload=True)
        self.assertEqual(self.title(), "新版本")
        self.assertEqual(self.promised(
            f"caches.match({json.dumps(self.server.url + 'wingcg.wasm')})"
            ".then((r) => r.arrayBuffer()).then((b) => crypto.subtle.digest('SHA-256', b))"
            ".then((d) => [...new Uint8Array(d)].map((x) => x.toString(16).padStart(2, '0'))"
            ".join(''))"), hashlib.sha256(new_core).hexdigest())

    def test_a_failed_first_install_says_so_and_leaves_nothing_behind(self):
        missing = "icon-maskable-512.png"
        self.server.folder = copied_site(self, leave_out=[missing])
        self.open()
        self.until(
            lambda d: self.server.prefix + missing in self.server.requests,
            "the worker never asked for the missing file")
        self.until(
            lambda d: self.promised("navigator.serviceWorker.getRegistrations()") == [],
            "a worker stayed registered")
        with self.subTest("the page says so"):
            self.until(
                lambda d: d.element("offlineNotice").is_displayed(),
                "the page never said that the app is not kept offline")
            notice = self.engine.element("offlineNotice")
            self.assertIn("离线", notice.text)
            self.assertIn("will not work offline", notice.text)
            self.assertEqual(notice.get_attribute("role"), "alert")
        with self.subTest("no cache is left"):
            self.assertEqual(self.caches(), [])
        # The page calculates online all the same, and the next visit to a whole host installs
        # the app, without the notice.
        self.type_fields("30", "20", "15")
        self.until(
            lambda d: d.element("LabelCG").text == "CG=14.7")
        self.server.folder = SITE
        self.open(reload=True)
        self.wait_for_control()
        self.assertFalse(self.engine.element("offlineNotice").is_displayed())

    def test_a_browser_without_service_workers_is_told_that_the_app_will_not_work_offline(self):
        self.needs(self.engine.preload, "delete Navigator.prototype.serviceWorker;")
        self.open()
        self.until(
            lambda d: d.element("offlineNotice").is_displayed(),
            "the page never said that the app is not kept offline")
        self.type_fields("30", "20", "15")
        self.until(
            lambda d: d.element("LabelCG").text == "CG=14.7")


class TwoCopiesTest(SiteTestCase):
    """Two copies of the app under two folders of one origin."""

    def setUp(self):
        super().setUp()
        self.other = self.server.serve("/spare/wingcg/", SITE)

    def test_updating_one_copy_leaves_the_other_working_offline(self):
        for url in (self.server.url, self.other):
            self.open(url)
            self.wait_for_control()
        self.server.folder = rebuilt_site(self, "新版本")
        self.open()
        self.assertEqual(self.update(), "activated")

        updated = self.server.url
        self.stop_server()
        self.offline()
        self.open(self.other)
        self.assertEqual(self.title(), "重心计算工具")
        self.type_fields("30", "20", "15")
        self.until(
            lambda d: d.element("LabelCG").text == "CG=14.7")
        self.open(updated)
        self.assertEqual(self.title(), "新版本")
        # Each copy has one cache, which holds its files and no other's.
        self.assertEqual(sorted(self.cached().values()),
                         sorted([self.app_files(updated), self.app_files(self.other)]))

    def test_a_cache_shared_by_the_copies_gives_up_only_the_updated_copys_files(self):
        # Versions before each copy had a cache of its own shared one, named without the folder.
        blank = pathlib.Path(tempfile.mkdtemp(prefix="wingcg-blank-"))
        self.addCleanup(shutil.rmtree, blank)
        (blank / "index.html").write_text(
            '<!DOCTYPE html><title>blank</title><link rel="icon" href="data:,">', encoding="utf-8")
        self.engine.open(self.server.serve("/blank/", blank))
        shared = "wingcg-1.0.0-0123456789abcdef"
        both = self.app_files(self.server.url) + self.app_files(self.other)
        self.assertEqual(self.promised(f"""(async () => {{
            const cache = await caches.open({json.dumps(shared)});
            for (const url of {json.dumps(both)}) {{
                await cache.put(url, new Response("kept by an earlier version"));
            }}
            return "ok";
        }})()"""), "ok")

        self.open()
        self.wait_for_control()
        self.assertEqual(self.cached().get(shared), self.app_files(self.other))
        self.open(self.other)
        self.wait_for_control()
        self.assertNotIn(shared, self.caches())


def served_page_suite(url):
    """The single page's checks, run on the served app."""
    test_page.PAGE = url
    test_page.SHOTS = pathlib.Path(os.environ.get("WINGCG_SHOTS_DIR") or tempfile.mkdtemp())
    test_page.SHOTS.mkdir(parents=True, exist_ok=True)
    loader = unittest.defaultTestLoader
    return unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in (
        test_page.PageTest, test_page.DenseScreenTest, test_page.PhoneTest,
        test_page.ZoomTest, test_page.NoWebAssemblyTest))


def main():
    global SITE, WASM
    if len(sys.argv) < 4:
        print(next(line for line in __doc__.splitlines() if line.startswith("Usage:")),
              file=sys.stderr)
        return 2
    test_page.ENGINE, SITE, WASM = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)
    missing = engines.missing(test_page.ENGINE)
    if missing:
        print(f"skipped, not installed: {missing}", file=sys.stderr)
        return SKIP
    runner = unittest.TextTestRunner(verbosity=2)
    loader = unittest.defaultTestLoader
    if len(sys.argv) > 1:
        # Tests named on the command line (InstallTest, TwoCopiesTest.test_..., ...) alone.
        return 0 if runner.run(loader.loadTestsFromNames(sys.argv[1:], sys.modules[__name__])
                               ).wasSuccessful() else 1
    installs = runner.run(unittest.TestSuite(loader.loadTestsFromTestCase(case)
                                             for case in (InstallTest, TwoCopiesTest)))
    server = SiteServer(SITE)
    try:
        served = runner.run(served_page_suite(server.url))
    finally:
        server.stop()
    return 0 if installs.wasSuccessful() and served.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
