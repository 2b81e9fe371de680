# SPDX-License-Identifier: MIT
"""The window as a user drives it: keys typed with xdotool into the real program on an X
desktop, the result read back through the accessibility bus (AT-SPI), the way a screen reader
sees it.

Run inside its own session bus: dbus-run-session -- test_fields.py PROGRAM [unittest options]
"""

import re
import sys
import unittest

from waiting import wait_for
from xsession import APP_TITLE, ClipboardOwner, XSession, require_tools

from a11y import (DEFAULT_STARTUP_TIMEOUT_MS, DEFAULT_TIMEOUT_MS, FIELD_NAMES, Atspi, GLib,
                  find_app, fresh, pyatspi, walk)

PROGRAM = None
TAB_ROW = ("page tab list", "后掠飞翼")
BUTTON_NAME = "退出(X)"
NUMBER_RESULT = re.compile(r"CG=-?\d+\.\d")
# The longest text the toolkit's entry field holds; a longer paste keeps its beginning.
FIELD_CAPACITY = 32767


def sanitized(binary):
    """Whether the program was built with AddressSanitizer, whose own bookkeeping swamps the
    program's memory use."""
    with open(binary, "rb") as f:
        return b"AddressSanitizer" in f.read()


def resident_kib(pid):
    """The process's resident memory (VmRSS), in KiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmRSS for process {pid}")


class Window:
    """The running program's window as the accessibility bus shows it."""

    def __init__(self, session, program):
        self.session = session
        self.program = program
        self.app = find_app(program.pid)
        nodes = list(walk(self.app))
        self.result = next(n for n in nodes if n.getRoleName() == "label"
                           and n.name.startswith("CG="))
        self.fields = [next(n for n in nodes if n.getRoleName() == "text" and n.name == name)
                       for name in FIELD_NAMES]

    def label(self):
        return fresh(self.result).name

    def field(self, index):
        return fresh(self.fields[index]).get_text(0, -1)

    def wait_label(self, expected, timeout=30):
        wait_for(lambda: self.label() == expected, timeout,
                 f"LabelCG to read {expected!r} (it reads {self.label()!r})")

    def focused(self):
        """(role, name) of the control that has the keyboard focus."""
        focused = {}
        for node in walk(fresh(self.app)):
            if fresh(node).getState().contains(pyatspi.STATE_FOCUSED):
                focused.setdefault(node.getRoleName(), node.name)
        # The current page's tab reports itself focused all the time; the tab row holds the
        # focus only when no field or button does.
        for role in ("text", "push button", "page tab list"):
            if role in focused:
                return role, focused[role]
        return None

    def box(self):
        """The error box's text and its OK button, once it is on the bus."""
        for node in walk(fresh(self.app)):
            if node.getRoleName() in ("alert", "dialog") and node.name == APP_TITLE:
                texts = [n.name for n in walk(node) if n.getRoleName() == "label"]
                buttons = [n for n in walk(node) if n.getRoleName() == "push button"]
                return texts, buttons
        return None

    def set_field(self, index, text):
        """Clicks into a field, selects what it holds and types over it, as a user would."""
        click_middle(self.session, self.fields[index])
        self.session.key("ctrl+a")
        if text:
            self.session.type(text)
        else:
            self.session.key("BackSpace")
        wait_for(lambda: self.field(index) == text, 30,
                 f"field {index + 1} to read {text!r} (it reads {self.field(index)!r})")


def click_middle(session, node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    session.click(box.x + box.width // 2, box.y + box.height // 2)


def press_ok(session, window, buttons):
    click_middle(session, buttons[0])


DISMISSALS = [
    ("Enter", lambda session, window, buttons: session.key("Return")),
    ("Escape", lambda session, window, buttons: session.key("Escape")),
    ("click on OK", press_ok),
]


class FieldsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(XSession())

    def setUp(self):
        self.launch()

    def launch(self):
        """Starts a fresh copy with the accessibility bridge on and makes its window active."""
        self.program = self.session.start(
            PROGRAM, {"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.window_id = self.program.wait_for_window()
        self.window = Window(self.session, self.program)
        self.session.activate(self.window_id)
        self.addCleanup(self.close, self.program, self.window_id)
        return self.window

    def close(self, program, window_id):
        if program.proc.poll() is None:
            self.session.request_close(window_id)
            code, _ = program.wait_exit(60)
            self.assertEqual(code, 0, program.output())

    def test_start_state_and_tab_order(self):
        w = self.window
        self.assertEqual([w.field(i) for i in range(3)], ["0", "0", "0"])
        self.assertEqual(w.label(), "CG=?")
        self.assertEqual(w.focused(), TAB_ROW)
        cycle = [("text", FIELD_NAMES[0]), ("text", FIELD_NAMES[1]), ("text", FIELD_NAMES[2]),
                 ("push button", BUTTON_NAME), TAB_ROW]
        for expected in cycle:
            self.session.key("Tab")
            wait_for(lambda: w.focused() == expected, 30,
                     f"the focus on {expected} (it is on {w.focused()})")
        for expected in reversed(cycle[:-1]):
            self.session.key("shift+Tab")
            wait_for(lambda: w.focused() == expected, 30,
                     f"the focus back on {expected} (it is on {w.focused()})")

    def test_typed_dimensions_give_the_centre_of_gravity(self):
        w = self.window
        # Tab selects a field's whole text, so typing replaces the "0".
        for text in ("30", "20", "15"):
            self.session.key("Tab")
            self.session.type(text)
        self.assertEqual([w.field(i) for i in range(3)], ["30", "20", "15"])
        w.wait_label("CG=14.7")

        for index, name in enumerate(FIELD_NAMES):
            with self.subTest(f"emptying {name}"):
                w.set_field(index, "")
                w.wait_label("CG=?")
                w.set_field(index, ("30", "20", "15")[index])
                w.wait_label("CG=14.7")

    def test_letters_typed_into_a_field_are_text(self):
        w = self.window
        self.session.key("Tab")
        self.session.type("3x")
        wait_for(lambda: w.field(0) == "3x", 30, "the letter in the field")
        self.assertIsNone(self.program.proc.poll(), "typing x closed the window")
        self.session.key("alt+x")
        self.assertEqual(self.program.wait_exit(60)[0], 0, self.program.output())

    def open_error_box(self, w):
        """Enters 1, 5, 1, then makes T = -R with one keystroke: the result shown before, and
        the one error box that opens."""
        w.set_field(0, "1")
        w.set_field(1, "5")
        w.set_field(2, "1")
        wait_for(lambda: NUMBER_RESULT.fullmatch(w.label()), 30, "a number")
        before = w.label()
        # "-" in front of the 1 makes T = -R in one keystroke.
        self.session.key("Home", "minus")
        box_ids = wait_for(self.program.boxes, 30, "the error box")
        self.assertEqual(len(box_ids), 1, "one box")
        return before, box_ids[0]

    def test_division_by_zero_shows_the_error_box_and_the_window_goes_on(self):
        for number, (name, dismiss) in enumerate(DISMISSALS):
            with self.subTest(name):
                w = self.launch() if number else self.window
                before, box_id = self.open_error_box(w)
                texts, buttons = wait_for(w.box, 30, "the error box on the bus")
                self.assertIn("Floating point division by zero.", texts)
                self.assertEqual(len(buttons), 1, [b.name for b in buttons])
                self.assertEqual(buttons[0].name, "OK")
                self.assertIn(f"window id # {hex(self.window_id)}",
                              self.session.prop(box_id, "WM_TRANSIENT_FOR"))
                wait_for(lambda: self.session.active_window() == box_id, 30,
                         "the box to be active")
                self.assertEqual(w.field(2), "-1")
                self.assertEqual(w.label(), before)

                # The window under the box takes no input while the box is open.
                click_middle(self.session, w.fields[0])
                self.session.type("9")
                self.program.sync()
                self.assertEqual(w.field(0), "1")
                self.assertEqual(self.program.boxes(), [box_id])

                dismiss(self.session, box_id, buttons)
                wait_for(lambda: not self.program.boxes(), 30, "the box to close")
                wait_for(lambda: self.session.active_window() == self.window_id, 30,
                         "the main window to be active again")
                self.assertEqual(w.field(2), "-1")
                self.assertEqual(w.label(), before)
                self.assertEqual(w.focused(), ("text", FIELD_NAMES[2]))

                # The next change computes afresh.
                self.session.key("ctrl+a")
                self.session.type("15")
                w.wait_label("CG=5.7")

    def test_the_accessibility_bus_changes_no_field_under_the_error_box(self):
        w = self.window
        before, box_id = self.open_error_box(w)

        # Each call is answered at once, not once some second box has been closed; a client that
        # waits longer than this gives up with an error.
        Atspi.set_timeout(3000, DEFAULT_STARTUP_TIMEOUT_MS)
        try:
            edit = Atspi.EditableText
            # S first: R = -T still, so a change that got through would fail again.
            for index, change in ((1, lambda node: edit.insert_text(node, 0, "9", 1)),
                                  (0, lambda node: edit.set_text_contents(node, "7")),
                                  (2, lambda node: edit.set_text_contents(node, "5"))):
                with self.subTest(field=FIELD_NAMES[index]):
                    try:
                        change(w.fields[index])
                    except GLib.Error as error:
                        self.fail(f"no answer while the box is open: {error}")
        finally:
            Atspi.set_timeout(DEFAULT_TIMEOUT_MS, DEFAULT_STARTUP_TIMEOUT_MS)
        self.assertEqual([w.field(i) for i in range(3)], ["1", "5", "-1"])
        self.assertEqual(w.label(), before)
        self.assertEqual(self.program.boxes(), [box_id])

        self.session.key("Return")
        wait_for(lambda: not self.program.boxes(), 30, "the box to close")
        self.assertEqual([w.field(i) for i in range(3)], ["1", "5", "-1"])
        # With the box gone the bus changes fields again.
        Atspi.EditableText.set_text_contents(w.fields[2], "15")
        w.wait_label("CG=5.7")

    def test_pasting_a_large_text_again_and_again_keeps_memory_bounded(self):
        if sanitized(PROGRAM):
            self.skipTest("memory use of an AddressSanitizer build says nothing")
        w = self.window
        text = "1234567890" * 10_000  # 100 KB on one line, copied from another program
        with ClipboardOwner(self.session.display, text) as clipboard:
            click_middle(self.session, w.fields[0])

            def paste(times):
                """Selects all and pastes, `times` times; the memory in use once all are done."""
                target = clipboard.served + times
                for start in range(0, times, 10):
                    self.session.key(*["ctrl+a", "ctrl+v"] * min(10, times - start))
                wait_for(lambda: clipboard.served >= target, 60,
                         f"{target} pastes (served {clipboard.served})")
                # Answered once the last paste has gone through the event loop.
                self.assertEqual(w.field(0), text[:FIELD_CAPACITY])
                self.assertEqual(clipboard.served, target)
                return resident_kib(self.program.pid)

            first = paste(1)
            hundredth = paste(99)
        print(f"\nresident after the 1st paste: {first} KiB, after the 100th: {hundredth} KiB",
              file=sys.stderr)
        self.assertLessEqual(hundredth - first, max(first // 10, 8 * 1024),
                             f"{first} KiB after the 1st paste, {hundredth} KiB after the 100th")


if __name__ == "__main__":
    require_tools("Xvfb", "openbox", "xdotool", "xprop", "xwininfo")
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
