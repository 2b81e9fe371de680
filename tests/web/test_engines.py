# SPDX-License-Identifier: MIT
"""The browser driver of engines.py held to what its `Engine` promises, in one engine: elements
passed into scripts and back, elements read as Selenium reads them, keys with Selenium's meaning
(chords, NULL, the clipboard, undo), clicks, scripts before the page's own, the console, the
screen and its density, a phone's viewport, and the network taken away. A small page of its own
is served from 127.0.0.1.

Usage: /usr/bin/python3 test_engines.py chromium|firefox|webkit [unittest options]
Exits with 77 (skipped) when that engine or what drives it is not installed.
"""

import functools
import http.server
import pathlib
import struct
import sys
import tempfile
import threading
import unittest
import uuid

import engines
from waiting import wait_for

SKIP = 77
PATIENCE = 30
ENGINE = None
SITE = None

# Its policy lets only its own script run, as the tested pages' do: no eval, no added script
# elements. The tests' scripts must run all the same.
PAGE = """<!doctype html>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="script-src 'nonce-fixture'; worker-src 'self'">
<title>fixture</title>
<script nonce="fixture">
(window.order ||= []).push("page");
document.addEventListener("click", ({ target }) => {
  if (target.id === "button") target.dataset.clicks = Number(target.dataset.clicks || 0) + 1;
});
</script>
<input id="field" maxlength="5" value="start">
<textarea id="area"></textarea>
<p id="shown">  a&nbsp;b  </p>
<p id="hidden" hidden>not shown</p>
<p id="transparent" style="opacity: 0">transparent</p>
<button id="button">OK</button>
<div style="position: relative">
  <button id="covered">under</button>
  <div style="position: absolute; inset: 0; background: white"></div>
</div>
"""
# A page laid out for a 668-pixel-wide viewport, whatever the screen.
WIDE = '<!doctype html><meta name="viewport" content="width=668"><p>wide</p>'
# A service worker that takes over at once and fetches everything from the network.
WORKER = """
self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => event.respondWith(fetch(event.request)));
"""

Keys = getattr(engines, "Keys", None)  # Selenium's key characters, for every engine


class Site:
    """The fixture pages over HTTP, for the length of the run."""

    def __enter__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="wingcg-engines-")
        root = pathlib.Path(self._dir.name)
        (root / "page.html").write_text(PAGE, encoding="utf-8")
        (root / "wide.html").write_text(WIDE, encoding="utf-8")
        (root / "sw.js").write_text(WORKER, encoding="utf-8")
        handler = functools.partial(Handler, directory=str(root))
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.paths = self._server.paths = []  # every address asked for
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self._server.server_port}/"
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._dir.cleanup()


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        self.server.paths.append(self.path)
        super().do_GET()

    def log_message(self, *args):
        pass


def png_size(data):
    return struct.unpack(">II", data[16:24])


class EngineTest(unittest.TestCase):

    def setUp(self):
        ENGINE.open(SITE.url + "page.html")
        try:
            ENGINE.console()  # what earlier tests left
        except engines.Unsupported:
            pass

    def needs(self, action, *args):
        """The engine's action, or the test skipped where the engine says it cannot do it."""
        try:
            return action(*args)
        except engines.Unsupported as gap:
            self.skipTest(f"{ENGINE.name} cannot do this: {gap}")

    def value(self, name):
        return ENGINE.js("return document.getElementById(arguments[0]).value", name)

    def test_elements_go_into_scripts_and_come_back(self):
        field = ENGINE.element("field")
        self.assertTrue(ENGINE.js("return arguments[0] === document.getElementById('field')",
                                  field))
        self.assertEqual(ENGINE.js("return arguments[1].inside[0].id", 1, {"inside": [field]}),
                         "field")
        paragraphs = ENGINE.js("return [...document.querySelectorAll('p')]")
        self.assertEqual(paragraphs, [ENGINE.element(n)
                                      for n in ("shown", "hidden", "transparent")])
        self.assertEqual(ENGINE.js("return {found: document.activeElement}")["found"],
                         ENGINE.focused())
        with self.assertRaises(Exception):
            ENGINE.element("nowhere")
        with self.assertRaisesRegex(Exception, "boom"):
            ENGINE.js("throw new Error('boom')")

    def test_elements_read_as_selenium_reads_them(self):
        ENGINE.js("document.getElementById('field').value = 'typed'")
        cases = [
            ("shown", lambda e: e.text, "a b"),
            ("hidden", lambda e: e.text, ""),
            ("field", lambda e: e.tag_name, "input"),
            ("field", lambda e: e.get_attribute("value"), "typed"),  # the property
            ("field", lambda e: e.get_attribute("maxlength"), "5"),  # the attribute
            ("field", lambda e: e.get_attribute("hidden"), None),
            ("hidden", lambda e: e.get_attribute("hidden"), "true"),
            ("field", lambda e: e.get_attribute("data-none"), None),
            ("shown", lambda e: e.is_displayed(), True),
            ("hidden", lambda e: e.is_displayed(), False),
            ("transparent", lambda e: e.is_displayed(), False),
        ]
        for name, read, expected in cases:
            with self.subTest(element=name, expected=expected):
                self.assertEqual(read(ENGINE.element(name)), expected)

    def test_keys_mean_what_they_mean_to_selenium(self):
        # (the field's text before, one send_keys call after another, the text after)
        cases = [
            ("ab", [("c",)], "abc"),  # the caret goes to the end
            ("", [("123456",)], "12345"),  # typed, so held to maxlength
            ("", [("12", Keys.CONTROL + "a", Keys.NULL, "3")], "3"),
            ("", [("12", Keys.CONTROL + "a"), ("3",)], "3"),  # let go at the end of a call
            ("", [("123", Keys.BACKSPACE, Keys.BACKSPACE)], "1"),
            ("", [("1", Keys.SHIFT + Keys.ARROW_LEFT, Keys.NULL, "2")], "2"),
        ]
        for before, calls, after in cases:
            with self.subTest(calls=calls):
                ENGINE.js("const e = arguments[0]; e.value = arguments[1]; e.blur();",
                          ENGINE.element("field"), before)
                for call in calls:
                    ENGINE.element("field").send_keys(*call)
                self.assertEqual(self.value("field"), after)

    def test_keys_copy_paste_undo_and_redo_as_a_person_does(self):
        field, area = ENGINE.element("field"), ENGINE.element("area")
        ENGINE.js("arguments[0].value = '4 2'; arguments[0].focus(); arguments[0].select();"
                  " arguments[1].value = '';", area, field)
        area.send_keys(Keys.CONTROL + "c")
        field.send_keys("1", Keys.CONTROL + "a", Keys.NULL, Keys.CONTROL + "v")
        self.assertEqual(self.value("field"), "4 2")
        # press() goes wherever the focus is.
        for keys, expected in (((Keys.CONTROL + "z",), "1"),
                               ((Keys.CONTROL + "y",), "4 2"),
                               ((Keys.CONTROL + "z", Keys.NULL, Keys.TAB), "1")):
            with self.subTest(keys=keys):
                ENGINE.press(*keys)
                self.assertEqual(self.value("field"), expected)
        self.assertEqual(ENGINE.focused(), area)
        ENGINE.press(Keys.SHIFT + Keys.TAB)
        self.assertEqual(ENGINE.focused(), field)

    def test_clicks_land_where_a_person_can_click(self):
        button = ENGINE.element("button")
        button.click()
        button.click()
        self.assertEqual(button.get_attribute("data-clicks"), "2")
        ENGINE.element("field").click()
        self.assertEqual(ENGINE.focused(), ENGINE.element("field"))
        # The window has the focus, as a person's has: focus events and :focus follow.
        self.assertTrue(ENGINE.js("return document.hasFocus()"
                                  " && document.activeElement.matches(':focus')"))
        for name in ("covered", "hidden"):
            with self.subTest(refused=name), self.assertRaises(Exception):
                ENGINE.element(name).click()

    def test_clear_empties_a_field_as_webdriver_does(self):
        ENGINE.js("""window.seen = [];
                     for (const type of ['focus', 'input', 'change', 'blur']) {
                         document.getElementById('field').addEventListener(
                             type, () => window.seen.push(type));
                     }""")
        ENGINE.element("field").clear()
        self.assertEqual(ENGINE.js("return [document.getElementById('field').value, window.seen]"),
                         ["", ["focus", "change", "blur"]])

    def test_preload_runs_first_in_every_document(self):
        self.needs(ENGINE.preload, "(window.order ||= []).push('preload ' + document.readyState);")
        for step in (lambda: ENGINE.open(SITE.url + "page.html"), ENGINE.reload):
            step()
            self.assertEqual(ENGINE.js("return [document.readyState, ...window.order]"),
                             ["complete", "preload loading", "page"])

    def test_console_keeps_messages_and_uncaught_errors_until_read(self):
        self.needs(ENGINE.console)
        ENGINE.js("console.log('said once'); setTimeout(() => { throw new Error('thrown'); });")
        seen = []
        wait_for(lambda: seen.extend(ENGINE.console()) or any("thrown" in m for m in seen),
                 PATIENCE, "the uncaught error on the console")
        self.assertTrue(any("said once" in m for m in seen), seen)
        self.assertEqual(ENGINE.console(), [])

    def test_screen_size_and_density_take_effect(self):
        self.addCleanup(ENGINE.screen, 800, 600)
        reading = """return [screen.width, screen.height, innerWidth, innerHeight,
                             devicePixelRatio, matchMedia('(max-device-width: 667.98px)').matches,
                             visualViewport.scale]"""
        # (width, height, density, phone, page) and what the page then sees: its layout
        # viewport's width and its scale
        cases = [
            (1280, 800, 1, False, "page.html", 1280, 1),
            (390, 844, 3, False, "page.html", 390, 1),
            (800, 600, 2, False, "wide.html", 800, 1),  # a desktop ignores the viewport tag
            (390, 844, 3, True, "wide.html", 668, 390 / 668),  # a phone honours it
        ]
        for width, height, density, phone, page, layout, scale in cases:
            with self.subTest(width=width, density=density, phone=phone, page=page):
                if phone and not ENGINE.honours_viewport_tag:
                    continue
                ENGINE.screen(width, height, density, phone)
                ENGINE.open(SITE.url + page)
                seen = ENGINE.js(reading)
                self.assertEqual(seen[:2] + seen[4:6],
                                 [width, height, density, width < 668], seen)
                self.assertEqual(seen[2], layout, seen)
                self.assertAlmostEqual(seen[6], scale, places=2, msg=seen)
                if not phone:
                    self.assertEqual(seen[3], height, seen)
                    self.assertEqual(png_size(ENGINE.screenshot()),
                                     (width * density, height * density))

    def test_offline_lets_no_request_reach_the_host(self):
        fetch = "fetch('page.html?{}', {{cache: 'no-store'}}).then((r) => r.status)"
        self.needs(ENGINE.offline, False)
        self.addCleanup(ENGINE.offline, False)
        for worker in (False, True):
            with self.subTest(service_worker=worker):
                if worker:
                    self.addCleanup(ENGINE.promised, "navigator.serviceWorker.getRegistrations()"
                                    ".then((all) => Promise.all(all.map((r) => r.unregister())))")
                    ENGINE.promised("navigator.serviceWorker.register('sw.js')")
                    wait_for(lambda: ENGINE.js("return !!navigator.serviceWorker.controller"),
                             PATIENCE, "the service worker to control the page")
                try:
                    ENGINE.offline(True)
                except engines.Unsupported:
                    # Said, rather than leaving the network there.
                    self.assertTrue(worker, "refused with no service worker")
                    continue
                token = uuid.uuid4().hex
                result = ENGINE.promised(fetch.format(token))
                self.assertTrue(str(result).startswith("failed: TypeError"), result)
                self.assertFalse([p for p in SITE.paths if token in p])
                ENGINE.offline(False)
                self.assertEqual(ENGINE.promised(fetch.format(token)), 200)


def main():
    global ENGINE, SITE
    name = sys.argv.pop(1) if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else None
    if name is None:
        sys.exit(__doc__)
    if Keys is None:
        print("skipped, not installed: Selenium (python3-selenium)", file=sys.stderr)
        sys.exit(SKIP)
    try:
        ENGINE = engines.start(name)
    except engines.Missing as missing:
        print(f"skipped, not installed: {missing}", file=sys.stderr)
        sys.exit(SKIP)
    try:
        with Site() as SITE:
            unittest.main(verbosity=2)
    finally:
        ENGINE.quit()


if __name__ == "__main__":
    main()
