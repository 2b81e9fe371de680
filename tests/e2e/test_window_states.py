# SPDX-License-Identifier: MIT
"""The real program's fixed-size window asked to change its state through the window manager,
as a pager or a keyboard shortcut does (wmctrl sends the same requests): a maximise that the
window manager turns down leaves the window as it is; a window the window manager makes full
screen takes the size it is given, the page staying at its top left on the window colour; and
restoring gives back its one size and place. The program lives through all of it.

Usage: test_window_states.py PROGRAM [unittest options]
"""

import sys
import unittest

from waiting import wait_for
from xsession import XSession, require_tools

PROGRAM = None
SCREEN = (1280, 1024)

# The window managers here. Neither offers maximise for a window of fixed size; both offer full
# screen.
WINDOW_MANAGERS = ["openbox", "xfwm4"]


class WindowStatesTest(unittest.TestCase):
    def check(self, session):
        program = session.start(PROGRAM)
        window = program.wait_for_window()
        session.settled_frame(window)
        place = session.geometry(window)
        size = place[2:]
        page = wait_for(lambda: session.screenshot(*place), 30, "the page drawn")
        face = page.pixel(1, size[1] - 1)  # the window colour, below the page's frame

        def state():
            return session.prop(window, "_NET_WM_STATE")

        def request(change):
            session.run(["wmctrl", "-i", "-r", str(window), "-b", change])

        # The window manager takes requests in turn: once the second is answered, the first has
        # been answered (or turned down) too.
        request("add,maximized_vert,maximized_horz")
        request("add,fullscreen")
        wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in state(), 30, "full screen")
        self.assertNotIn("_NET_WM_STATE_MAXIMIZED", state())

        # Full screen, the window manager gives the window the screen or leaves it its size.
        def at_top_left():
            x, y, *given = session.geometry(window)
            return tuple(given) if (x, y) == (0, 0) and tuple(given) in (size, SCREEN) else None
        given = wait_for(at_top_left, 30, "the window at the top left")

        def drawn():
            shot = session.screenshot(0, 0, *given)
            if any(shot.pixel(x, y) != page.pixel(x, y)
                   for y in range(0, size[1], 7) for x in range(0, size[0], 7)):
                return None
            beyond = [(x, y) for x, y in ((size[0], size[1] // 2), (size[0] // 2, size[1]),
                                          (given[0] - 1, given[1] - 1))
                      if x < given[0] and y < given[1]]
            return all(shot.pixel(x, y) == face for x, y in beyond)
        wait_for(drawn, 30, f"the page at the top left of {given} on the window colour")
        self.assertEqual(session.geometry(window), (0, 0, *given), "the size given is kept")

        request("remove,fullscreen")
        try:
            wait_for(lambda: session.geometry(window) == place, 30, "the window back in place")
        except AssertionError:
            self.assertEqual(session.geometry(window), place, "the window back in place")
        fixed = ["{} size: {} by {}".format(limit, *size) for limit in ("minimum", "maximum")]
        wait_for(lambda: all(limit in session.prop(window, "WM_NORMAL_HINTS") for limit in fixed),
                 30, "the size limits back")
        wait_for(lambda: not session.screenshot(*place).differences(page), 30,
                 "the page as it was")

        session.request_close(window)
        self.assertEqual(program.wait_exit(60)[0], 0, program.output())

    def test_each_window_manager(self):
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager), XSession(
                    *SCREEN, window_manager=window_manager) as session:
                self.check(session)


if __name__ == "__main__":
    require_tools("Xvfb", "openbox", "xfwm4", "wmctrl", "xdotool", "xprop", "xwininfo",
                  "import")
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
