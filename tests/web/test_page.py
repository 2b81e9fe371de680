# SPDX-License-Identifier: MIT
"""The browser edition's page in headless Chromium, opened from disk with the network off: the
result follows real keystrokes, a division by zero is reported in one modal box that hands the
focus back, Tab walks the fields, every label and field stands where the window's layout file
puts it with its caption and accessible name, the picture is the committed bitmap pixel for pixel
(and the 2x picture on a 2x screen), and field text never becomes markup. A phone held upright
gets a form for fingers, where everything the page does works too: large fields and result, the
drawing fitted to the width, Enter going on from field to field, the result in view above the
keyboard; the screen's width alone picks the layout. Screen readers get the fields' captions and
the result's name in both. No page may break its Content-Security-Policy or write to the
console. Screenshots of the typed page at 1x and 2x are kept to be looked at, in
$WINGCG_SHOTS_DIR (default: the page's folder).

Usage: /usr/bin/python3 test_page.py ENGINE wingcg.html [unittest options]
ENGINE is chromium, firefox or webkit (tests/web/engines.py); a case that needs what the
engine's automation cannot do skips itself there.
(tests/web/test_site.py runs the same checks on the installable web app, served over HTTP.)
Exits with 77 (skipped) when the engine, its driver or Selenium is not installed.
"""

import os
import pathlib
import subprocess
import sys
import unittest
import urllib.parse

SKIP = 77
try:
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("skipped, not installed: Selenium (python3-selenium)", file=sys.stderr)
    sys.exit(SKIP)

PAGE = None
ENGINE = None  # the name of the engine the cases run in
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
sys.path.insert(0, str(ROOT / "tests" / "support"))
import engines  # noqa: E402
import storedlayout  # noqa: E402
from engines import Unsupported  # noqa: E402
from waiting import wait_for  # noqa: E402

LAYOUT = storedlayout.read(ROOT / "ui" / "Unit1.ui")
BITMAP = ROOT / "resources" / "wing.bmp"
PICTURE_2X = ROOT / "resources" / "web" / "wing-24.png"
SHOTS = None
FIELDS = ("Edit1", "Edit2", "Edit3")
# How far a box may stand from its place in the layout: text metrics differ between fonts.
TOLERANCE = 3
# A bound on waiting for the page to get somewhere, not a measure of its speed.
PATIENCE = 15

# Runs in every document before the page's own scripts where the engine can run it so, else once
# the page has loaded. It records Content-Security-Policy violations and counts the box's
# openings, however briefly it stays open.
WATCH = r"""
if (!window.__wingcgWatch) {
const watch = (window.__wingcgWatch = { violations: [], boxOpenings: 0 });
document.addEventListener("securitypolicyviolation", (event) => {
    watch.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
});
new MutationObserver((records) => {
    for (const record of records) {
        if (record.target.id === "box" && record.oldValue === null) {
            watch.boxOpenings += 1;
        }
    }
}).observe(document, { subtree: true, attributeFilter: ["open"], attributeOldValue: true });
}
"""
# The page's module has taken the fields once the form is no longer busy.
READY = ("const form = document.getElementById('Form1');"
         " return form !== null && !form.hasAttribute('aria-busy');")


def decode(data):
    """(width, height, 8-bit RGB bytes) of a picture file's contents, through ImageMagick."""
    def magick(argv):
        done = subprocess.run(argv, input=data, capture_output=True, check=False)
        if done.returncode != 0:
            raise AssertionError(f"{argv[0]} failed: {done.stderr.decode(errors='replace')}")
        return done.stdout

    width, height = map(int, magick(["identify", "-format", "%w %h", "-"]).split())
    return width, height, magick(["convert", "-", "+repage", "-depth", "8", "rgb:-"])


def candidates(srcsets, src):
    """{"1x": url, ...} from the srcset texts offered for a picture and its plain src, which
    stands for 1x unless a srcset names 1x. The data URLs hold commas but no spaces."""
    found = {}
    for srcset in srcsets:
        for candidate in filter(None, (c.strip() for c in srcset.split(", "))):
            url, density = candidate.rsplit(" ", 1)
            found.setdefault(density, url)
    found.setdefault("1x", src)
    return found


def watched(engine):
    """Whether the engine runs WATCH before the page's scripts (else the tests run it after)."""
    try:
        engine.preload(WATCH)
        return True
    except Unsupported:
        return False


def console(engine):
    """What the engine's pages wrote to the console, or None where it cannot be read."""
    try:
        return engine.console()
    except Unsupported:
        return None


class PageTestCase(unittest.TestCase):
    """One browser per class with a fixed screen; the page opened afresh for every test and
    checked afterwards for policy violations and console output."""

    WIDTH, HEIGHT, DENSITY, MOBILE = 800, 600, 1, False

    @classmethod
    def setUpClass(cls):
        cls.engine = engines.start(ENGINE)
        cls.addClassCleanup(cls.engine.quit)
        cls.emulate(cls.WIDTH, cls.HEIGHT)

    @classmethod
    def emulate(cls, width, height):
        """A screen of that size; where the engine cannot change it under an open page, the
        browser starts afresh and the page must be opened again."""
        cls.engine.screen(width, height, cls.DENSITY, cls.MOBILE)
        cls.preloaded = watched(cls.engine)
        if not PAGE.startswith("http"):
            # A page opened from disk needs no network at all.
            try:
                cls.engine.offline()
            except Unsupported:
                pass

    def setUp(self):
        console(self.engine)  # what earlier tests' pages wrote was checked by them
        self.violations = None
        self.open()

    def open(self):
        """Opens the page afresh and waits for its module; what the page left broke of the
        policy is kept for the end of the test."""
        if self.violations is None:
            self.violations = []
        else:
            self.violations += self.page_violations()
        self.engine.open(PAGE if PAGE.startswith("http") else pathlib.Path(PAGE).resolve().as_uri())
        if not self.preloaded:
            self.js(WATCH)
        wait_for(lambda: self.js(READY), PATIENCE, "the page's module to take the fields")

    def page_violations(self):
        return self.js("return window.__wingcgWatch ? window.__wingcgWatch.violations : []")

    def tearDown(self):
        self.assertEqual(self.violations + self.page_violations(), [],
                         "Content-Security-Policy violations")
        self.assertIn(console(self.engine), ([], None), "console output")

    def needs(self, action, *args):
        """The engine's action, or the test skipped where the engine cannot do it."""
        try:
            return action(*args)
        except Unsupported as gap:
            self.skipTest(f"{self.engine.name} cannot do this: {gap}")

    def js(self, script, *args):
        return self.engine.js(script, *args)

    def element(self, name):
        return self.engine.element(name)

    def caption(self):
        return self.element("LabelCG").text

    def type_fields(self, *texts):
        for name, text in zip(FIELDS, texts):
            field = self.element(name)
            field.clear()
            field.send_keys(text)

    def replace_text(self, name, text):
        """Selects the field's text with the keyboard and types over it."""
        self.element(name).send_keys(Keys.CONTROL + "a", Keys.NULL, text)

    def hide_all_but_picture(self):
        # Taken out of the layout, not just made invisible: WebKitGTK then repaints their
        # glyphs' edges outside their boxes too.
        self.js("for (const e of document.querySelectorAll('#Form1 .label, #Form1 input'))"
                " e.style.display = 'none';")

    def keep_page_shot(self, name):
        path = SHOTS / name
        path.write_bytes(self.engine.screenshot())
        print(f"\n  page screenshot: {path}", file=sys.stderr)

    def assert_picture_shown(self, density, picture):
        """The screenshot's picture rectangle equals the picture file's pixels, and the img
        shows the candidate for the screen's density."""
        image = self.element("Image1")
        offered = candidates(*self.js("""
            const image = arguments[0], sources = image.parentElement.querySelectorAll("source");
            return [[...sources, image].map((e) => e.srcset || ""), image.src];""", image))
        self.assertEqual(sorted(offered), ["1x", "2x", "3x"])
        current = self.js("return arguments[0].currentSrc", image)
        base = self.js("return location.href")  # a served page offers its pictures by relative URL
        shown = [name for name, url in offered.items()
                 if urllib.parse.urljoin(base, url) == current] or [current[:60]]
        self.assertEqual(shown, [f"{density}x"], "the picture shown is not the one for the screen")
        with_labels = self.engine.screenshot()
        self.hide_all_but_picture()
        box = self.js("return arguments[0].getBoundingClientRect().toJSON()", image)
        width, height, expected = decode(picture.read_bytes())
        left, top = box["left"] * density, box["top"] * density
        self.assertEqual((left % 1, top % 1, box["width"] * density, box["height"] * density),
                         (0, 0, width, height), "the picture is not on whole screen pixels")
        left, top = int(left), int(top)
        # Some engines hand over a picture of the screen some frames late.
        without = wait_for(lambda: (lambda shot: shot != with_labels and shot)(
            self.engine.screenshot()), PATIENCE, "the labels to leave the screen")
        shot_width, _, shot = decode(without)
        row = 3 * width
        shown = b"".join(shot[3 * ((top + y) * shot_width + left):][:row] for y in range(height))
        self.assertEqual(len(shown), len(expected))
        wrong = [i // 3 for i in range(0, len(expected), 3) if shown[i:i + 3] != expected[i:i + 3]]
        first = (wrong[0] % width, wrong[0] // width) if wrong else None
        self.assertEqual(len(wrong), 0, f"pixels differ from {picture.name}, the first at {first}")


class Behaviour:
    """What the page does, whichever layout the screen gets: the cases run in the window's
    layout and in the phone's."""

    SHOT = "page-1x.png"

    def test_typed_dimensions_give_the_centre_of_gravity(self):
        self.assertEqual(self.caption(), "CG=?")
        self.type_fields("30", "20", "15")
        self.assertEqual(self.caption(), "CG=14.7")
        self.keep_page_shot(self.SHOT)

    def test_no_notice_where_the_calculation_runs(self):
        self.assertFalse(self.element("notice").is_displayed())

    def test_emptying_any_field_gives_a_question_mark(self):
        for name in FIELDS:
            with self.subTest(field=name):
                self.type_fields("30", "20", "15")
                self.assertEqual(self.caption(), "CG=14.7")
                self.element(name).send_keys(Keys.CONTROL + "a", Keys.NULL, Keys.BACKSPACE)
                self.assertEqual(self.element(name).get_attribute("value"), "")
                self.assertEqual(self.caption(), "CG=?")

    def test_division_by_zero_opens_one_modal_box_and_gives_the_focus_back(self):
        # (what is typed, field by field, the last keystroke making R equal minus T; the
        # caption shown before it, which the failure leaves alone)
        cases = [
            ([("Edit1", "1"), ("Edit2", "5"), ("Edit3", "-1")], "CG=?"),
            ([("Edit1", "2"), ("Edit2", "5"), ("Edit3", "-1"), ("Edit1", "1")], "CG=0.5"),
        ]
        for steps, before in cases:
            with self.subTest(steps=steps):
                self.open()
                *earlier, (last_field, last_text) = steps
                for name, text in earlier:
                    self.replace_text(name, text)
                self.replace_text(last_field, last_text[:-1])
                self.assertEqual(self.caption(), before)
                self.assertEqual(self.js("return window.__wingcgWatch.boxOpenings"), 0)
                self.element(last_field).send_keys(last_text[-1])

                box = self.element("box")
                self.assertTrue(self.js("return arguments[0].matches(':modal')", box))
                self.assertEqual(self.js("return window.__wingcgWatch.boxOpenings"), 1)
                self.assertEqual(self.element("boxTitle").text, "wingcg")
                self.assertEqual(self.element("boxText").text, "Floating point division by zero.")
                buttons = self.js("return [...arguments[0].querySelectorAll('button')]"
                                  ".map((b) => [b.id, b.textContent])", box)
                self.assertEqual(buttons, [["boxOK", "OK"]])
                self.assertEqual(self.caption(), before)

                self.element("boxOK").click()
                wait_for(lambda: self.js("return document.activeElement.id") == last_field,
                         PATIENCE, f"the focus to come back to {last_field}")
                self.assertFalse(self.js("return arguments[0].open", box))
                self.assertEqual(self.js("return window.__wingcgWatch.boxOpenings"), 1)
                self.assertEqual(self.caption(), before)

    def test_the_focus_stays_in_the_box_until_it_is_closed(self):
        self.replace_text("Edit1", "1")
        self.replace_text("Edit2", "5")
        self.replace_text("Edit3", "-1")
        self.assertTrue(self.js("return document.getElementById('box').open"))
        active = "return document.activeElement.id"
        for keys in (Keys.TAB, Keys.SHIFT + Keys.TAB, Keys.TAB + Keys.TAB):
            with self.subTest(keys=keys):
                self.engine.press(keys)
                self.assertEqual(self.js(active), "boxOK")
        # Enter on the button the focus kept closes the box and hands the focus back.
        self.engine.press(Keys.ENTER)
        wait_for(lambda: not self.js("return document.getElementById('box').open"),
                 PATIENCE, "Enter to close the box")
        self.assertEqual(self.js(active), "Edit3")
        self.assertEqual(self.js("return window.__wingcgWatch.boxOpenings"), 1)

    def test_tab_walks_the_fields_selecting_their_text(self):
        # (the keys, the field clicked first, the fields they then come to in turn)
        cases = [("Tab", "Edit1", ["Edit2", "Edit3"]),
                 ("Shift+Tab", "Edit3", ["Edit2", "Edit1"])]
        for keys, start, order in cases:
            with self.subTest(keys=keys):
                self.open()
                self.type_fields("30", "20", "15")
                self.element(start).click()
                for expected in order:
                    self.engine.press(*((Keys.SHIFT, Keys.TAB) if keys == "Shift+Tab"
                                        else (Keys.TAB,)))
                    focused = self.js("const e = document.activeElement;"
                                      " return [e.id, e.selectionStart, e.selectionEnd, e.value]")
                    self.assertEqual(focused[0], expected)
                    self.assertNotEqual(focused[3], "")
                    self.assertEqual(focused[1:3], [0, len(focused[3])])

    def test_the_tab_has_the_first_focus_and_leads_to_the_fields(self):
        self.assertEqual(self.js("return document.activeElement.id"), "TabSheet1Tab")
        self.engine.press(Keys.TAB)
        self.assertEqual(self.js("return document.activeElement.id"), "Edit1")
        self.engine.press(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.js("return document.activeElement.id"), "TabSheet1Tab")

    def test_texts_and_names_come_from_the_layout(self):
        self.assertEqual(self.js("return document.title"), LAYOUT.form.properties["windowTitle"])
        self.assertEqual(self.element("TabSheet1Tab").text,
                         LAYOUT.find("TabSheet1").properties["title"])
        self.assertEqual(self.js("return document.documentElement.lang"), "zh-CN")
        self.assertEqual(self.element("LabelCG").get_attribute("aria-live"), "polite")
        for component in LAYOUT.components:
            name = component.name
            with self.subTest(widget=name):
                if component.class_name == "TLabel":
                    self.assertEqual(self.js("return document.getElementById(arguments[0])"
                                             ".textContent", name), component.caption)
                elif component.class_name == "TEdit":
                    self.assertEqual(self.element(name).get_attribute("aria-label"),
                                     component.properties["accessibleName"])
        # The exit button has no place on a page: a page is closed with its tab.
        self.assertEqual(self.js("return document.querySelectorAll('#Form1 button').length"), 0)

    def test_pasted_text_goes_in_up_to_its_first_control_character(self):
        # (the clipboard's text, R before the paste with "|" for the caret, R after it, the
        # caption then with S = 20 and T = 15)
        cases = [
            ("30\n", "|", "30", "CG=14.7"),
            ("30\r\n5", "|", "30", "CG=14.7"),
            ("30\t5", "|", "30", "CG=14.7"),
            ("30\u20285", "|", "30", "CG=14.7"),
            ("\n30", "1|5", "15", "CG=13.8"),
            ("3\x1b", "|0", "30", "CG=14.7"),
            ("15\u0085", "|", "15", "CG=13.8"),
            ("30\u009f5", "|", "30", "CG=14.7"),
            ("30 ", "|", "30 ", "CG=?"),
        ]
        self.type_fields("0", "20", "15")
        self.js("""const copy = document.createElement('textarea');
                   copy.id = 'copy';
                   document.body.append(copy);""")
        for clipboard, before, after, caption in cases:
            with self.subTest(clipboard=clipboard, before=before):
                copy = self.element("copy")
                self.js("arguments[0].value = arguments[1]; arguments[0].focus();"
                        " arguments[0].select()", copy, clipboard)
                copy.send_keys(Keys.CONTROL + "c")
                field = self.element("Edit1")
                self.js("""const [field, text, caret] = arguments;
                           field.value = text;
                           field.dispatchEvent(new Event('input', { bubbles: true }));
                           field.focus();
                           field.setSelectionRange(caret, caret);""",
                        field, before.replace("|", ""), before.index("|"))
                field.send_keys(Keys.CONTROL + "v")
                self.assertEqual(self.js("return arguments[0].value", field), after)
                self.assertEqual(self.caption(), caption)
        # The browser's own clipboard drops a NUL before the page sees it; text that reaches
        # the page with one is cut there all the same.
        with self.subTest(clipboard="30\x005", by="an input event"):
            field = self.element("Edit1")
            self.js("""const field = arguments[0];
                       field.value = '';
                       field.dispatchEvent(new InputEvent('beforeinput', {
                           inputType: 'insertFromPaste', data: '30\\u00005',
                           bubbles: true, cancelable: true }));""", field)
            self.assertEqual(self.js("return arguments[0].value", field), "30")
            self.assertEqual(self.caption(), "CG=14.7")
        # A browser without editing commands gets the text in all the same.
        with self.subTest(clipboard="15\n", by="a paste where execCommand does nothing"):
            copy = self.element("copy")
            self.js("arguments[0].value = '15\\n'; arguments[0].focus(); arguments[0].select();"
                    " document.execCommand = () => false;", copy)
            copy.send_keys(Keys.CONTROL + "c")
            self.element("Edit1").send_keys(Keys.CONTROL + "a", Keys.NULL, Keys.CONTROL + "v")
            self.assertEqual(self.js("return arguments[0].value", field), "15")
            self.assertEqual(self.caption(), "CG=13.8")

    def test_undo_and_redo_of_a_cut_paste_stay_in_the_field_that_took_it(self):
        self.type_fields("30", "20", "15")
        self.js("""const copy = document.createElement('textarea');
                   copy.value = '40\\r\\n';
                   document.body.append(copy);
                   copy.focus();
                   copy.select();""")
        self.engine.press(Keys.CONTROL, "c")
        self.element("Edit1").send_keys(Keys.CONTROL + "a", Keys.NULL, Keys.CONTROL + "v")
        shown = ("return [document.activeElement.id, document.getElementById('LabelCG')"
                 ".textContent, ...['Edit1', 'Edit2', 'Edit3'].map((id) =>"
                 " document.getElementById(id).value)]")
        pasted = self.js(shown)
        self.assertEqual(pasted[2:], ["40", "20", "15"])
        # The keys go to wherever the focus is, as a person's would.
        for keys, expected in ((("z",), ["Edit1", "CG=14.7", "30", "20", "15"]),
                               (("y",), pasted)):
            with self.subTest(keys="Ctrl+" + keys[0].upper()):
                self.engine.press(Keys.CONTROL, *keys)
                self.assertEqual(self.js(shown), expected)

    def test_fields_hold_at_most_32767_characters_however_text_comes_in(self):
        limit = 32767
        self.js("""const copy = document.createElement('textarea');
                   copy.id = 'copy';
                   document.body.append(copy);""")
        # (the clipboard's text, the field's text before the paste with the caret at its end,
        # what the field then holds)
        cases = [
            ("9" * 100000, "", "9" * limit),
            ("9" * 100000 + "\n", "", "9" * limit),
            ("9" * 100000 + "\n", "12", "12" + "9" * (limit - 2)),
            ("9" * 100, "", "9" * 100),
        ]
        for clipboard, before, after in cases:
            with self.subTest(clipboard=f"{len(clipboard)} characters", before=before):
                copy = self.element("copy")
                self.js("arguments[0].value = arguments[1]; arguments[0].focus();"
                        " arguments[0].select()", copy, clipboard)
                copy.send_keys(Keys.CONTROL + "c")
                field = self.element("Edit1")
                self.js("""const [field, text] = arguments;
                           field.value = text;
                           field.dispatchEvent(new Event('input', { bubbles: true }));
                           field.focus();
                           field.setSelectionRange(text.length, text.length);""", field, before)
                field.send_keys(Keys.CONTROL + "v")
                self.assertEqual(self.js("return arguments[0].value", field), after)
                self.assertEqual(self.caption(), "CG=?")
        for name in FIELDS:
            self.assertEqual(self.element(name).get_attribute("maxlength"), str(limit))


    def test_screen_readers_name_the_fields_and_the_result(self):
        self.type_fields("30", "20", "15")
        self.needs(self.engine.accessible, "Edit1")
        # (the element, its role, name and live setting as a screen reader gets them)
        cases = [("Edit1", "textbox", "中心长度 R=", None),
                 ("Edit2", "textbox", "后掠长度 S=", None),
                 ("Edit3", "textbox", "翼尖长度 T=", None),
                 ("LabelCG", "status", "推荐重心", "polite")]
        for element, role, name, live in cases:
            with self.subTest(element=element):
                self.assertEqual(self.needs(self.engine.accessible, element),
                                 {"role": role, "name": name, "live": live})
        # The drawing's copies of the values are not read a second time.
        copies = self.js("return [...document.querySelectorAll('[data-copy-of]')].map(e => e.id)")
        self.assertEqual(sorted(copies), ["Edit1Copy", "Edit2Copy", "Edit3Copy", "LabelCGCopy"])
        for copy in copies:
            with self.subTest(copy=copy):
                self.assertIsNone(self.engine.accessible(copy), f"{copy} is read out")
        ids = self.js("return [...document.querySelectorAll('[id]')].map(e => e.id)")
        self.assertEqual(len(ids), len(set(ids)), "an id stands on two elements")
        self.assertEqual(self.js("return document.querySelectorAll('[aria-live]').length"), 1)


class PageTest(Behaviour, PageTestCase):
    def test_colours_are_the_desktop_colour_tables(self):
        sys.path.insert(0, str(ROOT / "web"))
        from make_page import colour_table
        table = colour_table(ROOT / "platform" / "ColorTable.h")

        def rgb(name):
            value = table[name]
            return "rgb(%d, %d, %d)" % tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))

        # (an element, its colour property, the layout's colour name for it)
        cases = [("body", "backgroundColor", "clBtnFace"),
                 ("#TabSheet1", "backgroundColor", "clBtnFace"),
                 ("#Edit1", "backgroundColor", "clWindow"),
                 ("#Edit1", "color", "clWindowText"),
                 ("#Label3", "color", "clBlue")]
        for selector, prop_name, colour in cases:
            with self.subTest(element=selector, property=prop_name):
                shown = self.js("return getComputedStyle(document.querySelector(arguments[0]))"
                                "[arguments[1]]", selector, prop_name)
                self.assertEqual(shown, rgb(colour))

    def test_fields_have_no_inner_margins(self):
        for name in FIELDS:
            with self.subTest(field=name):
                padding = self.js("const s = getComputedStyle(document.getElementById("
                                  "arguments[0])); return [s.paddingLeft, s.paddingRight,"
                                  " s.paddingTop, s.paddingBottom]", name)
                self.assertEqual(padding, ["0px"] * 4)

    def test_boxes_stand_where_the_layout_puts_them(self):
        placed = [c for c in LAYOUT.components
                  if c.class_name in ("TPageControl", "TLabel", "TEdit", "TImage")]
        self.assertEqual(
            sorted(self.js("return [...document.querySelectorAll('.label')].map((e) => e.id)")),
            sorted(c.name for c in placed if c.class_name == "TLabel"))
        for component in placed:
            with self.subTest(widget=component.name):
                shown = self.js("""
                    const e = document.getElementById(arguments[0]), p = e.offsetParent;
                    const r = e.getBoundingClientRect(), q = p.getBoundingClientRect();
                    return [p.id, r.left - q.left, r.top - q.top, r.width, r.height];
                    """, component.name)
                self.assertEqual(shown[0], component.parent)
                for edge, value, expected in zip("xywh", shown[1:], component.rect):
                    self.assertLessEqual(abs(value - expected), TOLERANCE, f"{edge}: {shown[1:]}")

    def test_fields_take_any_text_and_keep_it_text(self):
        for name in FIELDS:
            with self.subTest(field=name):
                field = self.element(name)
                self.assertEqual((field.tag_name, field.get_attribute("type"),
                                  field.get_attribute("inputmode"),
                                  field.get_attribute("enterkeyhint")),
                                 ("input", "text", "text", None))
        for markup in ("<b>1</b>", '<img src="x" onerror="alert(1)">'):
            with self.subTest(markup=markup):
                self.open()
                count = "return document.getElementsByTagName('*').length"
                before = self.js(count)
                self.js("""
                    for (const e of document.querySelectorAll('#Form1 input')) {
                        e.value = arguments[0];
                        e.dispatchEvent(new Event('input', { bubbles: true }));
                    }""", markup)
                self.assertEqual(self.js(count), before)
                self.assertEqual(self.caption(), "CG=?")
                self.assertEqual(self.element("Edit1").get_attribute("value"), markup)

    def test_picture_is_the_bitmap_at_density_1(self):
        self.assert_picture_shown(1, BITMAP)

    def test_enter_does_nothing_in_a_field(self):
        self.type_fields("30", "20", "15")
        for name in FIELDS:
            with self.subTest(field=name):
                self.element(name).send_keys(Keys.ENTER)
                self.assertEqual(self.js("return document.activeElement.id"), name)
        self.assertEqual(self.caption(), "CG=14.7")


class DenseScreenTest(PageTestCase):
    DENSITY = 2

    def test_picture_is_the_2x_picture(self):
        self.assertTrue(PICTURE_2X.is_file(), f"{PICTURE_2X} is missing")
        self.assert_picture_shown(2, PICTURE_2X)

    def test_typed_dimensions_give_the_centre_of_gravity(self):
        self.type_fields("30", "20", "15")
        self.assertEqual(self.caption(), "CG=14.7")
        self.keep_page_shot("page-2x.png")


class PhoneTest(Behaviour, PageTestCase):
    """A phone held upright (390 x 844, three device pixels to the pixel): the page becomes a form
    for fingers, and everything the page does works there as in the window."""

    WIDTH, HEIGHT, DENSITY, MOBILE = 390, 844, 3, True
    SHOT = "page-phone.png"
    # What fingers and eyes need, in pixels as the user sees them: a tap target, the text a
    # field's focus lands on (less makes iOS zoom in), and the result.
    TARGET, FIELD_TEXT, RESULT_TEXT = 44, 16, 20

    def seen(self, selector):
        """An element's box and font size as the user sees them: times the page's scale."""
        return self.js("""
            const e = document.querySelector(arguments[0]), r = e.getBoundingClientRect();
            const k = visualViewport.scale;
            return {left: r.left * k, top: r.top * k, right: r.right * k, bottom: r.bottom * k,
                    width: r.width * k, height: r.height * k,
                    font: parseFloat(getComputedStyle(e).fontSize) * k,
                    shown: getComputedStyle(e).display !== 'none' && r.width > 0};""", selector)

    def layout_is_phone(self):
        return self.js("return getComputedStyle(document.getElementById('Form1'))"
                       ".getPropertyValue('--phone').trim() === '1'")

    def test_fields_and_result_are_sized_for_fingers_and_eyes(self):
        self.addCleanup(self.emulate, self.WIDTH, self.HEIGHT)
        for width, height in ((390, 844), (320, 568)):
            with self.subTest(screen=f"{width}x{height}"):
                self.emulate(width, height)
                self.open()
                self.type_fields("30", "20", "15")
                for name, hint in zip(FIELDS, ("next", "next", "done")):
                    field = self.seen(f"#{name}")
                    self.assertGreaterEqual(min(field["width"], field["height"]), self.TARGET,
                                            (name, field))
                    self.assertGreaterEqual(field["font"], self.FIELD_TEXT, (name, field))
                    self.assertEqual([self.element(name).get_attribute(a)
                                      for a in ("inputmode", "enterkeyhint")], ["numeric", hint])
                    caption = self.js("return document.querySelector('label[for=' +"
                                      " arguments[0] + ']').textContent", name)
                    self.assertEqual(caption, self.element(name).get_attribute("aria-label"))
                result = self.seen("#LabelCG")
                self.assertGreaterEqual(min(result["font"], result["height"]), self.RESULT_TEXT,
                                        result)
                self.assertEqual(self.caption(), "CG=14.7")
                # Nothing reaches past the edge of the view.
                self.assertLessEqual(*self.js("const root = document.documentElement;"
                                              " return [root.scrollWidth, root.clientWidth]"))

    def test_the_drawing_fits_the_width_with_its_labels_and_copies_in_place(self):
        self.type_fields("30", "20", "15")
        picture = self.seen("#Image1")
        self.assertLessEqual(picture["right"], self.WIDTH)
        self.assertAlmostEqual(picture["width"] / picture["height"], 636 / 318, places=2)
        scale = picture["width"] / LAYOUT.find("Image1").rect.width
        on_drawing = [(c.name, c.rect) for c in LAYOUT.components
                      if c.parent == "TabSheet1" and c.class_name == "TLabel" and
                      c.name != "LabelCG"]
        on_drawing += [(f"{c.name}Copy", c.rect) for c in LAYOUT.components
                       if c.class_name == "TEdit" or c.name == "LabelCG"]
        for name, (x, y, _, _) in on_drawing:
            with self.subTest(on_drawing=name):
                shown = self.seen(f"#{name}")
                self.assertTrue(shown["shown"], name)
                self.assertAlmostEqual(shown["left"] - picture["left"], x * scale, delta=1)
                self.assertAlmostEqual(shown["top"] - picture["top"], y * scale, delta=1)
        copies = {name: self.element(f"{name}Copy").get_attribute("textContent")
                  for name in (*FIELDS, "LabelCG")}
        self.assertEqual(copies, {"Edit1": "30", "Edit2": "20", "Edit3": "15",
                                  "LabelCG": "CG=14.7"})
        # The tab's caption, the unit note and the address line stay in sight.
        for name in ("TabSheet1Tab", "Label9", "Label1"):
            with self.subTest(visible=name):
                shown = self.seen(f"#{name}")
                self.assertTrue(shown["shown"] and self.element(name).is_displayed(), name)
                self.assertLessEqual(shown["right"], self.WIDTH, name)

    def test_enter_goes_on_to_the_next_field_and_then_puts_the_keyboard_away(self):
        self.type_fields("30", "20", "15")
        self.element("Edit1").click()
        focused = ("const e = document.activeElement;"
                   " return [e.id, e.selectionStart, e.selectionEnd]")
        for expected in (["Edit2", 0, 2], ["Edit3", 0, 2], ["", None, None]):
            with self.subTest(to=expected[0] or "no field"):
                self.engine.press(Keys.ENTER)
                shown = self.js(focused)
                if expected[0]:
                    self.assertEqual(shown, expected)
                else:
                    self.assertNotIn(shown[0], FIELDS)
        self.assertEqual(self.caption(), "CG=14.7")

    def test_result_and_field_stay_in_view_above_the_keyboard(self):
        # The space a phone leaves above its keyboard; the screen stays a phone's.
        self.addCleanup(self.emulate, self.WIDTH, self.HEIGHT)
        self.emulate(390, 464)
        self.open()
        self.type_fields("30", "20", "15")
        for name in FIELDS:
            with self.subTest(field=name):
                self.element(name).click()
                self.assertEqual(self.js("return document.activeElement.id"), name)
                view = self.js("return [visualViewport.offsetTop, visualViewport.height,"
                               " visualViewport.scale]")
                top, bottom = view[0] * view[2], (view[0] + view[1]) * view[2]
                for shown_name in (name, "LabelCG"):
                    shown = self.seen(f"#{shown_name}")
                    self.assertGreaterEqual(shown["top"], top, (shown_name, shown, view))
                    self.assertLessEqual(shown["bottom"], bottom, (shown_name, shown, view))

    def test_the_screen_width_alone_picks_the_layout(self):
        self.addCleanup(self.emulate, self.WIDTH, self.HEIGHT)
        form_width = LAYOUT.form.rect.width
        # (screen, whether the phone's layout shows); where the engine can, the page stays open
        # as the screen shortens (as under a keyboard) and turns.
        cases = [((390, 300), True), ((844, 390), False), ((390, 844), True),
                 ((form_width, 390), False)]
        live = self.engine.screen_keeps_page
        self.type_fields("30", "20", "15")
        for screen, phone in cases:
            with self.subTest(screen=screen, page_kept=live):
                self.emulate(*screen)
                if not live:
                    self.open()
                    self.type_fields("30", "20", "15")
                wait_for(lambda: self.layout_is_phone() == phone and
                         self.element("Edit1").get_attribute("inputmode") ==
                         ("numeric" if phone else "text"),
                         PATIENCE, "the layout and the keyboard to follow the screen")
                field = self.seen("#Edit1")
                if phone:
                    self.assertGreaterEqual(field["height"], self.TARGET)
                else:
                    self.assertEqual((field["width"], field["height"]),
                                     tuple(LAYOUT.find("Edit1").rect[2:]))
                    self.assertEqual(self.seen("#Form1")["width"], form_width)
                self.assertEqual(self.caption(), "CG=14.7")


class ZoomTest(PageTestCase):
    """A desktop browser's zoom: fewer, larger CSS pixels on the same screen."""

    def test_zoom_enlarges_the_page_and_scrolls_sideways_where_it_must(self):
        self.addCleanup(self.emulate, self.WIDTH, self.HEIGHT)
        form_width = LAYOUT.form.rect.width
        for zoom in (1.5, 2, 3, 4):
            with self.subTest(zoom=zoom):
                # The screen keeps its size: zoom does not make it a phone's.
                self.needs(self.engine.zoom, zoom, 1280, 800)
                self.open()
                shown = self.js("""
                    const r = document.getElementById('Form1').getBoundingClientRect();
                    const root = document.documentElement;
                    return [r.width, root.scrollWidth, root.clientWidth, visualViewport.scale];""")
                laid_out, scroll_width, client_width, scale = shown
                # The form keeps its size in CSS pixels, so it grows on the screen with the zoom.
                self.assertEqual((laid_out, scale), (form_width, 1), shown)
                if client_width < form_width:
                    self.assertGreaterEqual(scroll_width, form_width, shown)
                    self.js("window.scrollTo(100000, 0)")
                    self.assertEqual(self.js("return window.scrollX"), form_width - client_width)


class NoWebAssemblyTest(PageTestCase):
    """A browser where WebAssembly is missing or forbidden."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.engine.preload("delete globalThis.WebAssembly;")
        except Unsupported as gap:
            raise unittest.SkipTest(f"{cls.engine.name} cannot do this: {gap}")

    def test_a_notice_says_so_in_both_languages_and_the_fields_stay_usable(self):
        notice = self.element("notice")
        self.assertTrue(notice.is_displayed())
        self.assertIn("此浏览器无法运行计算", notice.text)
        self.assertIn("The calculation cannot run in this browser", notice.text)
        self.assertEqual(notice.get_attribute("role"), "alert")
        self.type_fields("30", "20", "15")
        self.assertEqual([self.element(n).get_attribute("value") for n in FIELDS],
                         ["30", "20", "15"])
        self.type_fields("1", "5", "-1")
        self.assertEqual(self.caption(), "CG=?")
        self.assertFalse(self.js("return document.getElementById('box').open"))


if __name__ == "__main__":
    ENGINE, PAGE = sys.argv.pop(1), sys.argv.pop(1)
    missing = engines.missing(ENGINE)
    if missing:
        print(f"skipped, not installed: {missing}", file=sys.stderr)
        sys.exit(SKIP)
    SHOTS = pathlib.Path(os.environ.get("WINGCG_SHOTS_DIR") or pathlib.Path(PAGE).parent)
    SHOTS.mkdir(parents=True, exist_ok=True)
    unittest.main(verbosity=2)
