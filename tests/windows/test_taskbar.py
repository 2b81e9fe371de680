# SPDX-License-Identifier: MIT
"""What wingcg.exe under Wine shows the window manager: exactly one window a taskbar would list,
titled with the program's title and carrying an icon, also while the error box is open.

Usage (inside the Wine session): test_taskbar.py WINGCG_EXE WINGDRIVER_EXE UNIT1_UI
"""

import sys
import unittest

from waiting import wait_for
from winesession import APP_TITLE, Program, client_windows, has_icon, in_taskbar, title

EXE = DRIVER = UI = None


class TaskbarTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(EXE, DRIVER, UI)
        self.addCleanup(self.program.close)

    def entries(self):
        return [w for w in client_windows() if in_taskbar(w)]

    def check_one_entry(self):
        entries = self.entries()
        described = [(hex(w), title(w)) for w in entries]
        self.assertEqual(len(entries), 1, f"windows a taskbar lists: {described}")
        self.assertEqual(title(entries[0]), APP_TITLE)
        self.assertTrue(has_icon(entries[0]), "the taskbar entry has no _NET_WM_ICON")

    def test_one_taskbar_entry_with_title_and_icon(self):
        self.check_one_entry()

    def test_the_error_box_adds_no_entry(self):
        p = self.program
        for name, text in (("Edit1", "1"), ("Edit2", "5"), ("Edit3", "-1")):
            p.focus()
            p.key("Tab")
            p.wait_dump(f"the focus on {name}", lambda s: s.get("focus") == name)
            p.type(text)
        p.wait_dump("the error box", lambda s: s["boxes"] == "1")
        wait_for(lambda: len(client_windows()) >= 2, 30, "the box on X")
        self.check_one_entry()
        p.key("Return")


if __name__ == "__main__":
    EXE, DRIVER, UI = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
