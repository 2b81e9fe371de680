# SPDX-License-Identifier: MIT
"""The real wingcg.exe under Wine, seen from the X side of the Wine session the CTest fixture
started (tests/windows/wine-session.sh): starts copies of the program, types into them with
xdotool, reads window-manager properties with xprop, and reads the controls' texts through
WingDriver --dump, since X cannot see inside a Wine window.

Expects WINEPREFIX and DISPLAY in the environment (wingcg_add_wine_test sets them).
"""

import os
import re
import subprocess

from waiting import wait_for

MAIN_TITLE = "重心计算工具"
APP_TITLE = "wingcg"


def windows_path(path):
    """The path as a Windows program in the prefix names it (Wine maps Z: to /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(argv, check=True, timeout=30):
    done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    if check and done.returncode != 0:
        raise AssertionError(f"{argv} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def xdotool(*args, check=True):
    return run(["xdotool", *args], check=check)


def xprop(window, *names):
    return run(["xprop", "-len", "64", "-id", str(window), *names], check=False)


class Program:
    """One copy of wingcg.exe started through wine; ended at close() if it is still running."""

    def __init__(self, exe, driver, ui):
        self.driver = driver
        self.ui = windows_path(ui)
        self.proc = subprocess.Popen(["wine", exe], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.window = wait_for(self._find_window, 90, f"the window {MAIN_TITLE!r} on X")

    def _find_window(self):
        out = xdotool("search", "--onlyvisible", "--name", f"^{MAIN_TITLE}$", check=False)
        windows = [int(w) for w in out.split()]
        return windows[0] if len(windows) == 1 else None

    def focus(self):
        xdotool("windowactivate", "--sync", str(self.window), check=False)
        xdotool("windowfocus", "--sync", str(self.window))

    def dump(self):
        """The controls' texts, the focus, the selection, the boxes, as WingDriver reads them."""
        out = run(["wine", self.driver, "--ui", self.ui, "--dump"])
        return dict(line.split("\t", 1) for line in out.splitlines() if "\t" in line)

    def wait_dump(self, what, predicate, timeout=30):
        state = {}

        def check():
            nonlocal state
            state = self.dump()
            return predicate(state)

        try:
            wait_for(check, timeout, what)
        except AssertionError as e:
            raise AssertionError(f"{e}; the window reads {state}") from None
        return state

    def key(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        xdotool("type", "--delay", "30", "--", text)

    def wait_exit(self, timeout=60):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.proc.poll() is None:
            run(["xdotool", "windowclose", str(self.window)], check=False)
            # Cleaning up, not a check: a copy that has not gone soon is ended.
            if self.wait_exit(5) is None:
                self.proc.kill()
                self.proc.wait()
        self.proc.stderr.close()


def client_windows():
    """The top-level windows the window manager manages, from _NET_CLIENT_LIST."""
    out = run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def in_taskbar(window):
    """Whether a taskbar lists the window: not transient for another, not skipping the
    taskbar, and of the normal type (or none, which means normal)."""
    props = xprop(window, "WM_TRANSIENT_FOR", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE")
    if re.search(r"WM_TRANSIENT_FOR\(WINDOW\): window id", props):
        return False
    if "_NET_WM_STATE_SKIP_TASKBAR" in props:
        return False
    kind = re.search(r"_NET_WM_WINDOW_TYPE\(ATOM\) = (.*)", props)
    return kind is None or kind.group(1).split(",")[0].strip() == "_NET_WM_WINDOW_TYPE_NORMAL"


def title(window):
    match = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', xprop(window, "_NET_WM_NAME"))
    return match.group(1) if match else None


def has_icon(window):
    """Whether the window carries a _NET_WM_ICON of some size (xprop draws it as text art)."""
    out = run(["xprop", "-id", str(window), "_NET_WM_ICON"], check=False)
    return any(int(w) > 0 and int(h) > 0 for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", out))
