# SPDX-License-Identifier: MIT
"""tools/storedlayout.py, the Python reader of stored layouts: it sees ui/Unit1.ui and a file of
further Designer constructs exactly as the C++ tests' reader (tests/support/StoredLayout.h) does,
a broken layout fails naming the component at fault, fonts read in every stored form, and edges
scale by the window's rounding rule.

Usage: test_storedlayout.py WINGCG_DUMP_LAYOUT [unittest options]
(WINGCG_DUMP_LAYOUT prints a layout as the C++ reader reads it.)
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tools"))
import storedlayout  # noqa: E402

UNIT1 = ROOT / "ui" / "Unit1.ui"
DUMPER = None


def font_dict(font):
    return None if font is None else {"face": font.face, "height": font.height,
                                      "color": font.color, "bold": font.bold,
                                      "underline": font.underline}


def shown_font(layout, component):
    try:
        return font_dict(layout.shown_font(component))
    except storedlayout.LayoutError:
        return None


def as_cpp_sees_it(layout):
    """The Python reading in the C++ dumper's terms: no stored rectangle reads as an empty one
    at the origin there."""
    return [{"name": c.name, "class": c.class_name, "parent": c.parent,
             "rect": list(c.rect or (0, 0, 0, 0)), "caption": c.caption,
             "font": font_dict(c.font), "shownFont": shown_font(layout, c), "color": c.color,
             "properties": c.properties}
            for c in layout.components]


class BothReadersTest(unittest.TestCase):
    def test_the_same_picture_of_each_file(self):
        for path in (UNIT1, HERE / "designer-constructs.ui"):
            with self.subTest(path.name):
                done = subprocess.run([DUMPER, str(path)], capture_output=True, text=True,
                                      check=False)
                self.assertEqual(done.returncode, 0, done.stderr)
                cpp = json.loads(done.stdout)
                python = as_cpp_sees_it(storedlayout.read(path))
                self.assertEqual([c["name"] for c in python], [c["name"] for c in cpp])
                for mine, theirs in zip(python, cpp):
                    self.assertEqual(mine, theirs, mine["name"])


# A fault put into ui/Unit1.ui: (what, text replaced, its replacement, what the error must say).
BROKEN = [
    ("font without a height", "宋体, -14, clBlue, fsBold", "宋体", ["Label9", "not a stored font"]),
    ("font of height 0", "宋体, -14, clBlue, fsBold", "宋体, 0, clBlue", ["Label9", "font"]),
    ("font with two colours", "宋体, -14, clBlue, fsBold", "宋体, -14, clBlue, clRed",
     ["Label9", "two colours"]),
    ("unknown font style", "宋体, -14, clBlue, fsBold", "宋体, -14, clBlue, fsItalic",
     ["Label9", "fsItalic"]),
    ("geometry edge not a number", "<x>544</x><y>256</y><width>41</width>",
     "<x>544</x><y>256</y><width>4l</width>", ["Edit3", "geometry width", "4l"]),
    ("geometry edge missing", "<x>568</x><y>368</y>", "<x>568</x>",
     ["Button1", "geometry has no y"]),
    ("form without its width", '<property name="ClientWidth" stdset="0"><number>668</number>'
     '</property>', "", ["Form1", "ClientWidth"]),
    ("property stored twice", '<property name="accessibleName"><string notr="true">中心长度',
     '<property name="text"><string>1</string></property><property name="accessibleName">'
     '<string notr="true">中心长度', ["Edit1", "text twice"]),
    ("widget without a name", '<widget class="TButton" name="Button1">',
     '<widget class="TButton">', ["TButton", "no name"]),
    ("two widgets of one name", 'name="Label8"', 'name="Label7"', ["Label7", "two"]),
    ("tab stop naming no widget", "<tabstop>Edit3</tabstop>", "<tabstop>Edit4</tabstop>",
     ["Edit4"]),
    ("form setting not a number", "<number>12</number>", "<number>twelve</number>",
     ["Form1", "TextHeight", "twelve"]),
    ("not XML", "</ui>", "</uii>", ["Unit1.ui", "line"]),
]


class BrokenLayoutTest(unittest.TestCase):
    def test_a_broken_layout_fails_naming_where(self):
        text = UNIT1.read_text(encoding="utf-8")
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = pathlib.Path(folder.name) / "Unit1.ui"
        for what, old, new, said in BROKEN:
            with self.subTest(what):
                self.assertEqual(text.count(old), 1, "the fault must go in one place")
                path.write_text(text.replace(old, new), encoding="utf-8")
                with self.assertRaises(storedlayout.LayoutError) as caught:
                    storedlayout.read(path)
                for part in said:
                    self.assertIn(part, str(caught.exception))


class FontTest(unittest.TestCase):
    def test_fonts_in_every_stored_form(self):
        F = storedlayout.Font
        cases = [("宋体, -12, clBlue", F("宋体", 12, "clBlue")),
                 (" 宋体 , -14 , clBlue , fsBold ", F("宋体", 14, "clBlue", bold=True)),
                 ("Arial, 10, fsUnderline, fsBold", F("Arial", 10, bold=True, underline=True)),
                 ("宋体, -12, fsUnderline, clWindowText",
                  F("宋体", 12, "clWindowText", underline=True))]
        for text, font in cases:
            with self.subTest(text):
                self.assertEqual(storedlayout.parse_font(text), font)

    def test_text_that_is_no_font_fails(self):
        for text in ("宋体", "宋体, twelve", "宋体, -12.5", ", -12", "宋体, -12, ", ""):
            with self.subTest(text):
                with self.assertRaisesRegex(storedlayout.LayoutError, "not a stored font"):
                    storedlayout.parse_font(text)


class ScaleTest(unittest.TestCase):
    def test_halves_round_away_from_zero(self):
        # (length, numerator, denominator, scaled): Python's round() would take 2 for 2.5.
        cases = [(5, 1, 2, 3), (-5, 1, 2, -3), (3, 5, 6, 3), (7, 1, 3, 2), (-7, 1, 3, -2),
                 (668, 15, 12, 835), (668, 20, 12, 1113), (408, 26, 12, 884), (-1, 15, 12, -1),
                 (2, 15, 12, 3), (0, 7, 3, 0)]
        for length, numerator, denominator, scaled in cases:
            with self.subTest(length=length, ratio=f"{numerator}/{denominator}"):
                self.assertEqual(storedlayout.scale(length, numerator, denominator), scaled)


if __name__ == "__main__":
    DUMPER = sys.argv.pop(1)
    if not os.access(DUMPER, os.X_OK):
        raise SystemExit(f"not a program: {DUMPER}")
    unittest.main(verbosity=2)
