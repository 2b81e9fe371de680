# SPDX-License-Identifier: MIT
"""Reading and driving the program through the accessibility bus (AT-SPI), as a screen reader
does. Importing this module ends the test as skipped when the accessibility client is missing.
"""

import atexit
import os
import shutil
import sys
import tempfile

from waiting import wait_for
from xsession import SKIP

try:
    from gi.repository import Gio, GLib
except ImportError as error:
    print(f"skipped, no accessibility client: {error}", file=sys.stderr)
    sys.exit(SKIP)


def _private_accessibility_bus():
    """Gives the accessibility bus that the session bus starts a folder of its own.

    The bus launcher puts its socket in the user's runtime folder (or ~/.cache without one)
    under a fixed name, so two tests running at once, each in its own session, would take each
    other's socket and their programs would register on the wrong bus. The session bus hands
    services it starts its activation environment: a fresh runtime folder there, set before
    anything asks for the accessibility bus, keeps this session's bus apart."""
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        return
    folder = tempfile.mkdtemp(prefix="wingcg-a11y-")  # 0700, as a runtime folder must be
    atexit.register(shutil.rmtree, folder, True)
    Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "UpdateActivationEnvironment", GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": folder},)),
        None, Gio.DBusCallFlags.NONE, -1, None)


_private_accessibility_bus()

try:
    import pyatspi
    from gi.repository import Atspi
except ImportError as error:
    print(f"skipped, no accessibility client: {error}", file=sys.stderr)
    sys.exit(SKIP)

RESULT_PREFIX = "CG="
FIELD_NAMES = ("中心长度 R=", "后掠长度 S=", "翼尖长度 T=")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def fresh(node):
    # Read live values, not what the client library remembered from earlier events.
    node.clear_cache()
    return node


def extents(node):
    """(x, y, width, height) of a control in screen coordinates."""
    box = fresh(node).get_extents(Atspi.CoordType.SCREEN)
    return (box.x, box.y, box.width, box.height)


def registered(pid):
    """The program with this process id on the bus, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_app(pid, timeout=90):
    """The program with this process id on the bus, once its window's controls are reachable."""
    def find():
        app = registered(pid)
        # The application registers before its widgets are reachable.
        if app and any(n.getRoleName() == "label" and n.name.startswith(RESULT_PREFIX)
                       for n in walk(app)):
            return app
        return None
    try:
        return wait_for(find, timeout, "the program's window on the accessibility bus")
    except AssertionError as error:
        app = registered(pid)
        if app is None:
            raise AssertionError(f"{error}: the program is not on the bus") from None
        shown = [f"{n.getRoleName()} {n.name!r}: {describe(n)}" for n in app if n is not None]
        raise AssertionError(f"{error}; it shows {shown or 'no window'}") from None


def describe(window):
    """The texts and buttons a window shows, for a failure message."""
    return [n.name for n in walk(window)
            if n.getRoleName() in ("label", "push button") and n.name]


def sync(node):
    """Returns once the program has handled what it was asked before: the call is answered from
    the program's own event loop, after the calls and events queued ahead of it. Made twice, as a
    loop may answer while it still holds work of the same pass."""
    for _ in range(2):
        fresh(node).get_extents(Atspi.CoordType.SCREEN)


def set_text(node, text):
    """Replaces a field's text as assistive technology does, without the keyboard."""
    if not Atspi.EditableText.set_text_contents(node, text):
        raise AssertionError(f"the field {node.name!r} refused the text {text!r}")


def do_action(node, index=0):
    """Performs a control's action (a button's 0 is its click)."""
    if not Atspi.Action.do_action(node, index):
        raise AssertionError(f"{node.getRoleName()} {node.name!r} refused action {index}")


# How long the client library waits for a reply, set here and restored after a call that is not
# waited for: a program on a busy machine may take far longer than the library's own 0.8 s, and a
# reply that comes sooner ends the wait.
DEFAULT_TIMEOUT_MS = 30000
DEFAULT_STARTUP_TIMEOUT_MS = 60000
Atspi.set_timeout(DEFAULT_TIMEOUT_MS, DEFAULT_STARTUP_TIMEOUT_MS)


def set_text_without_waiting(node, text):
    """Sets a field's text when the program may answer only much later: the change can open a
    modal box, and the program then replies once the box is closed."""
    Atspi.set_timeout(300, 0)
    try:
        Atspi.EditableText.set_text_contents(node, text)
    except GLib.Error as error:
        if "did not receive a reply" not in str(error).lower():
            raise
    finally:
        Atspi.set_timeout(DEFAULT_TIMEOUT_MS, DEFAULT_STARTUP_TIMEOUT_MS)
