# SPDX-License-Identifier: MIT
"""A private X desktop for driving the real program from outside.

XSession starts Xvfb on a free display and openbox (or xfwm4) as its window manager, and takes both down
again however the test ends (the children also die with this process, even on SIGKILL). Program
starts wingcg on it; the helpers below find windows, send keys and clicks with xdotool, read
window properties with xprop and xwininfo, take screenshots with ImageMagick's import, and ask
the window manager to close a window. ClipboardOwner holds the clipboard with a text, as another
program the user copied from does.
"""

import contextlib
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from waiting import wait_for

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)

# The program's fixed texts, as the user sees them.
MAIN_TITLE = "重心计算工具"
APP_TITLE = "wingcg"

# Debian's stock configuration: binds Alt+F4 to Close and Alt+Space to the window menu.
OPENBOX_RC = "/etc/xdg/openbox/rc.xml"
# The window managers a session can run; openbox unless a test asks for another.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable", "--config-file", OPENBOX_RC],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
}


def _die_with_parent():
    # Runs in the child between fork and exec: a test runner that kills us cannot leave an
    # X server or a program behind.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Servers:
    """Processes started for a with-block: _start() puts whatever must be undone on self._stack,
    which is unwound when the block ends, or at once when starting fails half way."""

    def __init__(self):
        self._stack = contextlib.ExitStack()

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self._stack.close()
        return False

    def _start(self):
        raise NotImplementedError


class XSession(Servers):
    """Xvfb plus a window manager on a display of their own, for the lifetime of a with-block."""

    def __init__(self, width=1280, height=1024, window_manager="openbox"):
        super().__init__()
        self.size = (width, height)
        self.window_manager = window_manager
        self.display = None
        self.env = None
        self.started = 0

    def _start(self):
        self.tmp = self._stack.enter_context(tempfile.TemporaryDirectory(prefix="wingcg-e2e-"))
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)

        # Xvfb writes the display number it chose to this pipe once it accepts clients.
        read_end, write_end = os.pipe()
        with open(os.path.join(self.tmp, "xvfb.log"), "wb") as log:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", f"{self.size[0]}x{self.size[1]}x24"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log,
                preexec_fn=_die_with_parent)
        os.close(write_end)
        self._stack.callback(_stop, xvfb)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number.isdigit():
            raise RuntimeError("Xvfb did not report a display: " + self._log("xvfb.log"))
        self.display = ":" + number.decode()

        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "AT_SPI", "RESOURCE_NAME"))}
        env.update({
            "DISPLAY": self.display,
            "HOME": self.tmp,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
            # Messages and the error box's button text do not follow the developer's locale.
            "LC_ALL": "C.UTF-8",
            "LANG": "C.UTF-8",
            "LANGUAGE": "",
        })
        # A bus started around the whole test (dbus-run-session) is kept: the program and the
        # accessibility client must meet on it.
        if "DBUS_SESSION_BUS_ADDRESS" in os.environ:
            env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        self.env = env

        self.set_dpi(96)

        command = WINDOW_MANAGERS[self.window_manager]
        with open(os.path.join(self.tmp, "window-manager.log"), "wb") as log:
            manager = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=log,
                                       preexec_fn=_die_with_parent)
        self._stack.callback(_stop, manager)
        # The window manager is managing once it has set _NET_SUPPORTING_WM_CHECK on the root
        # window.
        wait_for(lambda: "window id #" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
            60, f"{self.window_manager} to manage the screen")

    def _log(self, name):
        try:
            with open(os.path.join(self.tmp, name), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def run(self, argv, check=True, timeout=10):
        """Runs an X client on this display and returns its standard output."""
        done = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              timeout=timeout)
        if check and done.returncode != 0:
            raise AssertionError(f"{argv} failed ({done.returncode}): {done.stderr.strip()}")
        return done.stdout

    def set_dpi(self, dpi):
        """Announces the screen density the way desktops do; programs read it when they start."""
        # Qt reads Xft.dpi only with a tab after the colon.
        self.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                  f"Xft.dpi:\t{dpi}\n"])

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *args], check=check)

    def start(self, binary, extra_env=None, args=(), output=None):
        return Program(self, binary, extra_env, args, output)

    # --- Windows -------------------------------------------------------------------------

    def search(self, *criteria):
        out = self.xdotool("search", "--onlyvisible", *criteria, check=False)
        return [int(w) for w in out.split()]

    def popup_menu_shown(self):
        """Whether a pop-up menu (the window manager's, for one) is on the screen."""
        tree = self.run(["xwininfo", "-root", "-children"])
        for window in re.findall(r"^\s+(0x[0-9a-f]+)", tree, re.M):
            if ("_NET_WM_WINDOW_TYPE_POPUP_MENU" in self.run(
                    ["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], check=False)
                    and "IsViewable" in self.run(["xwininfo", "-id", window], check=False)):
                return True
        return False

    def title(self, window):
        out = self.run(["xprop", "-id", str(window), "_NET_WM_NAME"], check=False)
        match = re.search(r'= "(.*)"$', out.strip())
        return match.group(1) if match else None

    def prop(self, window, name):
        return self.run(["xprop", "-id", str(window), name]).strip()

    def active_window(self):
        out = self.xdotool("getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else None

    def geometry(self, window):
        """Client area of a window: (x, y, width, height) in root coordinates."""
        out = self.run(["xwininfo", "-id", str(window)])
        field = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def frame_extents(self, window):
        """Left, right, top and bottom widths of the frame the window manager drew."""
        out = self.prop(window, "_NET_FRAME_EXTENTS")
        return tuple(int(n) for n in re.findall(r"\d+", out.split("=", 1)[1]))

    def frame(self, window):
        """The window with its frame: (x, y, width, height) in root coordinates, or None while
        the window manager has not framed it yet."""
        if "=" not in self.prop(window, "_NET_FRAME_EXTENTS"):
            return None
        x, y, width, height = self.geometry(window)
        left, right, top, bottom = self.frame_extents(window)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def settled_frame(self, window, quiet=0.6, timeout=60):
        """The frame rectangle once it has stopped moving for `quiet` seconds: a program may
        still move its window when it learns the size of the frame around it."""
        last, since = None, time.monotonic()

        def settled():
            nonlocal last, since
            now = self.frame(window)
            if now != last:
                last, since = now, time.monotonic()
                return None
            return now if now and time.monotonic() - since >= quiet else None
        return wait_for(settled, timeout, "the window to stop moving", interval=0.1)

    def screenshot(self, x, y, width, height):
        """What the screen shows in a rectangle given in root coordinates."""
        data = subprocess.run(
            ["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8",
             "rgb:-"], env=self.env, capture_output=True, timeout=20, check=True).stdout
        return Shot(width, height, data)

    def activate(self, window):
        """Makes the window active and focused, as a click on it would."""
        self.xdotool("windowactivate", "--sync", str(window))
        self.xdotool("windowfocus", "--sync", str(window))
        wait_for(lambda: self.active_window() == window, 30, "the window to become active")

    def key(self, *keys):
        # Keys go to whatever has the focus, like a real keyboard (and through the window
        # manager's grabs, so Alt+F4 reaches openbox).
        self.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def click(self, x, y):
        # No --sync: it waits forever when the pointer is already there.
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def request_close(self, window):
        """Asks the window manager to close the window, as a taskbar or pager does."""
        send_net_close_window(self.display, window)


class Shot:
    """A screenshot: rows of 8-bit RGB pixels."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise AssertionError(f"a {width} x {height} screenshot came back with {len(data)} "
                                 "bytes: the rectangle is not wholly on the screen")
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def pixels(self, x, y, width, height):
        """((x, y), colour) for each pixel of a rectangle, clipped to the shot."""
        for row in range(max(y, 0), min(y + height, self.height)):
            for column in range(max(x, 0), min(x + width, self.width)):
                yield (column, row), self.pixel(column, row)

    def differences(self, other):
        """The pixels where two shots of the same size differ."""
        if self.data == other.data:
            return []
        return [(i // 3 % self.width, i // 3 // self.width)
                for i in range(0, len(self.data), 3)
                if self.data[i:i + 3] != other.data[i:i + 3]]


class Program:
    """One running copy of the program under test.

    extra_env adds to the session's environment; a value of None removes that variable. args
    go on the command line after the program's name. output, a file descriptor, takes the place
    of the log for standard output and error."""

    def __init__(self, session, binary, extra_env=None, args=(), output=None):
        self.session = session
        env = dict(session.env)
        for name, value in (extra_env or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        session.started += 1
        self.log_path = os.path.join(session.tmp, f"wingcg-{session.started}.log")
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen([binary, *args], env=env, stdin=subprocess.DEVNULL,
                                         stdout=log if output is None else output,
                                         stderr=subprocess.STDOUT,
                                         preexec_fn=_die_with_parent)
        session._stack.callback(_stop, self.proc)
        self.window = None

    @property
    def pid(self):
        return self.proc.pid

    def output(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def wait_for_window(self, timeout=90):
        """Waits until the main window is mapped and returns its X id."""
        def find():
            if self.proc.poll() is not None:
                raise AssertionError(f"the program ended with {self.proc.returncode} before "
                                     f"showing its window:\n{self.output()}")
            for window in self.session.search("--pid", str(self.pid)):
                if self.session.title(window) == MAIN_TITLE:
                    return window
            return None
        try:
            self.window = wait_for(find, timeout, "the main window")
        except AssertionError as error:
            shown = [f"{hex(w)} {self.session.title(w)!r}"
                     for w in self.session.search("--pid", str(self.pid))]
            raise AssertionError(f"{error}; the program's windows: {shown or 'none'}; its "
                                 f"output:\n{self.output()}") from None
        return self.window

    def sync(self, timeout=30):
        """Returns once the program has handled everything sent to it before the call: the
        window answers the window manager's ping (_NET_WM_PING) from the program's own event
        loop, after the events that came before it. Asked twice, since a loop may answer the
        ping before it delivers input read in the same pass. Fails when it does not answer."""
        for _ in range(2):
            ping_window(self.session.display, self.window, timeout)

    def boxes(self):
        """The application's visible windows titled like the error box."""
        return [w for w in self.session.search("--pid", str(self.pid))
                if self.session.title(w) == APP_TITLE]

    def wait_exit(self, timeout):
        """Returns (exit code, seconds taken); fails if the program is still running."""
        start = time.monotonic()
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"still running {timeout} s later:\n{self.output()}")
        return code, time.monotonic() - start


def _stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(3)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


# --- The window manager's close request ---------------------------------------------------
# _NET_CLOSE_WINDOW sent to the root window is what taskbars and pagers use; the window manager
# then closes the window politely (WM_DELETE_WINDOW). Sent with libX11 directly, so no extra
# package is needed.

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def libx11():
    """libX11 with the calls that open a display and name atoms declared."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    return x11


def send_net_close_window(display_name, window):
    x11 = libx11()
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        event = _XEvent()
        msg = event.xclient
        msg.type = 33  # ClientMessage
        msg.send_event = 1
        msg.window = window
        msg.message_type = x11.XInternAtom(dpy, b"_NET_CLOSE_WINDOW", 0)
        msg.format = 32
        msg.data[0] = 0  # CurrentTime
        msg.data[1] = 2  # the request comes from a pager or taskbar
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
        if not x11.XSendEvent(dpy, x11.XDefaultRootWindow(dpy), 0, substructure,
                              ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)



def ping_window(display_name, window, timeout):
    """Sends the window a _NET_WM_PING, as a window manager does to see whether a program still
    answers, and waits for the program to send it back to the root window."""
    x11 = libx11()
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        root = x11.XDefaultRootWindow(dpy)
        protocols = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ping = x11.XInternAtom(dpy, b"_NET_WM_PING", 0)
        # The answer goes to the root window for StructureNotify listeners.
        x11.XSelectInput(dpy, root, 1 << 17)  # StructureNotifyMask
        global _ping_serial
        _ping_serial += 1
        stamp = _ping_serial
        event = _XEvent()
        msg = event.xclient
        msg.type = 33  # ClientMessage
        msg.send_event = 1
        msg.window = window
        msg.message_type = protocols
        msg.format = 32
        msg.data[0] = ping
        msg.data[1] = stamp  # the window manager's pings carry a time; this one, a serial
        msg.data[2] = window
        if not x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        x11.XFlush(dpy)

        def answered():
            while x11.XPending(dpy):
                x11.XNextEvent(dpy, ctypes.byref(event))
                if (msg.type == 33 and msg.message_type == protocols and msg.data[0] == ping
                        and msg.data[1] == stamp and msg.data[2] == window):
                    return True
            return False
        wait_for(answered, timeout, f"window {hex(window)} to answer a ping", interval=0.002)
    finally:
        x11.XCloseDisplay(dpy)


# Far from the times a window manager's pings carry.
_ping_serial = 0x7F000000


# --- Another program's clipboard -----------------------------------------------------------
# What the user copied in another program (a spreadsheet, say) stays with that program until
# someone pastes: the owner of the CLIPBOARD selection answers each paste with the text, and the
# pasting program reads it from a property of its own window. Served with libX11 directly, so no
# clipboard tool is needed.

_SELECTION_CLEAR, _SELECTION_REQUEST, _SELECTION_NOTIFY = 29, 30, 31
_XA_ATOM = 4


class _XSelectionRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class _XSelectionEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class _XSelectionUnion(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("request", _XSelectionRequestEvent),
                ("notify", _XSelectionEvent), ("pad", ctypes.c_long * 24)]


class ClipboardOwner:
    """Holds the X clipboard with a text for a with-block, as the program it was copied from
    would, answering every request for it; `served` counts the texts handed out."""

    def __init__(self, display_name, text):
        self.display_name = display_name
        self.data = text.encode()
        self.served = 0
        self._stop = threading.Event()
        self._thread = None
        x11 = self._x11 = libx11()
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
            [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_ulong]
        x11.XGetSelectionOwner.restype = ctypes.c_ulong
        x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XSelectionUnion)]
        x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_void_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XSelectionUnion)]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    def __enter__(self):
        x11 = self._x11
        self._dpy = x11.XOpenDisplay(self.display_name.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {self.display_name}")
        atom = lambda name: x11.XInternAtom(self._dpy, name, 0)
        self._clipboard = atom(b"CLIPBOARD")
        self._targets = atom(b"TARGETS")
        self._texts = [atom(b"UTF8_STRING"), atom(b"text/plain;charset=utf-8")]
        self._window = x11.XCreateSimpleWindow(
            self._dpy, x11.XDefaultRootWindow(self._dpy), 0, 0, 1, 1, 0, 0, 0)
        x11.XSetSelectionOwner(self._dpy, self._clipboard, self._window, 0)
        if x11.XGetSelectionOwner(self._dpy, self._clipboard) != self._window:
            x11.XCloseDisplay(self._dpy)
            raise RuntimeError("could not take the clipboard")
        x11.XFlush(self._dpy)
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()
        self._x11.XCloseDisplay(self._dpy)
        return False

    def _serve(self):
        x11, event = self._x11, _XSelectionUnion()
        while not self._stop.is_set():
            if not x11.XPending(self._dpy):
                time.sleep(0.002)
                continue
            x11.XNextEvent(self._dpy, ctypes.byref(event))
            if event.type == _SELECTION_REQUEST:
                self._answer(event.request)

    def _answer(self, request):
        x11 = self._x11
        # An old client names no property: the target's name serves as one.
        prop = request.property or request.target
        if request.target == self._targets:
            offered = (ctypes.c_ulong * 3)(self._targets, *self._texts)
            x11.XChangeProperty(self._dpy, request.requestor, prop, _XA_ATOM, 32, 0, offered, 3)
        elif request.target in self._texts:
            x11.XChangeProperty(self._dpy, request.requestor, prop, request.target, 8, 0,
                                self.data, len(self.data))
            self.served += 1
        else:
            prop = 0  # refused
        reply = _XSelectionUnion()
        notify = reply.notify
        notify.type = _SELECTION_NOTIFY
        notify.send_event = 1
        notify.requestor = request.requestor
        notify.selection = request.selection
        notify.target = request.target
        notify.property = prop
        notify.time = request.time
        x11.XSendEvent(self._dpy, request.requestor, 0, 0, ctypes.byref(reply))
        x11.XFlush(self._dpy)

SKIP = 77  # the test runner reports this exit code as "skipped"


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        print("skipped, not installed: " + ", ".join(missing), file=sys.stderr)
        sys.exit(SKIP)
