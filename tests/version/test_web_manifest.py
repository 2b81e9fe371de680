# SPDX-License-Identifier: MIT
"""The web app's manifest is the same whatever version the site is built for. A browser keeps an
installed web app by its manifest's identity (its id, which is its start URL while it names none),
so nothing in it may change from one version to the next; the version goes into the service
worker's cache name alone.

Usage: test_web_manifest.py [unittest options]
"""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Any bytes stand for the WebAssembly core: the site carries them, base64, and never runs them.
CORE = b"\0asm\1\0\0\0"


def build_site(folder, version):
    wasm = folder / "core.wasm"
    wasm.write_bytes(CORE)
    pictures = [str(ROOT / "resources" / "web" / f"wing-{m}.png") for m in (12, 24, 36)]
    subprocess.run([sys.executable, str(ROOT / "web" / "make_page.py"), "--wasm", str(wasm),
                    "--pictures", *pictures, "--version", version, "--out", str(folder)],
                   check=True)
    return folder / "site"


class WebManifestTest(unittest.TestCase):
    def test_a_new_version_keeps_the_manifest_and_renames_the_cache(self):
        with tempfile.TemporaryDirectory(prefix="wingcg-version-") as work:
            sites = {}
            for version in ("0.9.1", "2.5.1"):
                (pathlib.Path(work) / version).mkdir()
                sites[version] = build_site(pathlib.Path(work) / version, version)
            old, new = sites["0.9.1"], sites["2.5.1"]
            manifest = (new / "manifest.webmanifest").read_bytes()
            self.assertEqual(manifest, (old / "manifest.webmanifest").read_bytes())
            # Nor does the identity change with anything else: another one orphans every
            # installed copy.
            fields = json.loads(manifest)
            self.assertEqual(fields.get("id", fields["start_url"]), "./")
            # The control: the version did reach the site, in the worker's cache name.
            self.assertIn('"wingcg-0.9.1-', (old / "sw.js").read_text(encoding="utf-8"))
            self.assertIn('"wingcg-2.5.1-', (new / "sw.js").read_text(encoding="utf-8"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
