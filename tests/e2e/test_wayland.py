# SPDX-License-Identifier: MIT
"""The program as a native Wayland client: on a headless weston compositor it shows its window,
computes, reports a division by zero in one error box that OK closes, and its exit button ends
it with exit code 0. There is no X server and no keyboard here: everything goes through the
accessibility bus (AT-SPI), whose bus is D-Bus and so works the same as under X.

Run inside its own session bus: dbus-run-session -- test_wayland.py PROGRAM [unittest options]
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

from waiting import wait_for as wait_until
from xsession import MAIN_TITLE, SKIP, Servers, _die_with_parent, _stop, require_tools

from a11y import (FIELD_NAMES, RESULT_PREFIX, GLib, do_action, extents, find_app, fresh,
                  set_text, set_text_without_waiting, sync, walk)

PROGRAM = None
SOCKET = "wingcg-wl"
NUMBER_RESULT = re.compile(r"CG=-?\d+\.\d")
ERROR_TEXT = "Floating point division by zero."

# Compositor set-ups: (name, extra weston options, the window's size as Qt reports it or None
# when not checked).
OUTPUTS = [
    ("scale 1", [], (668, 408)),
    ("scale 2 on 1920 x 1080", ["--scale=2", "--width=1920", "--height=1080"], None),
]


def wayland_platform_plugin():
    """The toolkit's Wayland platform plugin (package qt6-wayland), or None."""
    try:
        folders = [subprocess.run(["qtpaths6", "-query", "QT_INSTALL_PLUGINS"],
                                  capture_output=True, text=True, check=True).stdout.strip()]
    except (OSError, subprocess.CalledProcessError):
        folders = glob.glob("/usr/lib/*/qt6/plugins")
    for folder in folders:
        found = glob.glob(os.path.join(folder, "platforms", "libqwayland-*.so"))
        if found:
            return found[0]
    return None


class Weston(Servers):
    """A headless weston compositor with a private runtime folder, for a with-block."""

    def __init__(self, options=()):
        super().__init__()
        self.options = list(options)

    def _start(self):
        self.tmp = self._stack.enter_context(tempfile.TemporaryDirectory(prefix="wingcg-wl-"))
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "AT_SPI", "WAYLAND_"))
               and k != "DISPLAY"}
        env.update({"HOME": self.tmp, "XDG_RUNTIME_DIR": runtime,
                    "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
                    "LC_ALL": "C.UTF-8", "LANG": "C.UTF-8", "LANGUAGE": ""})
        self.log_path = os.path.join(self.tmp, "weston.log")
        with open(self.log_path, "wb") as log:
            weston = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}",
                 "--idle-time=0", *self.options], env=env, stdin=subprocess.DEVNULL,
                stdout=log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        self._stack.callback(_stop, weston)

        def listening():
            if weston.poll() is not None:
                raise AssertionError(f"weston ended with {weston.returncode}:\n{self.log()}")
            return os.path.exists(os.path.join(runtime, SOCKET))
        wait_until(listening, 10, "weston's socket")

        # The program and the accessibility client meet on the bus around the whole test.
        if "DBUS_SESSION_BUS_ADDRESS" in os.environ:
            env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        env.update({"WAYLAND_DISPLAY": SOCKET, "QT_QPA_PLATFORM": "wayland",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.env = env

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()[-3000:]

    def start(self, binary):
        log_path = os.path.join(self.tmp, "wingcg.log")
        with open(log_path, "wb") as log:
            proc = subprocess.Popen([binary], env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT,
                                    preexec_fn=_die_with_parent)
        self._stack.callback(_stop, proc)
        proc.log_path = log_path
        return proc


def output_of(proc):
    with open(proc.log_path, errors="replace") as f:
        return f.read()


def boxes(app):
    """The program's error boxes on the bus: (node, texts, buttons) for each; None while a box
    is coming or going and its parts cannot all be read."""
    found = []
    try:
        for node in fresh(app):
            if node is not None and node.getRoleName() in ("alert", "dialog"):
                nodes = list(walk(node))
                found.append((node, [n.name for n in nodes if n.getRoleName() == "label"],
                              [n for n in nodes if n.getRoleName() == "push button"]))
    except GLib.Error:
        return None
    return found


class WaylandTest(unittest.TestCase):
    def test_window_computes_reports_and_quits(self):
        for name, options, size in OUTPUTS:
            with self.subTest(name), Weston(options) as weston:
                self.run_program(weston, size)

    def run_program(self, weston, size):
        proc = weston.start(PROGRAM)
        try:
            app = find_app(proc.pid)
        except AssertionError as error:
            self.fail(f"{error}\nexit code {proc.poll()}, output:\n{output_of(proc)}\n"
                      f"weston:\n{weston.log()}")
        nodes = list(walk(app))
        frames = [n for n in fresh(app) if n is not None and n.name == MAIN_TITLE]
        self.assertEqual(len(frames), 1, f"windows titled {MAIN_TITLE} on the bus")
        # Qt knows no global positions on Wayland: it reports the window at (0, 0).
        print(f"  the window as reported on the bus: {extents(frames[0])}", file=sys.stderr)
        if size:
            self.assertEqual(extents(frames[0])[2:], size, "the window's size")

        fields = [next(n for n in nodes if n.getRoleName() == "text" and n.name == field)
                  for field in FIELD_NAMES]
        result = next(n for n in nodes if n.getRoleName() == "label"
                      and n.name.startswith(RESULT_PREFIX))
        quit_button = next(n for n in nodes if n.getRoleName() == "push button"
                           and n.name == "退出(X)")
        caption = lambda: fresh(result).name

        for field, text in zip(fields, ("30", "20", "15")):
            set_text(field, text)
        wait_until(lambda: caption() == "CG=14.7", 5,
                   f"the result to read CG=14.7 (it reads {caption()!r})")

        set_text(fields[0], "1")
        set_text(fields[1], "5")
        wait_until(lambda: NUMBER_RESULT.fullmatch(caption()), 5,
                   f"a number for 1, 5, 15 (the result reads {caption()!r})")
        before = caption()
        set_text_without_waiting(fields[2], "-1")
        wait_until(lambda: boxes(app), 5, "the error box on the bus")
        sync(fields[0])  # a second box would be on the bus once the program answers
        found = wait_until(lambda: boxes(app), 5, "the error boxes to be readable")
        self.assertEqual(len(found), 1, "error boxes on the bus")
        # Whether it is modal cannot be read here: Qt reports no modal state on the bus, and
        # without an input device no click can try the window underneath.
        _, texts, buttons = found[0]
        self.assertIn(ERROR_TEXT, texts)
        self.assertEqual([b.name for b in buttons], ["OK"])
        self.assertEqual(fresh(fields[2]).get_text(0, -1), "-1")
        self.assertEqual(caption(), before, "the result while the box is open")

        do_action(buttons[0])
        wait_until(lambda: boxes(app) == [], 5, "the box to close")
        self.assertIsNone(proc.poll(), "the program ended with the box")
        self.assertEqual(caption(), before, "the result after the box")

        try:
            do_action(quit_button)
        except GLib.Error:
            pass  # the program may end before it answers; its exit code tells
        try:
            code = proc.wait(5)
        except subprocess.TimeoutExpired:
            self.fail(f"still running 5 s after 退出(X):\n{output_of(proc)}")
        self.assertEqual(code, 0, output_of(proc))


if __name__ == "__main__":
    require_tools("weston")
    if not wayland_platform_plugin():
        print("skipped, not installed: the toolkit's Wayland plugin (qt6-wayland)",
              file=sys.stderr)
        sys.exit(SKIP)
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
