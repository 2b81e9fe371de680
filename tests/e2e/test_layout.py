# SPDX-License-Identifier: MIT
"""Where the window's controls and its picture stand on the screen: at denser screens every edge
of the layout and the picture grow by the window font's measured height over 12, so the labels
keep their places on the drawing; in a right-to-left language, or with the toolkit's
command-line options, the window looks exactly as it does without them. Positions are read
through the accessibility bus (AT-SPI) and the drawing from screenshots.

Run inside its own session bus: dbus-run-session -- test_layout.py PROGRAM [unittest options]
"""

import os
import subprocess
import sys
import unittest

from waiting import wait_for
from xsession import XSession, require_tools

from a11y import FIELD_NAMES, RESULT_PREFIX, extents, find_app, fresh, set_text, walk

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import storedlayout  # noqa: E402

PROGRAM = None
LAYOUT = storedlayout.read(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                         "ui", "Unit1.ui"))
A11Y_ENV = {"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

# The window font's measured height in pixels at each announced density (Xft.dpi); the layout
# was made for its stored text height (12).
TEXT_HEIGHT = {96: 12, 120: 15, 144: 20, 192: 26}

# The drawing's red dimension arrows at 96 dpi: a vertical shaft at x from y0 to y1 (tips
# included), in picture pixels.
ARROWS = [("CG arrow", 280, 41, 147), ("R arrow", 321, 41, 201), ("S arrow", 610, 41, 235),
          ("T arrow", 610, 237, 299)]


def scale_edge(value, text_height):
    """A layout edge at the given font height: value * height / the stored text height, halves
    away from zero."""
    return storedlayout.scale(value, text_height, LAYOUT.text_height)


def page_controls():
    """The labels and fields on the picture's page as the stored layout places them at 96 dpi:
    {name on the bus: (role, (x, y, width, height))}, relative to the page."""
    page = next(c for c in LAYOUT.components if c.class_name == "TTabSheet")
    controls = {}
    for component in LAYOUT.children(page):
        if component.class_name == "TLabel":
            controls[component.caption] = ("label", component.rect)
        elif component.class_name == "TEdit":
            controls[component.properties["accessibleName"]] = ("text", component.rect)
    return controls


def is_red(pixel):
    r, g, b = pixel
    return r >= 200 and g <= 110 and b <= 110


def is_on_label(pixel):
    """White, or the labels' blue text drawn on white at any coverage: smoothed edges fade
    towards white with blue staying full and red and green rising together."""
    r, g, b = pixel
    return b >= 245 and abs(r - g) <= 16 and max(r, g) <= b


def is_strong_blue(pixel):
    r, g, b = pixel
    return b >= 200 and b - max(r, g) >= 128


def label_ink(shot, box):
    """(clearly blue text pixels, foreign pixels) inside a label's rectangle of the shot."""
    blue, foreign = 0, []
    for where, pixel in shot.pixels(*box):
        if not is_on_label(pixel):
            foreign.append((where, pixel))
        elif is_strong_blue(pixel):
            blue += 1
    return blue, foreign


class Window:
    """One running copy, with its controls as the accessibility bus reports them."""

    def __init__(self, session, extra_env=None, args=()):
        self.session = session
        self.program = session.start(PROGRAM, {**A11Y_ENV, **(extra_env or {})}, args)
        self.window_id = self.program.wait_for_window()
        self.app = find_app(self.program.pid)
        nodes = list(walk(self.app))
        self.fields = {n.name: n for n in nodes if n.getRoleName() == "text"}
        self.labels = {n.name: n for n in nodes if n.getRoleName() == "label"}
        self.result = next(n for n in nodes if n.getRoleName() == "label"
                           and n.name.startswith(RESULT_PREFIX))
        # The page that carries the picture and the controls over it.
        self.page = next(iter(self.fields.values())).parent
        self.named = {(n.getRoleName(), n.name): n for n in nodes
                      if n.name and n.getRoleName() != "application"}
        session.settled_frame(self.window_id)  # it may still move once it knows its frame
        self.client = session.geometry(self.window_id)

    def close(self):
        if self.program.proc.poll() is None:
            self.session.request_close(self.window_id)
            code, _ = self.program.wait_exit(5)
            if code != 0:
                raise AssertionError(f"closing the window gave exit code {code}:\n"
                                     + self.program.output())

    def page_origin(self):
        return extents(self.page)[:2]

    def client_shot(self):
        return self.session.screenshot(*self.client)

    def settled_client_shot(self):
        """The client area once two shots in a row agree: the window has finished painting."""
        last = [None]

        def settled():
            shot = self.client_shot()
            same = last[0] is not None and shot.data == last[0].data
            last[0] = shot
            return shot if same else None
        return wait_for(settled, 60, "the window to finish painting", interval=0.2)


class ScaledLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Large enough for the window at 192 dpi at its stored place.
        cls.session = cls.enterClassContext(XSession(2560, 1600))
        cls.controls = page_controls()

    def open(self, dpi):
        self.session.set_dpi(dpi)
        self.addCleanup(self.session.set_dpi, 96)
        window = Window(self.session)
        self.addCleanup(window.close)
        return window

    def test_layout_and_picture_scale_together(self):
        # 96 is the layout's own density: there the stored picture and places hold as they are.
        for dpi in (96, 120, 144, 192):
            with self.subTest(dpi=dpi):
                self.check_density(dpi, self.open(dpi))

    def check_density(self, dpi, w):
        m = TEXT_HEIGHT[dpi]
        scale = lambda v: scale_edge(v, m)
        with self.subTest("client area"):
            self.assertEqual(w.client[2:], (scale(LAYOUT.form.rect.width),
                                            scale(LAYOUT.form.rect.height)))

        ox, oy = w.page_origin()
        relative = lambda box: (box[0] - ox, box[1] - oy, box[2], box[3])
        with self.subTest("controls at their scaled places on the page"):
            misplaced = []
            for name, (role, (x, y, width, height)) in self.controls.items():
                node = (w.result if name.startswith(RESULT_PREFIX) else
                        w.labels.get(name) if role == "label" else w.fields.get(name))
                if node is None:
                    misplaced.append(f"{role} {name!r}: not on the bus")
                    continue
                actual = relative(extents(node))
                wanted = (scale(x), scale(y)) + ((scale(width), scale(height))
                                                 if role == "text" else actual[2:])
                if any(abs(a - b) > 1 for a, b in zip(actual, wanted)):
                    misplaced.append(f"{role} {name!r}: at {actual}, wanted {wanted}")
            if misplaced:
                self.fail("relative to the page at (%d, %d):\n  " % (ox, oy)
                          + "\n  ".join(misplaced))

        with self.subTest("picture size"):
            picture = [n for n in fresh(w.page) if n is not None
                       and n.getRoleName() not in ("label", "text")]
            self.assertEqual(len(picture), 1, [n.getRoleName() for n in picture])
            box = relative(extents(picture[0]))
            picture_size = LAYOUT.find("Image1").rect[2:]
            wanted = (0, 0, scale(picture_size[0]), scale(picture_size[1]))
            self.assertTrue(all(abs(a - b) <= 1 for a, b in zip(box, wanted)),
                            f"the picture is at {box} on the page, wanted {wanted}")

        shot = w.settled_client_shot()
        # The page's place within the shot.
        px, py = ox - w.client[0], oy - w.client[1]
        with self.subTest("arrows drawn at their scaled places"):
            self.check_arrows(shot, px, py, scale)

        with self.subTest("no picture ink under the labels"):
            labels = [w.result] + [w.labels[name] for name, (role, _) in self.controls.items()
                                   if role == "label" and not name.startswith(RESULT_PREFIX)
                                   and name in w.labels]
            self.check_labels_clear(shot, w, labels, "")

        for name, text in zip(FIELD_NAMES, ("30", "20", "15")):
            set_text(w.fields[name], text)
        wait_for(lambda: fresh(w.result).name == "CG=14.7", 30,
                 f"the result to read CG=14.7 (it reads {fresh(w.result).name!r})")
        with self.subTest("the longer result stays clear of the arrows"):
            shot = w.settled_client_shot()
            box = extents(w.result)
            inside = (box[0] - w.client[0], box[1] - w.client[1], box[2], box[3])
            red = [where for where, pixel in shot.pixels(*inside) if is_red(pixel)]
            if red:
                self.fail(f"{len(red)} red arrow pixels inside the result label at {box}, e.g. "
                          f"{red[:8]} (client coordinates)")
            self.check_labels_clear(shot, w, [w.result], " after typing 30, 20, 15")

    def check_arrows(self, shot, px, py, scale):
        wrong = []
        for name, x, y0, y1 in ARROWS:
            column = px + scale(x)
            rows = range(py + scale(y0) + 2, py + scale(y1) - 1)
            hits = sum(any(is_red(shot.pixel(c, r)) for c in range(column - 1, column + 2)
                           if 0 <= c < shot.width)
                       for r in rows if 0 <= r < shot.height)
            if hits < 0.95 * len(rows):
                # Where the shaft is instead, on the row half way down, to show the fault.
                middle = (rows.start + rows.stop) // 2
                red = [c - px for c in range(shot.width)
                       if 0 <= middle < shot.height and is_red(shot.pixel(c, middle))]
                wrong.append(f"{name}: red at page x {scale(x)}±1 on {hits} of {len(rows)} rows "
                             f"from y {scale(y0) + 2}; on page row {middle - py} red is at x "
                             f"{red[:12]}")
        if wrong:
            self.fail("\n  ".join(["page at (%d, %d) of the client area" % (px, py)] + wrong))

    def check_labels_clear(self, shot, w, labels, when):
        faults = []
        for label in labels:
            box = extents(label)
            inside = (box[0] - w.client[0], box[1] - w.client[1], box[2], box[3])
            blue, foreign = label_ink(shot, inside)
            if not blue:
                faults.append(f"{label.name!r} at {box}: no blue text inside its rectangle")
            if foreign:
                faults.append(f"{label.name!r} at {box}: {len(foreign)} pixels neither white "
                              f"nor its blue text on white, e.g. {foreign[:4]}")
        if faults:
            self.fail(f"label rectangles{when} (pixels in client coordinates):\n  "
                      + "\n  ".join(faults))


def qt_translation(name):
    try:
        folder = subprocess.run(["qtpaths6", "-query", "QT_INSTALL_TRANSLATIONS"],
                                capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        folder = "/usr/share/qt6/translations"
    path = os.path.join(folder, name)
    return path if os.path.exists(path) else None


# Ways to start the program that would turn a window's layout around or restyle it.
VARIANTS = [
    ("Hebrew locale", {"LANG": "he_IL.UTF-8", "LC_ALL": None, "LANGUAGE": None}, ()),
    ("-reverse -style windows", {}, ("-reverse", "-style", "windows")),
]


class FixedLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(XSession())

    def capture(self, extra_env=None, args=()):
        """The client area's size and pixels, and the rectangle within it of every named
        control that is shown."""
        w = Window(self.session, extra_env, args)
        self.addCleanup(w.close)
        self.session.activate(w.window_id)
        shot = w.settled_client_shot()
        cx, cy = w.client[:2]
        boxes = {}
        for key, node in w.named.items():
            x, y, width, height = extents(node)
            if width and height:
                boxes[key] = (x - cx, y - cy, width, height)
        w.close()
        return w.client[2:], shot, boxes

    def test_window_ignores_language_direction_and_toolkit_options(self):
        if not qt_translation("qtbase_he.qm"):
            self.skipTest("qtbase_he.qm is not installed (qt6-translations-l10n): Hebrew would "
                          "not turn the toolkit right to left")
        size, plain, plain_boxes = self.capture()
        for name, extra_env, args in VARIANTS:
            with self.subTest(run=name):
                other_size, shot, boxes = self.capture(extra_env, args)
                self.assertEqual(other_size, size, "client area")
                with self.subTest("controls"):
                    moved = [f"{role} {label!r}: {boxes.get((role, label))} instead of {box}"
                             for (role, label), box in plain_boxes.items()
                             if boxes.get((role, label)) != box]
                    if moved:
                        self.fail("controls not where the plain run has them (client "
                                  "coordinates):\n  " + "\n  ".join(moved))
                with self.subTest("pixels"):
                    differ = shot.differences(plain)
                    if differ:
                        xs, ys = [p[0] for p in differ], [p[1] for p in differ]
                        self.fail(f"{len(differ)} pixels differ from the plain run, within x "
                                  f"{min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)} of the client "
                                  "area")


if __name__ == "__main__":
    require_tools("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import")
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
