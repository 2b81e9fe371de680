# SPDX-License-Identifier: MIT
"""The Debian package as a user gets it: lintian finds nothing to report, its dependencies
resolve on this system, it holds the menu entry, metainfo, manual page and an icon at every size,
the manual page and the metainfo name the package's version, and the program it installs starts
and shows its page.

Usage: test_package.py PACKAGE.deb|DIR [unittest options]
A folder stands for the one wingcg_*.deb in it. Exits with 77 (skipped) when a tool it needs,
or the one that builds the package, is not installed.
"""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import XSession, require_tools  # noqa: E402

PACKAGE = None
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ARROW_RED = (255, 24, 24)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = cls.enterClassContext(tempfile.TemporaryDirectory(prefix="wingcg-deb-"))
        unpacked = run(["dpkg-deb", "-x", PACKAGE, cls.root])
        if unpacked.returncode != 0:
            raise AssertionError(f"dpkg-deb -x failed: {unpacked.stderr}")

    def installed(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def test_lintian_reports_nothing(self):
        done = run(["lintian", "--fail-on", "error,warning", PACKAGE])
        print(f"  lintian: {done.stdout.strip() or 'no tags'}", file=sys.stderr)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertFalse(re.search(r"^[EW]: ", done.stdout, re.M), done.stdout)

    def test_dependencies_resolve_here(self):
        done = run(["apt-get", "install", "--simulate", "--no-install-recommends",
                    os.path.abspath(PACKAGE)])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("Inst wingcg", done.stdout)

    def test_menu_entry_and_metainfo_validate(self):
        desktop = self.installed("share", "applications", "wingcg.desktop")
        done = run(["desktop-file-validate", desktop])
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        metainfo = self.installed("share", "metainfo", "wingcg.metainfo.xml")
        done = run(["appstreamcli", "validate", "--no-net", "--no-color", metainfo])
        issues = re.findall(r"^([EWI]): \S+: (\S+)", done.stdout, re.M)
        # The one warning: the id is not a reverse domain name, since the project owns none.
        self.assertEqual([i for i in issues if i[0] in "EW"],
                         [("W", "cid-desktopapp-is-not-rdns")], done.stdout)

    def test_manual_page_and_metainfo_name_the_packaged_version(self):
        # The package is native: its version is the program's, with no Debian revision.
        version = run(["dpkg-deb", "-f", PACKAGE, "Version"]).stdout.strip()
        self.assertRegex(version, r"^[0-9][0-9A-Za-z.+~]*$")
        with gzip.open(self.installed("share", "man", "man1", "wingcg.1.gz"), "rt",
                       encoding="utf-8") as f:
            titles = re.findall(r"^\.TH .*", f.read(), re.M)
        self.assertEqual(len(titles), 1, titles)
        self.assertRegex(titles[0], rf'^\.TH WINGCG 1 \S+ "wingcg {re.escape(version)}" ')
        with open(self.installed("share", "metainfo", "wingcg.metainfo.xml"),
                  encoding="utf-8") as f:
            releases = re.findall(r'<release version="([^"]*)"', f.read())
        self.assertEqual(releases[:1], [version])

    def test_icon_at_every_size(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = self.installed("share", "icons", "hicolor", f"{size}x{size}", "apps",
                                      "wingcg.png")
                self.assertTrue(os.path.isfile(path), path)
                self.assertEqual(png_size(path), (size, size))
        self.assertTrue(os.path.isfile(
            self.installed("share", "icons", "hicolor", "scalable", "apps", "wingcg.svg")))

    def test_installed_program_shows_its_page(self):
        with XSession() as session:
            program = session.start(self.installed("bin", "wingcg"))
            window = program.wait_for_window()
            x, y, width, height = session.geometry(window)
            self.assertEqual((width, height), (668, 408))
            shot = session.screenshot(x, y, width, height)
            red = sum(1 for _, pixel in shot.pixels(0, 0, width, height) if pixel == ARROW_RED)
            # The four dimension arrows and the symbol are drawn in this red.
            self.assertGreater(red, 500, "the wing picture is not on the page")
            session.request_close(window)
            self.assertEqual(program.wait_exit(5)[0], 0, program.output())


def the_package(path):
    """PATH itself, or the one package a folder holds."""
    if not os.path.isdir(path):
        return path
    found = [os.path.join(path, n) for n in sorted(os.listdir(path))
             if n.startswith("wingcg_") and n.endswith(".deb")]
    if len(found) != 1:
        sys.exit(f"{path}: expected one wingcg_*.deb, found {len(found)}")
    return found[0]


if __name__ == "__main__":
    require_tools("dpkg-buildpackage", "dpkg-deb", "lintian", "apt-get", "desktop-file-validate", "appstreamcli",
                  "Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import")
    PACKAGE = the_package(sys.argv.pop(1))
    unittest.main(verbosity=2)
