# SPDX-License-Identifier: MIT
"""wingcg.exe at the system densities of 125, 150, 200 and 500 %, and at an impossible one: sets LogPixels in the session's
prefix, restarts the wineserver so that Wine reads it, measures the window font's "0" height
there with font_heights.exe, and runs WingDriver's density checks (client size by the density
rule, every control's place, the picture on the screen, labels and fields on white, the result
clear of the CG arrow, the window on the screen). At 480 dpi the window at the density rule is
larger than the session's 2560 x 1600 screen, so it opens at the largest size the screen holds; a
density of 12 is taken as 96 ("12=96": set 12, expect 96). Puts 96 dpi back however it ends; the test
must run alone in the session (RUN_SERIAL), since it restarts the server under every program.

Usage (inside the Wine session):
  test_density.py WINGCG_EXE WINGDRIVER_EXE FONT_HEIGHTS_EXE UNIT1_UI RESOURCES_DIR [DPI[=AS]...]
"""

import subprocess
import sys

from waiting import wait_for
from winesession import run, windows_path

STORED_DPI = 96


def quiet(argv, timeout=60):
    # What Wine starts here (the server, the desktop and services) outlives the call: it must not
    # hold this script's pipes, or the call would wait for it.
    return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, start_new_session=True,
                          timeout=timeout).returncode


def set_dpi(dpi):
    # Right after the server's restart for the previous density, the prefix's services may still
    # be starting, and a first write can fail: it is tried again until it is taken.
    wait_for(lambda: quiet(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                            "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"]) == 0,
             120, f"LogPixels to take {dpi}", interval=0.5)
    # Wine reads the DPI when its server and desktop start; the server saves the registry as it
    # ends.
    quiet(["wineserver", "-k"])
    quiet(["wineserver", "-w"])
    quiet(["wineserver", "-p"])
    quiet(["wineboot"])


def zero_height(font_heights, dpi):
    out = run(["wine", font_heights, str(dpi)])
    measured, height = (int(v) for v in out.split())
    assert measured == dpi, out
    return height


def main():
    exe, driver, font_heights, ui, resources = sys.argv[1:6]
    cases = sys.argv[6:] or ["120", "144", "192", "480", "12=96"]
    failed = []
    try:
        for case in cases:
            system, _, taken = case.partition("=")
            dpi = int(taken or system)
            set_dpi(int(system))
            m = zero_height(font_heights, dpi)
            print(f"--- {system} dpi, taken as {dpi}: \"0\" is {m} pixels high", flush=True)
            code = subprocess.run(
                ["wine", driver, "--exe", windows_path(exe), "--ui", windows_path(ui),
                 "--resources", windows_path(resources), "--m", str(m), "--dpi", str(dpi),
                 "--system-dpi", system, "--gtest_filter=Density*"], timeout=300).returncode
            if code != 0:
                failed.append(case)
    finally:
        set_dpi(STORED_DPI)
    if failed:
        print(f"density checks failed at {failed} dpi")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
