# SPDX-License-Identifier: MIT
"""wingcg.exe under Wine driven with real keys: xdotool types on the session's X display into the
Wine window, as a user does, and WingDriver --dump reads the controls back.

Keys reach the program as input messages, which it takes in the order they came, after any
message sent or posted to it. So what keys did not do is read once a later key, whose effect
shows, has been handled: no message sent from outside can tell.

Usage (inside the Wine session): test_input.py WINGCG_EXE WINGDRIVER_EXE UNIT1_UI [unittest args]
"""

import sys
import unittest

from winesession import Program

EXE = DRIVER = UI = None


class InputTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(EXE, DRIVER, UI)
        self.addCleanup(self.program.close)
        self.program.focus()
        # The page control holds the focus at start.
        self.program.wait_dump("the focus on PageControl1",
                               lambda s: s.get("focus") == "PageControl1")

    def tab_to(self, name):
        self.program.key("Tab")
        return self.program.wait_dump(f"the focus on {name}", lambda s: s.get("focus") == name)

    def test_tab_order_selects_a_fields_text_so_that_typing_replaces_it(self):
        p = self.program
        state = self.tab_to("Edit1")
        self.assertEqual(state["Edit1"], "0")
        self.assertEqual(state.get("selection"), "0 1", "the field's text is selected on entry")
        p.type("30")
        p.wait_dump("Edit1 to read 30", lambda s: s["Edit1"] == "30")
        self.tab_to("Edit2")
        p.type("20")
        self.tab_to("Edit3")
        p.type("15")
        state = p.wait_dump("the result", lambda s: s["LabelCG"] == "CG=14.7")
        self.assertEqual([state["Edit1"], state["Edit2"], state["Edit3"]], ["30", "20", "15"])
        self.tab_to("Button1")
        self.tab_to("PageControl1")

    def test_typing_while_the_box_is_open_changes_nothing(self):
        p = self.program
        for name, text in (("Edit1", "1"), ("Edit2", "5"), ("Edit3", "-1")):
            self.tab_to(name)
            p.type(text)
        state = p.wait_dump("the error box", lambda s: s["boxes"] == "1")
        self.assertEqual(state["enabled"], "0", "the main window is disabled under the box")
        before = {k: state[k] for k in ("Edit1", "Edit2", "Edit3", "LabelCG")}
        self.assertEqual([before["Edit1"], before["Edit2"], before["Edit3"]], ["1", "5", "-1"])
        p.focus()  # a click on the main window's frame: the keys still reach no field
        p.type("789")
        p.key("BackSpace", "Delete")
        self.assertEqual(p.dump()["boxes"], "1")
        # Enter presses OK, after the keys before it have been handled; the fields and the
        # result are as they were, and the fields work again.
        p.key("Return")
        state = p.wait_dump("the box to close", lambda s: s["boxes"] == "0")
        self.assertEqual({k: state[k] for k in before}, before)
        p.focus()
        p.key("shift+Tab", "shift+Tab")
        p.wait_dump("the focus on Edit1", lambda s: s.get("focus") == "Edit1")
        p.type("30")
        p.wait_dump("a result for 30, 5, -1", lambda s: s["LabelCG"].startswith("CG=")
                    and s["LabelCG"] not in ("CG=?", before["LabelCG"]))

    def test_enter_and_escape_in_a_field_do_nothing(self):
        p = self.program
        self.tab_to("Edit1")
        p.type("30")
        p.wait_dump("Edit1 to read 30", lambda s: s["Edit1"] == "30")
        before = p.dump()
        p.key("Return")
        p.key("Escape")
        # Shift+Home selects from the caret to the start: once that shows, the two keys before
        # it have been handled.
        p.key("shift+Home")
        caret = before["selection"].split()[1]
        after = p.wait_dump("Shift+Home to select the field's text",
                            lambda s: s.get("selection") == f"0 {caret}")
        self.assertIsNone(p.proc.poll(), "the program ended")
        del before["selection"], after["selection"]
        self.assertEqual(after, before)

    def test_alt_x_in_a_field_closes_with_zero(self):
        p = self.program
        self.tab_to("Edit1")
        self.tab_to("Edit2")
        p.key("alt+x")
        self.assertEqual(p.wait_exit(), 0)

    def test_alt_f4_on_the_main_window_closes_with_zero(self):
        p = self.program
        p.key("alt+F4")
        self.assertEqual(p.wait_exit(), 0)


if __name__ == "__main__":
    EXE, DRIVER, UI = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
