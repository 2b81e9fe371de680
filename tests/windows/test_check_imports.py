#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Shows that the import check fails where it must: on a program built wrong on purpose
(import_check_bad.cpp) it names every fault, and nothing else."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

EXPECTED = [
    "subsystem is Windows CUI, not Windows GUI",
    "subsystem version 6.2: Windows 7 (6.1) refuses to start it",
    "shcore.dll: not in the allow-list",
    "shcore.dll GetDpiForMonitor: newer than Windows 7",
    "api-ms-win-core-synch-l1-2-0.dll: an API set, resolved only by later Windows",
    "api-ms-win-core-synch-l1-2-0.dll WaitOnAddress: newer than Windows 7",
    "user32.dll GetDpiForWindow: newer than Windows 7",
]


def main():
    objdump, exe = sys.argv[1:3]
    result = subprocess.run(
        [sys.executable, os.path.join(HERE, "check_imports.py"), "--objdump", objdump,
         "--allowed-dlls", os.path.join(HERE, "allowed-dlls.txt"),
         "--newer-functions", os.path.join(HERE, "newer-than-windows7.txt"), exe],
        capture_output=True, text=True)
    print(result.stdout, end="")
    found = [line[len("FAILED: "):] for line in result.stdout.splitlines()
             if line.startswith("FAILED: ")]
    ok = result.returncode == 1 and sorted(found) == sorted(EXPECTED)
    if not ok:
        print(f"exit code {result.returncode}; expected these problems and no others:")
        for problem in EXPECTED:
            print("  " + problem)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
