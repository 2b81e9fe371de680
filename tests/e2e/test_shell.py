# SPDX-License-Identifier: MIT
"""The real program's shell: SIGTERM, SIGINT and SIGHUP close its window the way the exit button
does, an open error box first, and the program exits with 0 (a signal ignored from the start
stays ignored); without a display it says so in one line on standard error and exits with 1,
and what the toolkit says during a start that works still reaches standard error.

Usage: test_shell.py PROGRAM [unittest options]
"""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

from waiting import wait_for
from xsession import XSession, require_tools

PROGRAM = None
# Seconds the process may take to end after the signal: the wait ends with the process, so the
# limit is set for a busy machine.
EXIT_WITHIN = 60


def once(number):
    return lambda proc: proc.send_signal(number)


def until_gone(number):
    """Sends the signal again and again until the process has ended: signals that come while
    the window is closing must not end the process another way."""
    def send(proc):
        def sent_and_gone():
            if proc.poll() is None:
                proc.send_signal(number)
            return proc.poll() is not None
        wait_for(sent_and_gone, EXIT_WITHIN, "the process to end", interval=0.002)
    return send


SIGNALS = [
    ("SIGTERM", once(signal.SIGTERM)),
    ("SIGINT", once(signal.SIGINT)),
    ("SIGHUP", once(signal.SIGHUP)),
    ("SIGTERM until the process has gone", until_gone(signal.SIGTERM)),
]


class SignalTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(XSession())

    def assert_ends_with_zero(self, program, window):
        code, _ = program.wait_exit(EXIT_WITHIN)
        # A signal that killed the process shows as a negative code.
        self.assertEqual(code, 0, program.output())
        self.assertNotIn(window, self.session.search("--name", ".*"), "the window stayed")

    def test_each_signal_closes_the_window(self):
        for name, send in SIGNALS:
            with self.subTest(name):
                program = self.session.start(PROGRAM)
                window = program.wait_for_window()
                send(program.proc)
                self.assert_ends_with_zero(program, window)

    def test_a_signal_closes_the_error_box_and_then_the_window(self):
        program = self.session.start(PROGRAM)
        window = program.wait_for_window()
        self.session.activate(window)
        # The focus starts on the tab row; each Tab selects the next field's whole text. A "-"
        # put in front of T's 1 makes T = -R, a division by zero.
        for text in ("1", "5", "1"):
            self.session.key("Tab")
            self.session.type(text)
        self.session.key("Home", "minus")
        box = wait_for(program.boxes, 30, "the error box")[0]
        program.proc.send_signal(signal.SIGTERM)
        self.assert_ends_with_zero(program, window)
        self.assertNotIn(box, self.session.search("--name", ".*"), "the box stayed")

    def open_error_box(self, program, window):
        self.session.activate(window)
        # The focus starts on the tab row; each Tab selects the next field's whole text. A "-"
        # put in front of T's 1 makes T = -R, a division by zero.
        for text in ("1", "5", "1"):
            self.session.key("Tab")
            self.session.type(text)
        self.session.key("Home", "minus")
        return wait_for(program.boxes, 30, "the error box")[0]

    def test_an_error_box_destroyed_from_outside_counts_as_dismissed(self):
        program = self.session.start(PROGRAM)
        window = program.wait_for_window()
        box = self.open_error_box(program, window)
        self.session.xdotool("windowclose", str(box))
        wait_for(lambda: not program.boxes(), 30, "the box gone")
        # The window takes input again: a request to close it closes it.
        self.session.request_close(window)
        self.assert_ends_with_zero(program, window)

    def test_a_signal_ignored_from_the_start_stays_ignored(self):
        # As for a program started with nohup to outlive its terminal.
        program = self.session.start("nohup", args=[PROGRAM])
        window = program.wait_for_window()
        program.proc.send_signal(signal.SIGHUP)
        # A handled signal would have reached the event loop by the time it answers.
        program.sync()
        self.assertIsNone(program.proc.poll(), "SIGHUP ended the program")
        self.assertIn(window, self.session.search("--name", ".*"))
        program.proc.send_signal(signal.SIGTERM)
        self.assert_ends_with_zero(program, window)

    def test_a_closed_standard_error_is_no_reason_to_die(self):
        # As in "wingcg 2>&1 | true", with a start-up warning to write: no XDG_RUNTIME_DIR.
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            program = self.session.start(PROGRAM, {"XDG_RUNTIME_DIR": None}, output=write_end)
        finally:
            os.close(write_end)
        window = program.wait_for_window()
        program.proc.send_signal(signal.SIGTERM)
        self.assert_ends_with_zero(program, window)

    def test_what_the_toolkit_says_while_starting_is_kept(self):
        # The plugin that is not there is reported while the application object is made; the
        # next one opens the window.
        program = self.session.start(PROGRAM, {"QT_QPA_PLATFORM": "nonesuch;xcb"})
        window = program.wait_for_window()
        self.session.request_close(window)
        self.assertEqual(program.wait_exit(EXIT_WITHIN)[0], 0, program.output())
        self.assertIn('Could not find the Qt platform plugin "nonesuch"', program.output())


def free_display():
    """A display number no X server uses: neither its socket nor its lock file exists."""
    for number in range(600, 1000):
        if not any(os.path.exists(path) for path in
                   (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise AssertionError("no free display number")


class NoDisplayTest(unittest.TestCase):
    def run_without_display(self, settings):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND_")) and k != "DISPLAY"}
        env.update(settings)
        return subprocess.run([PROGRAM], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=20)

    def test_one_line_names_what_was_tried(self):
        display = free_display()
        runtime = self.enterContext(tempfile.TemporaryDirectory(prefix="wingcg-e2e-"))
        program = os.path.basename(PROGRAM)
        cases = [
            ("DISPLAY not set", {},
             '(tried the "xcb" platform with DISPLAY not set)'),
            ("nothing listens on DISPLAY", {"DISPLAY": display},
             f'(tried the "xcb" platform on DISPLAY "{display}")'),
            # The Wayland client library writes a complaint of its own here, past the toolkit:
            # no XDG_RUNTIME_DIR.
            ("a Wayland session's order", {"XDG_SESSION_TYPE": "wayland"},
             '(tried the "wayland" platform with WAYLAND_DISPLAY not set, then the "xcb" '
             'platform with DISPLAY not set)'),
            ("a display name with a line break", {"DISPLAY": "bad\nline"},
             '(tried the "xcb" platform on DISPLAY "bad\\nline")'),
            ("QT_QPA_PLATFORM's order",
             {"QT_QPA_PLATFORM": "wayland;xcb", "WAYLAND_DISPLAY": "wingcg-none",
              "XDG_RUNTIME_DIR": runtime, "DISPLAY": display},
             f'(tried the "wayland" platform on WAYLAND_DISPLAY "wingcg-none", then the "xcb" '
             f'platform on DISPLAY "{display}")'),
        ]
        for name, settings, tried in cases:
            with self.subTest(name):
                done = self.run_without_display(settings)
                self.assertEqual(
                    (done.returncode, done.stdout, done.stderr),
                    (1, "", f"{program}: cannot open a window: no display answers {tried}\n"))


if __name__ == "__main__":
    require_tools("Xvfb", "openbox", "xdotool", "xprop", "xwininfo")
    PROGRAM = sys.argv.pop(1)
    # A runner started in the background or under nohup may pass SIGINT or SIGHUP on ignored,
    # and the program keeps an ignored signal ignored.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGHUP, signal.SIG_DFL)
    unittest.main(verbosity=2)
