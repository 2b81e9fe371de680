# SPDX-License-Identifier: MIT
"""The real program on a desktop: how its window presents itself to the window manager, where it
opens on screens too small for its stored place, every way a user closes it ends the program
with exit code 0, and two copies run side by side independently.

Usage: test_desktop.py PROGRAM [unittest options]
"""

import os
import signal
import re
import sys
import time
import unittest

from waiting import wait_for
from xsession import XSession, require_tools

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import storedlayout  # noqa: E402

PROGRAM = None
# Seconds the process may take to end after the user's action: the wait ends with the process,
# so the limit is set for a busy machine.
EXIT_WITHIN = 60


def focus_first_field(session, window):
    session.key("Tab")  # the focus starts on the tab row; one Tab reaches the first field


def press(*keys):
    return lambda session, window: session.key(*keys)


def window_menu_close(session, window):
    # Alt+Space opens the window manager's window menu; "c" picks its Close entry.
    session.key("alt+space")
    wait_for(session.popup_menu_shown, 30, "the window menu")
    session.key("c")


def title_bar_close_button(session, window):
    # The close button is the rightmost one on the title bar, about 11 pixels in from the
    # frame's right edge in openbox's stock theme.
    x, y, width, _ = session.geometry(window)
    left, right, top, _ = session.frame_extents(window)
    session.click(x + width + right - 11, y - top // 2)


def window_manager_key(*keys):
    """A key the window manager handles itself. Under load openbox now and then drops the first
    such press that comes right after it focused a newly mapped window (the window stays active
    and a second press closes it), so the key is pressed again, up to twice more, while the
    window is still there. What the program does with the close request is the same as for
    close_request, which sends it once."""
    def send(session, window):
        for _ in range(3):
            session.key(*keys)
            try:
                wait_for(lambda: window not in session.search("--name", ".*"), 1.5,
                         "the window gone")
                return
            except AssertionError:
                pass
    return send


def close_request(session, window):
    session.request_close(window)


CLOSE_WAYS = [
    ("Alt+F4", [], window_manager_key("alt+F4")),
    ("window manager close request", [], close_request),
    ("window menu Close", [], window_menu_close),
    ("title bar close button", [], title_bar_close_button),
    ("Alt+X on the tab row", [], press("alt+x")),
    ("Alt+X in a field", [focus_first_field], press("alt+x")),
    ("Alt+Shift+X in a field", [focus_first_field], press("alt+shift+x")),
    ("X alone on the tab row", [], press("x")),
]


LAYOUT = storedlayout.read(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                         "ui", "Unit1.ui"))
FORM = LAYOUT.form.rect

# Screen density as the desktop announces it (Xft.dpi), and the client area the window must
# then have: the stored one at the layout's density, every edge scaled by 120/96 at 120.
DENSITIES = [(dpi, (storedlayout.scale(FORM.width, dpi, LAYOUT.dpi),
                    storedlayout.scale(FORM.height, dpi, LAYOUT.dpi))) for dpi in (96, 120)]

# The sizes the program embeds its icon at, which the window offers the window manager to pick from
# rather than scaling one.
ICON_SIZES = {16, 22, 24, 32, 48, 64}


def exit_button_centre():
    """The middle of the exit button, 退出(X), in the client area at 96 dpi, from the layout."""
    x, y, width, height = LAYOUT.find("Button1").rect
    return x + width // 2, y + height // 2


class DesktopTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(XSession())

    def test_window_as_the_window_manager_sees_it(self):
        self.addCleanup(self.session.set_dpi, 96)
        for dpi, size in DENSITIES:
            with self.subTest(f"{dpi} dpi"):
                self.session.set_dpi(dpi)
                program = self.session.start(PROGRAM)
                window = program.wait_for_window()
                x, y, width, height = self.session.geometry(window)
                self.assertEqual((width, height), size)
                self.assertIn('= "wingcg", "wingcg"', self.session.prop(window, "WM_CLASS"))
                # Fixed size: the frame cannot be dragged to another size.
                hints = self.session.prop(window, "WM_NORMAL_HINTS")
                self.assertIn("minimum size: {} by {}".format(*size), hints)
                self.assertIn("maximum size: {} by {}".format(*size), hints)
                icons = re.findall(r"Icon \((\d+) x (\d+)\)",
                                   self.session.prop(window, "_NET_WM_ICON"))
                self.assertLessEqual({(s, s) for s in ICON_SIZES},
                                     {(int(w), int(h)) for w, h in icons}, "icon sizes offered")
                if dpi == 96:
                    left, _, top, _ = self.session.frame_extents(window)
                    self.assertEqual((x - left, y - top), (FORM.x, FORM.y),
                                     "outer top-left corner")
                self.session.request_close(window)
                self.assertEqual(program.wait_exit(EXIT_WITHIN)[0], 0, program.output())

    def test_every_way_of_closing_exits_with_zero(self):
        for name, preparation, close in CLOSE_WAYS:
            with self.subTest(name):
                program = self.session.start(PROGRAM)
                window = program.wait_for_window()
                self.session.activate(window)
                for step in preparation:
                    step(self.session, window)
                start = time.monotonic()
                close(self.session, window)
                code, _ = program.wait_exit(EXIT_WITHIN)
                print(f"  {name}: exit code {code} after {time.monotonic() - start:.2f} s",
                      file=sys.stderr)
                self.assertEqual(code, 0, program.output())
                self.assertFalse(program.boxes(), "an error box stayed behind")

    def test_a_second_copy_runs_beside_the_first(self):
        first = self.session.start(PROGRAM)
        first_window = first.wait_for_window()
        second = self.session.start(PROGRAM)
        second_window = second.wait_for_window()
        self.assertNotEqual(first_window, second_window)
        self.assertIn("IsViewable", self.session.run(["xwininfo", "-id", str(first_window)]))

        # Closing the first copy leaves the second running and usable.
        self.session.request_close(first_window)
        self.assertEqual(first.wait_exit(EXIT_WITHIN)[0], 0, first.output())
        # Whatever the first copy's end does to the second has reached it once it answers.
        second.sync()
        self.assertIsNone(second.proc.poll(), "the second copy ended with the first")
        # A click on its exit button, which does not depend on where the window manager has
        # put the keyboard focus after the first window went.
        x, y, _, _ = self.session.geometry(second_window)
        centre_x, centre_y = exit_button_centre()
        self.session.click(x + centre_x, y + centre_y)
        self.assertEqual(second.wait_exit(EXIT_WITHIN)[0], 0, second.output())


# Screens too small for the window at its stored place (221, 335): (screen size, Xft.dpi, where
# the frame's top-left must be, or None for anywhere that keeps the whole frame on the screen).
SMALL_SCREENS = [
    ((800, 600), 96, None),
    ((1024, 600), 96, None),
    # 1447 x 884 at 192 would be wider than the screen: the layout stops growing where the
    # window still fits.
    ((1280, 1024), 192, None),
]


class SmallScreenTest(unittest.TestCase):
    def test_window_opens_where_it_can_be_reached(self):
        for (width, height), dpi, corner in SMALL_SCREENS:
            with self.subTest(f"{width}x{height} at {dpi} dpi"):
                with XSession(width, height) as session:
                    session.set_dpi(dpi)
                    program = session.start(PROGRAM)
                    window = program.wait_for_window()
                    # The window may still move once it knows the size of its frame.
                    x, y, frame_width, frame_height = session.settled_frame(window)
                    frame = f"frame {frame_width} x {frame_height} at ({x}, {y})"
                    if corner is None:
                        self.assertTrue(x >= 0 and y >= 0 and x + frame_width <= width
                                        and y + frame_height <= height,
                                        f"{frame} is not wholly on the {width} x {height} screen")
                    else:
                        self.assertEqual((x, y), corner, f"{frame}: top-left corner")
                    session.request_close(window)
                    self.assertEqual(program.wait_exit(EXIT_WITHIN)[0], 0, program.output())


    def test_a_density_past_every_screen_keeps_the_window_on_it_and_answering(self):
        for font_dpi in ("500", "100000"):
            with self.subTest(QT_FONT_DPI=font_dpi):
                with XSession(1280, 1024) as session:
                    program = session.start(PROGRAM, {"QT_FONT_DPI": font_dpi})
                    window = program.wait_for_window()
                    x, y, frame_width, frame_height = session.settled_frame(window)
                    self.assertTrue(x >= 0 and y >= 0 and x + frame_width <= 1280
                                    and y + frame_height <= 1024,
                                    f"frame {frame_width} x {frame_height} at ({x}, {y}) is not "
                                    "wholly on the 1280 x 1024 screen")
                    # Answering: its event loop takes a request from the window system, and
                    # SIGTERM closes the window as the exit button does.
                    program.sync()
                    program.proc.send_signal(signal.SIGTERM)
                    code, _ = program.wait_exit(EXIT_WITHIN)
                    self.assertEqual(code, 0, program.output())


if __name__ == "__main__":
    require_tools("Xvfb", "openbox", "xdotool", "xprop", "xwininfo")
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
