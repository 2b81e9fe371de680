#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up of wingcg.exe under Wine against a bare Win32 window with one 宋体 label: the median
over N interleaved runs of the time from CreateProcess to the main window shown with its label
readable (WingDriver --time), both medians and their ratio (goal: at most 1.2). Also prints
wingcg.exe's size and the DLLs it imports.

A third program is timed in the same rounds: floor_window.exe, the least program with the
edition's required parts (the manifest, the hidden owner window, a tab control with three fields,
a button and the first focus), written straight against the API. Its ratio is how close to the
bare window any program with those parts can come.

Run it in a Wine session whose wineserver is already running (wineserver -p), on a display with
a window manager, e.g. from the Windows build folder:
  tests/windows/wine-session.sh run bench/windows/startup.py BUILD [N]
or with WINEPREFIX and DISPLAY set by hand. BUILD is the Windows build folder.
"""

import os
import statistics
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import storedlayout  # noqa: E402

GOAL = 1.2


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def label_cg_id(ui):
    """LabelCG's control ID: its 1-based place among the layout's components."""
    names = [c.name for c in storedlayout.read(ui).components]
    return names.index("LabelCG")  # names[0] is the form


def time_once(driver, exe, window_class, control_id, text):
    out = subprocess.run(["wine", driver, "--time", windows_path(exe), window_class,
                          str(control_id), text], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise SystemExit(f"{exe}: {out.stderr.strip() or out.stdout.strip()}")
    return float(out.stdout.strip())


def imported_dlls(exe):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                         text=True, check=True).stdout
    return sorted({line.split(":", 1)[1].strip() for line in out.splitlines()
                   if line.strip().startswith("DLL Name:")}, key=str.lower)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    wingcg = os.path.join(build, "ui", "wingcg.exe")
    bare = os.path.join(build, "bench", "windows", "bare_window.exe")
    driver = os.path.join(build, "tests", "windows", "driver", "WingDriver.exe")
    cg = label_cg_id(os.path.join(SOURCE, "ui", "Unit1.ui"))

    programs = [("wingcg.exe", wingcg, "TForm1", cg),
                ("floor_window.exe", os.path.join(build, "bench", "windows", "floor_window.exe"),
                 "FloorWindow", 1),
                ("bare_window.exe", bare, "BareWindow", 1)]
    # One of each first, untimed, so that the page cache holds them all.
    for _, exe, window_class, control_id in programs:
        time_once(driver, exe, window_class, control_id, "CG=?")
    times = {name: [] for name, *_ in programs}
    for _ in range(runs):
        for name, exe, window_class, control_id in programs:
            times[name].append(time_once(driver, exe, window_class, control_id, "CG=?"))
    bare_median = statistics.median(times["bare_window.exe"])
    print(f"runs: {runs} of each, interleaved")
    for name, *_ in programs:
        median = statistics.median(times[name])
        print(f"{name + ':':18s}median {median:.1f} ms (min {min(times[name]):.1f}, "
              f"max {max(times[name]):.1f}), {median / bare_median:.2f} x the bare window")
    ratio = statistics.median(times["wingcg.exe"]) / bare_median
    print(f"ratio: {ratio:.2f} (goal <= {GOAL}) {'met' if ratio <= GOAL else 'NOT met'}")
    print(f"wingcg.exe: {os.path.getsize(wingcg)} bytes")
    print("imports: " + ", ".join(imported_dlls(wingcg)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
