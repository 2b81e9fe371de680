# SPDX-License-Identifier: MIT
"""The browsers the page's and the web app's tests run in, behind one small driver: Chromium and
WebKitGTK through Selenium, Firefox through a puppeteer-core bridge (firefox_bridge.mjs). The
cases are written once against `Engine`; each engine says what its automation cannot do by
raising `Unsupported`, and a case that needs such a thing skips itself in that engine.

Keys are Selenium's key characters (`Keys.CONTROL`, `Keys.TAB`, ...) in every engine, with
Selenium's meaning: a modifier stays down until `Keys.NULL` or the end of the call.

    engine = engines.start("webkit")          # or "chromium", "firefox"; Missing when absent
    engine.screen(390, 844, density=3, phone=True)
    engine.open(url)
    engine.element("Edit1").send_keys("30")
    engine.js("return document.getElementById('LabelCG').textContent")   # "CG=?" or so
"""

import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "support"))
from waiting import wait_for  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service as ChromeService
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    MODIFIERS = (Keys.CONTROL, Keys.SHIFT, Keys.ALT, Keys.META)
except ImportError:  # the caller reports the engine missing
    webdriver = None

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
FIREFOX = "/usr/bin/firefox-esr"
CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu",
                  "--disable-background-networking", "--no-first-run", "--disable-extensions",
                  "--disable-sync", "--disable-default-apps", "--disable-component-update"]


class Missing(Exception):
    """The engine, its driver or its automation library is not installed."""


class Unsupported(Exception):
    """The engine's automation cannot do this."""


class Failed(Exception):
    """The browser refused a command or the page's script threw."""


class Engine:
    """One browser with a profile of its own, one page at a time."""

    name = "?"
    # Whether screen() keeps the open page, as a phone that turns does; else the browser
    # starts afresh.
    screen_keeps_page = False
    # Whether screen(..., phone=True) has the page's viewport tag honoured, as a phone does;
    # else the viewport is the screen.
    honours_viewport_tag = True

    @staticmethod
    def missing():
        """What is not installed for this engine, or "" when all is."""
        raise NotImplementedError

    def open(self, url):
        """Loads url and returns once its load event has passed."""
        raise NotImplementedError

    def reload(self):
        raise NotImplementedError

    def js(self, script, *args):
        """Runs script as a function body with args as `arguments`; its return value, as JSON.
        Elements (from element()) may be passed and returned."""
        raise NotImplementedError

    def promised(self, expression):
        """The settled value of a JavaScript promise, or "failed: ..." when it is rejected."""
        raise NotImplementedError

    def element(self, element_id):
        raise NotImplementedError

    def focused(self):
        """The element that has the focus."""
        raise NotImplementedError

    def press(self, *keys):
        """Keys to the focused element, as a person types them."""
        raise NotImplementedError

    def screenshot(self):
        """The viewport as PNG bytes, once the page has drawn what it changed."""
        raise NotImplementedError

    def console(self):
        """What the pages wrote to the console since the last call, one text a message."""
        raise Unsupported("reading the console")

    def preload(self, script):
        """Has script run in every document from now on, before the page's own scripts."""
        raise Unsupported("scripts before the page's own")

    def screen(self, width, height, density=1, phone=False):
        """A screen of that size in CSS pixels: the viewport fills it. A phone's screen lays the
        page out as a phone does (its viewport tag honoured)."""
        raise Unsupported("another screen")

    def zoom(self, zoom, width, height):
        """A desktop browser's zoom on a screen of width x height: fewer, larger CSS pixels in
        the viewport, and the screen as large as it is."""
        raise Unsupported("zoom")

    def offline(self, gone=True):
        """The network emulated as gone, or back. Unsupported where the engine cannot take it
        from everything that would use it (see refuse_offline_with_workers)."""
        raise Unsupported("network emulation")

    def cdp(self, command, arguments=None):
        """A DevTools protocol command: Chromium's own, for what only it can tell."""
        raise Unsupported(f"the DevTools protocol ({command})")

    def accessible(self, element_id):
        """What a screen reader gets of the element with that id: {"role": ARIA's name for
        it ("textbox", "status", ...), "name": ..., "live": "polite" or None}, or None when
        it is not in the accessibility tree."""
        raise Unsupported("reading the accessibility tree")

    def quit(self):
        raise NotImplementedError


def refuse_offline_with_workers(engine, gone):
    """Neither Chromium's nor Firefox's network emulation reaches a service worker's own
    requests: where one is registered, the network cannot be taken away, and offline() says so
    rather than leave the worker a way out."""
    if gone and engine.promised("navigator.serviceWorker?.getRegistrations()"
                                ".then((found) => found.length, () => 0) ?? 0"):
        raise Unsupported("the network gone for a service worker")


class SeleniumEngine(Engine):
    """The common part of the engines driven over classic WebDriver."""

    def __init__(self, driver):
        self.driver = driver
        driver.set_script_timeout(30)

    def open(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def promised(self, expression):
        return self.driver.execute_async_script(
            f"const done = arguments[arguments.length - 1];"
            f" Promise.resolve({expression}).then(done, (e) => done('failed: ' + e));")

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def focused(self):
        return self.driver.switch_to.active_element

    def press(self, *keys):
        chain = ActionChains(self.driver)
        held = []
        # Character by character: a modifier may come inside a string (Keys.CONTROL + "a").
        for key in "".join(str(k) for k in keys):
            if key in MODIFIERS:
                if key in held:  # typed again while down: let go
                    chain.key_up(key)
                    held.remove(key)
                else:
                    chain.key_down(key)
                    held.append(key)
            elif key == Keys.NULL:
                for down in reversed(held):
                    chain.key_up(down)
                held = []
            else:
                chain.send_keys(key)
        for down in reversed(held):
            chain.key_up(down)
        chain.perform()

    def screenshot(self):
        # After two frames, so that what the page changed last is drawn (WebKitGTK's driver
        # otherwise hands over the last picture it had).
        self.promised("new Promise((drawn) => requestAnimationFrame(() =>"
                      " requestAnimationFrame(drawn)))")
        return self.driver.get_screenshot_as_png()

    def quit(self):
        self.driver.quit()


def missing_programs(*programs):
    if webdriver is None:
        return "Selenium (python3-selenium)"
    return ", ".join(p for p in programs if not os.access(p, os.X_OK))


class Chromium(SeleniumEngine):
    name = "chromium"
    screen_keeps_page = True

    @staticmethod
    def missing():
        return missing_programs(CHROMIUM, CHROMEDRIVER)

    def __init__(self):
        if self.missing():
            raise Missing(self.missing())
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in CHROMIUM_FLAGS:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        super().__init__(webdriver.Chrome(service=ChromeService(CHROMEDRIVER), options=options))
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.screen(800, 600)

    def console(self):
        return [entry["message"] for entry in self.driver.get_log("browser")]

    def preload(self, script):
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def screen(self, width, height, density=1, phone=False):
        # The window size flag leaves the viewport short by the headless window's frame; this
        # gives the exact viewport.
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": density, "mobile": phone,
            "screenWidth": width, "screenHeight": height})

    def zoom(self, zoom, width, height):
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": int(width / zoom), "height": int(height / zoom), "deviceScaleFactor": zoom,
            "mobile": False, "screenWidth": width, "screenHeight": height})

    def offline(self, gone=True):
        refuse_offline_with_workers(self, gone)
        self.cdp("Network.emulateNetworkConditions", {
            "offline": gone, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def cdp(self, command, arguments=None):
        return self.driver.execute_cdp_cmd(command, arguments or {})

    def accessible(self, element_id):
        root = self.cdp("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = self.cdp("DOM.querySelector", {"nodeId": root, "selector": f"#{element_id}"})
        found = self.cdp("Accessibility.getPartialAXTree",
                         {"nodeId": node["nodeId"], "fetchRelatives": False})["nodes"][0]
        if found.get("ignored", False):
            return None
        properties = {p["name"]: p["value"].get("value") for p in found.get("properties", [])}
        return {"role": found.get("role", {}).get("value"),
                "name": found.get("name", {}).get("value"), "live": properties.get("live")}


class WebKitElement:
    """A WebKitGTK element: its driver types a key chord sent to an element as plain keys, so
    chords go through the keyboard actions instead, to the element given the focus first."""

    def __init__(self, engine, element):
        self._engine, self._element = engine, element

    def __getattr__(self, name):
        return getattr(self._element, name)

    def __eq__(self, other):
        return isinstance(other, WebKitElement) and self._element == other._element

    def __hash__(self):
        return hash(self._element)

    def send_keys(self, *keys):
        if not any(k in MODIFIERS for k in "".join(keys)):
            self._element.send_keys(*keys)
            return
        self._engine.js("""const e = arguments[0];
            if (document.activeElement !== e) {
                e.focus();
                if (e.setSelectionRange) e.setSelectionRange(e.value.length, e.value.length);
            }""", self._element)
        self._engine.press(*"".join(keys))


class WebKit(SeleniumEngine):
    """WebKitGTK's MiniBrowser, full-screen on an X screen of its own: the screen is the
    viewport, so its size and density are real (GDK_SCALE), not emulated."""

    name = "webkit"
    honours_viewport_tag = False

    @staticmethod
    def missing():
        return missing_programs(WEBKIT_DRIVER, MINIBROWSER, "/usr/bin/Xvfb")

    def __init__(self):
        if self.missing():
            raise Missing(self.missing())
        sys.path.insert(0, str(HERE.parent / "e2e"))
        from xsession import XSession
        self._session_type = XSession
        self._session = None
        self.driver = None
        self._a11y = self._accessibility_client()
        self.screen(800, 600)

    @staticmethod
    def _accessibility_client():
        """The accessibility client module, or None where it cannot be had. Loaded before the
        first browser starts: it gives the test's session bus an accessibility bus of its own,
        which the browser must find too, or it would share one with any test running beside it
        and lose it when that test ends."""
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            return None
        try:
            import a11y
        except SystemExit:  # the client is not installed: the module says so and exits
            return None
        return a11y

    def screen(self, width, height, density=1, phone=False):
        # A new screen means a new X server, and so a new browser: the open page is gone.
        self.quit()
        self._session = self._session_type(width * density, height * density)
        self._session.__enter__()
        env = dict(self._session.env, GDK_SCALE=str(density), GDK_DPI_SCALE="1")
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        options.add_argument("--full-screen")
        # The driver starts the browser with its own environment.
        saved = dict(os.environ)
        os.environ.update(env)
        try:
            super().__init__(webdriver.WebKitGTK(executable_path=WEBKIT_DRIVER, options=options))
        finally:
            os.environ.clear()
            os.environ.update(saved)

    # Ctrl+Z and Ctrl+Y sent by the driver never reach WebKitGTK's editing key bindings (a
    # person's keys do): they go in as the editing commands the keys stand for.
    UNDO_KEYS = {"z": "undo", "y": "redo"}

    def press(self, *keys):
        held, segment = [], ""
        for key in "".join(str(k) for k in keys):
            if key in MODIFIERS:
                held.remove(key) if key in held else held.append(key)
            elif key == Keys.NULL:
                held = []
            elif held == [Keys.CONTROL] and key in self.UNDO_KEYS:
                super().press(segment)
                self.js("document.execCommand(arguments[0])", self.UNDO_KEYS[key])
                segment = "".join(held)  # what stays down goes on in the next keys
                continue
            segment += key
        if segment:
            super().press(segment)

    def screenshot(self):
        # The driver hands over the last picture the browser made, which may be some frames
        # behind the page: the picture counts once two in a row agree.
        shots = [super().screenshot()]

        def settled():
            shots.append(super(WebKit, self).screenshot())
            return shots[-1] == shots[-2]

        wait_for(settled, 30, "the page's picture to settle")
        return shots[-1]

    def element(self, element_id):
        return WebKitElement(self, super().element(element_id))

    # ARIA's names for the roles the accessibility bus (AT-SPI) gives what the page uses.
    ROLES = {"entry": "textbox", "status bar": "status", "page tab": "tab", "label": "label"}

    def accessible(self, element_id):
        # Read from the accessibility bus as a screen reader reads it; the tests run in a
        # session bus of their own (dbus-run-session).
        a11y = self._a11y
        if a11y is None:
            raise Unsupported("reading the accessibility tree without a session bus and a "
                              "client for it")
        import pyatspi

        def attributes(node):
            return dict(a.split(":", 1) for a in node.getAttributes() if ":" in a)

        def document():
            for app in pyatspi.Registry.getDesktop(0):
                if app is None:
                    continue
                for node in a11y.walk(app):
                    if node.getRoleName() == "document web" and "Form1" in {
                            attributes(n).get("id") for n in a11y.walk(node)}:
                        return node
            return None

        page = wait_for(document, 60, "the page on the accessibility bus")
        for node in a11y.walk(page):
            found = attributes(node)
            if found.get("id") == element_id:
                role = node.getRoleName()
                return {"role": self.ROLES.get(role, role), "name": node.name,
                        "live": found.get("live")}
        return None

    def focused(self):
        return WebKitElement(self, super().focused())

    # The driver finds elements passed as arguments themselves, not inside arrays or objects:
    # those go as arguments of their own, put back in their places by the script.
    NESTED = """const count = arguments.length - arguments[arguments.length - 1];
        const elements = [...arguments].slice(count, -1);
        const back = (v) => v === null || typeof v !== "object" || v instanceof Node ? v
            : "wingcg-element" in v ? elements[v["wingcg-element"]]
            : Array.isArray(v) ? v.map(back)
            : Object.fromEntries(Object.entries(v).map(([k, x]) => [k, back(x)]));
        return (function () { %s }).apply(this, [...arguments].slice(0, count).map(back));"""

    def js(self, script, *args):
        nested = []

        def unwrapped(value, top=False):
            if isinstance(value, WebKitElement):
                if top:
                    return value._element
                nested.append(value._element)
                return {"wingcg-element": len(nested) - 1}
            if isinstance(value, (list, tuple)):
                return [unwrapped(v) for v in value]
            if isinstance(value, dict):
                return {k: unwrapped(v) for k, v in value.items()}
            return value

        args = [unwrapped(a, top=True) for a in args]
        if nested:
            script, args = self.NESTED % script, [*args, *nested, len(nested) + 1]
        return self._wrapped(super().js(script, *args))

    def _wrapped(self, value):
        if isinstance(value, webdriver.remote.webelement.WebElement):
            return WebKitElement(self, value)
        if isinstance(value, list):
            return [self._wrapped(v) for v in value]
        if isinstance(value, dict):
            return {k: self._wrapped(v) for k, v in value.items()}
        return value

    def quit(self):
        if self.driver is not None:
            self.driver.quit()
            self.driver = None
        if self._session is not None:
            self._session.__exit__(None, None, None)
            self._session = None


MODIFIERS = (Keys.CONTROL, Keys.SHIFT, Keys.ALT) if webdriver else ()


class FirefoxElement:
    """An element of the page in Firefox, with the part of Selenium's WebElement the tests use.
    It lives as long as its document does."""

    def __init__(self, engine, ref):
        self._engine, self.ref = engine, ref

    def __eq__(self, other):
        return isinstance(other, FirefoxElement) and other.ref == self.ref

    def __hash__(self):
        return hash(self.ref)

    def __repr__(self):
        return f"<FirefoxElement {self.ref}>"

    def _js(self, script, *args):
        return self._engine.js(script, self, *args)

    def send_keys(self, *keys):
        # As WebDriver: focused first if it is not, with the caret then at the end of its text.
        self._js("""const e = arguments[0];
                    if (document.activeElement === e) return;
                    e.focus();
                    if (document.activeElement !== e) {
                        throw new Error('element not interactable: it takes no focus');
                    }
                    if (typeof e.value === 'string') {
                        try { e.setSelectionRange(e.value.length, e.value.length); } catch {}
                    }""")
        self._engine.press(*keys)

    def click(self):
        self._engine._call("click", element=self._engine._out(self))

    def clear(self):
        # As WebDriver's clear: focused, emptied, a change event when it held text, left.
        self._js("""const e = arguments[0];
                    e.focus();
                    const had = 'value' in e ? e.value : e.textContent;
                    if ('value' in e) { e.value = ''; } else { e.replaceChildren(); }
                    if (had) e.dispatchEvent(new Event('change', { bubbles: true }));
                    e.blur();""")

    @property
    def text(self):
        """The text as rendered: none while hidden, no-break spaces as spaces, trimmed."""
        return self._js(r"""const e = arguments[0];
                    if (!e.checkVisibility({ visibilityProperty: true })) return '';
                    return e.innerText.replace(/\u00a0/g, ' ').replace(/^\s+|\s+$/g, '');""")

    @property
    def tag_name(self):
        return self._js("return arguments[0].tagName.toLowerCase()")

    def get_attribute(self, name):
        """The property of that name when it is set (the current value, say), else the
        attribute; true booleans as "true", false ones as None."""
        return self._js("""const [e, name] = arguments;
                    const value = e[name];
                    if (value === undefined || value === null || typeof value === 'object'
                        || typeof value === 'function') {
                        return e.getAttribute(name);
                    }
                    return typeof value === 'boolean' ? (value ? 'true' : null) : String(value);""",
                        name)

    def is_displayed(self):
        """Rendered, not hidden, not transparent, and it or something in it takes room."""
        return self._js("""const e = arguments[0];
                    if (!e.checkVisibility({ visibilityProperty: true, opacityProperty: true })) {
                        return false;
                    }
                    const room = (n) => [...n.getClientRects()].some((r) => r.width && r.height)
                        || [...n.children].some(room);
                    return room(e);""")


class Firefox(Engine):
    """Firefox ESR driven over WebDriver BiDi by firefox_bridge.mjs (puppeteer-core, installed
    by the build into $WINGCG_NODE_MODULES), headless, with a fresh profile.

    The screen is emulated: screen.width and the device-width media features follow screen(),
    the viewport fills it at that devicePixelRatio. With phone=True the page's viewport tag is
    honoured as on a phone, through a pref read at launch: switching between a phone's screen
    and another restarts Firefox, and screen(..., phone=True) itself leaves a blank page, so
    open() the page after it (preload scripts, the screen and offline() carry over). What a
    phone does beyond its viewport (touch, a browser's own minimum font size) is not emulated.
    offline() cannot reach service workers (see refuse_offline_with_workers). The DevTools
    protocol is Chromium's: cdp() is Unsupported."""

    name = "firefox"
    BRIDGE = HERE / "firefox_bridge.mjs"

    @staticmethod
    def missing():
        modules = os.environ.get("WINGCG_NODE_MODULES", "")
        if not os.access(FIREFOX, os.X_OK):
            return FIREFOX
        if not (os.environ.get("WINGCG_NODE") or shutil.which("node")):
            return "node"
        if not modules or not os.path.isdir(os.path.join(modules, "puppeteer-core")):
            return "puppeteer-core (the build installs it into $WINGCG_NODE_MODULES)"
        return ""

    def __init__(self):
        if self.missing():
            raise Missing(self.missing())
        node = os.environ.get("WINGCG_NODE") or shutil.which("node")
        modules = os.environ["WINGCG_NODE_MODULES"]
        env = dict(os.environ, WINGCG_NODE_MODULES=modules, WINGCG_FIREFOX=FIREFOX)
        self.bridge = subprocess.Popen([node, str(self.BRIDGE)], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, encoding="utf-8", env=env)
        started = self._answer("starting")
        self.version, self.started_ms = started["version"], started["ms"]
        self.screen(800, 600)

    def _answer(self, what):
        line = self.bridge.stdout.readline()
        if not line:
            code = self.bridge.wait()
            raise Failed(f"the Firefox bridge ended ({code}) while {what}")
        answer = json.loads(line)
        if "error" in answer:
            raise (Unsupported if answer.get("unsupported") else Failed)(answer["error"])
        return answer["value"]

    def _call(self, command, **params):
        self.bridge.stdin.write(json.dumps({"cmd": command, **params}) + "\n")
        self.bridge.stdin.flush()
        return self._answer(command)

    def _out(self, value):
        if isinstance(value, FirefoxElement):
            return {"wingcg-element": value.ref}
        if isinstance(value, (list, tuple)):
            return [self._out(v) for v in value]
        if isinstance(value, dict):
            return {k: self._out(v) for k, v in value.items()}
        return value

    def _in(self, value):
        if isinstance(value, dict):
            if set(value) == {"wingcg-element"}:
                return FirefoxElement(self, value["wingcg-element"])
            return {k: self._in(v) for k, v in value.items()}
        if isinstance(value, list):
            return [self._in(v) for v in value]
        return value

    def open(self, url):
        self._call("open", url=url)

    def reload(self):
        self._call("reload")

    def js(self, script, *args):
        return self._in(self._call("js", script=script, args=self._out(list(args))))

    def promised(self, expression):
        return self.js(f"return Promise.resolve({expression})"
                       ".then((v) => v, (e) => 'failed: ' + e)")

    def element(self, element_id):
        found = self.js("return document.getElementById(arguments[0])", element_id)
        if found is None:
            raise Failed(f"no element with the id {element_id!r}")
        return found

    def focused(self):
        return self.js("return document.activeElement")

    def press(self, *keys):
        self._call("keys", keys=[str(k) for k in keys])

    def screenshot(self):
        return base64.b64decode(self._call("screenshot"))

    def console(self):
        return self._call("console")

    def preload(self, script):
        self._call("preload", script=script)

    def screen(self, width, height, density=1, phone=False):
        self._call("screen", screen=[width, height], viewport=[width, height],
                   density=density, phone=phone)

    def zoom(self, zoom, width, height):
        """A desktop browser's zoom on a screen of width x height, as Chromium's zoom()."""
        self._call("screen", screen=[width, height],
                   viewport=[int(width / zoom), int(height / zoom)], density=zoom, phone=False)

    def offline(self, gone=True):
        refuse_offline_with_workers(self, gone)
        self._call("offline", gone=gone)

    def quit(self):
        try:
            self._call("quit")
        except Failed:
            pass  # ended already
        finally:
            self.bridge.stdin.close()
            try:
                self.bridge.wait(60)
            except subprocess.TimeoutExpired:
                self.bridge.kill()
                self.bridge.wait()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


def missing(name):
    """What is not installed for the engine called name, or "" when all is."""
    return ENGINES[name].missing() if name in ENGINES else f"an engine called {name}"


def start(name):
    """A running engine by name; Missing when it is not installed."""
    if missing(name):
        raise Missing(missing(name))
    return ENGINES[name]()
