# SPDX-License-Identifier: MIT
"""The installable web app in headless Chromium, served from 127.0.0.1 under a sub-path with
nothing at the root: its manifest parses cleanly and Chromium finds the app installable (and,
as a control, not installable without the manifest link); its service worker takes control; the
app works with the host gone and the network off; a rebuilt site takes over on the next load,
with a cache of its own and the old one gone, without reloading the open page; and the page
passes every check of the single page (layout, picture, texts, results, box) as served. No run
may write to the console or break the Content-Security-Policy.

Usage: /usr/bin/python3 test_site.py SITE_DIR CORE.wasm [unittest options]
Exits with 77 (skipped) when Chromium, its driver or Selenium is not installed.
"""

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
from test_page import (CHROMEDRIVER, CHROMIUM, FIELDS, PATIENCE, ROOT, SKIP,  # noqa: E402
                       By, WebDriverWait)

SITE = None
WASM = None
CACHE_NAME = re.compile(r'const CACHE = "(wingcg-([0-9A-Za-z.+~-]+)-[0-9a-f]{16})";')


def cache_of(site):
    """The cache name a site's worker uses, and the site's version."""
    found = CACHE_NAME.search((pathlib.Path(site) / "sw.js").read_text(encoding="utf-8"))
    if not found:
        raise AssertionError(f"{site}/sw.js names no cache")
    return found.group(1), found.group(2)


class SiteTestCase(unittest.TestCase):
    """A Chromium with a profile of its own, and a host serving the site, for each test."""

    def setUp(self):
        self.server = SiteServer(SITE)
        self.addCleanup(self.stop_server)
        self.driver = test_page.watched_chromium()
        self.addCleanup(self.driver.quit)
        self.driver.set_script_timeout(PATIENCE)
        self.violations = []

    def stop_server(self):
        if self.server:
            self.server.stop()
            self.server = None

    def tearDown(self):
        self.violations += self.page_violations()
        self.assertEqual(self.violations, [], "Content-Security-Policy violations")
        self.assertEqual(self.driver.get_log("browser"), [], "console output")

    def cdp(self, command, arguments=None):
        return self.driver.execute_cdp_cmd(command, arguments or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def promised(self, expression):
        """The value of a JavaScript promise."""
        return self.driver.execute_async_script(
            f"const done = arguments[arguments.length - 1];"
            f" Promise.resolve({expression}).then(done, (e) => done('failed: ' + e));")

    def page_violations(self):
        return self.js("return window.__wingcgWatch ? window.__wingcgWatch.violations : []")

    def open(self, url=None, reload=False):
        """Opens (or reloads) the app and waits for its module to take the fields."""
        self.violations += self.page_violations()
        if reload:
            self.driver.refresh()
        else:
            self.driver.get(url or self.server.url)
        WebDriverWait(self.driver, PATIENCE).until(
            lambda d: sorted(d.execute_script("return window.__wingcgWatch.handled")) ==
            list(FIELDS), "the page's module never added the fields' input handlers")

    def wait_for_control(self):
        """Waits until the app's service worker is active and controls the page."""
        WebDriverWait(self.driver, PATIENCE).until(
            lambda d: d.execute_script(
                "const c = navigator.serviceWorker.controller;"
                " return c !== null && c.state === 'activated';"),
            "no active service worker controls the page")

    def caches(self):
        return sorted(self.promised("caches.keys()"))

    def type_fields(self, *texts):
        for name, text in zip(FIELDS, texts):
            field = self.driver.find_element(By.ID, name)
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

    def test_without_the_manifest_link_the_app_is_not_installable(self):
        # The control: the same site but for the link, so the check above can fail.
        control = pathlib.Path(tempfile.mkdtemp(prefix="wingcg-site-"))
        self.addCleanup(shutil.rmtree, control)
        shutil.copytree(SITE, control, dirs_exist_ok=True)
        index = control / "index.html"
        text = index.read_text(encoding="utf-8")
        link = '<link rel="manifest" href="manifest.webmanifest">\n'
        self.assertIn(link, text)
        index.write_text(text.replace(link, ""), encoding="utf-8")
        self.server.folder = control
        self.open()
        self.wait_for_control()
        self.assertNotEqual(self.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])

    def test_service_worker_caches_the_whole_app_within_its_scope(self):
        self.open()
        self.wait_for_control()
        scope = self.promised("navigator.serviceWorker.ready.then((r) => r.scope)")
        self.assertEqual(scope, self.server.url)
        cache, _ = cache_of(SITE)
        self.assertEqual(self.caches(), [cache])
        cached = self.promised(
            f"caches.open({json.dumps(cache)}).then((c) => c.keys())"
            ".then((keys) => keys.map((k) => k.url))")
        names = sorted(p.name for p in pathlib.Path(SITE).iterdir()
                       if p.name not in ("index.html", "sw.js"))
        self.assertEqual(sorted(cached), sorted([self.server.url] +
                                                [self.server.url + n for n in names]))
        # Nothing is served, so nothing is cached, outside the folder.
        self.assertTrue(all(p.startswith(self.server.prefix) for p in self.server.requests),
                        self.server.requests)

    def test_works_offline_after_the_first_visit(self):
        self.open()
        self.wait_for_control()
        self.stop_server()
        self.cdp("Network.emulateNetworkConditions", test_page.OFFLINE)
        self.open(reload=True)
        self.type_fields("30", "20", "15")
        WebDriverWait(self.driver, PATIENCE).until(
            lambda d: d.find_element(By.ID, "LabelCG").text == "CG=14.7")
        self.type_fields("1", "5", "-1")
        WebDriverWait(self.driver, PATIENCE).until(
            lambda d: d.execute_script("return document.getElementById('box').open"),
            "no box for R = -T offline")
        self.driver.find_element(By.ID, "boxOK").click()

    def test_a_rebuilt_site_takes_over_on_the_next_load_without_reloading_the_open_page(self):
        old_cache, version = cache_of(SITE)
        self.open()
        self.wait_for_control()
        self.js("window.__wingcgOpenPage = true;")
        old_title = self.driver.title

        # The same site rebuilt from a layout with another window title.
        rebuilt = pathlib.Path(tempfile.mkdtemp(prefix="wingcg-rebuilt-"))
        self.addCleanup(shutil.rmtree, rebuilt)
        layout = (ROOT / "ui" / "Unit1.ui").read_text(encoding="utf-8")
        title = re.compile(r'(<property name="windowTitle"><string[^>]*>)[^<]*')
        (rebuilt / "Unit1.ui").write_text(title.sub(r"\g<1>新版本", layout, count=1),
                                          encoding="utf-8")
        self.assertEqual(storedlayout.read(rebuilt / "Unit1.ui").form.properties["windowTitle"],
                         "新版本")
        pictures = [str(ROOT / "resources" / "web" / f"wing-{m}.png") for m in (12, 24, 36)]
        subprocess.run([sys.executable, str(ROOT / "web" / "make_page.py"),
                        "--ui", str(rebuilt / "Unit1.ui"), "--wasm", WASM,
                        "--pictures", *pictures, "--version", version, "--out", str(rebuilt)],
                       check=True)
        new_cache, _ = cache_of(rebuilt / "site")
        self.assertNotEqual(new_cache, old_cache)
        self.server.folder = rebuilt / "site"

        self.assertEqual(self.promised(
            "navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => 'ok')"),
            "ok")
        WebDriverWait(self.driver, PATIENCE).until(
            lambda d: self.caches() == [new_cache],
            f"the caches never became [{new_cache}] alone")
        # The open page is the same document, still showing the old version.
        self.assertTrue(self.js("return window.__wingcgOpenPage === true"))
        self.assertEqual(self.driver.title, old_title)

        # The next load is the new version's, served by the new worker from its cache.
        self.open(reload=True)
        self.assertEqual(self.driver.title, "新版本")
        self.wait_for_control()
        self.assertEqual(self.caches(), [new_cache])


def served_page_suite(url):
    """The single page's checks, run on the served app."""
    test_page.PAGE = url
    test_page.SHOTS = pathlib.Path(os.environ.get("WINGCG_SHOTS_DIR") or tempfile.mkdtemp())
    test_page.SHOTS.mkdir(parents=True, exist_ok=True)
    loader = unittest.defaultTestLoader
    return unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in (
        test_page.PageTest, test_page.DenseScreenTest, test_page.NarrowScreenTest,
        test_page.ZoomTest, test_page.NoWebAssemblyTest))


def main():
    global SITE, WASM
    missing = [p for p in (CHROMIUM, CHROMEDRIVER) if not os.access(p, os.X_OK)]
    if missing:
        print("skipped, not installed: " + ", ".join(missing), file=sys.stderr)
        return SKIP
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    SITE, WASM = sys.argv.pop(1), sys.argv.pop(1)
    runner = unittest.TextTestRunner(verbosity=2)
    installs = runner.run(unittest.defaultTestLoader.loadTestsFromTestCase(InstallTest))
    server = SiteServer(SITE)
    try:
        served = runner.run(served_page_suite(server.url))
    finally:
        server.stop()
    return 0 if installs.wasSuccessful() and served.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
