# SPDX-License-Identifier: MIT
"""How soon the browser edition's page shows something: the time from navigation to first
contentful paint of wingcg.html opened from disk in headless Chromium, the network off, over 10
navigations. Prints each time, the median, and the page's size. A measurement, not a test: the
goal is printed, not enforced.

By default one browser makes all the navigations, as a user opens the file in a browser that is
already running: each starts from a blank page, so nothing of the previous document is reused, and
one navigation before them warms the browser up. With --cold each navigation has a browser and
profile of its own, so the figure includes starting the browser's renderer as well.

Usage: /usr/bin/python3 first_paint.py [--cold] wingcg.html
"""

import os
import pathlib
import statistics
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--no-first-run", "--disable-extensions", "--disable-sync", "--disable-default-apps",
         "--disable-component-update", "--window-size=800,600"]
RUNS = 10
GOAL_MS = 150
FIRST_PAINT = ("const [e] = performance.getEntriesByName('first-contentful-paint');"
               " return e ? e.startTime : null;")


def browser(offline=True):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in FLAGS:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Network.enable", {})
    if offline:
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    return driver


def first_paint(driver, url):
    """Milliseconds from navigation to first contentful paint."""
    driver.get("about:blank")
    driver.get(url)
    # The entry appears once the paint has been presented, which may be after load.
    return WebDriverWait(driver, 30).until(lambda d: d.execute_script(FIRST_PAINT))


def cold_first_paint(url):
    driver = browser()
    try:
        return first_paint(driver, url)
    finally:
        driver.quit()


def main():
    arguments = sys.argv[1:]
    cold = arguments[:1] == ["--cold"]
    arguments = arguments[1:] if cold else arguments
    if len(arguments) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    page = pathlib.Path(arguments[0]).resolve()
    url = page.as_uri()
    print(f"{page}: {os.path.getsize(page)} bytes; "
          + ("a fresh browser for each navigation" if cold else "one browser for all navigations"))
    times = []
    warm = None if cold else browser()
    try:
        if warm:
            first_paint(warm, url)
        for run in range(1, RUNS + 1):
            times.append(cold_first_paint(url) if cold else first_paint(warm, url))
            print(f"  navigation {run:2}: first contentful paint {times[-1]:7.1f} ms")
    finally:
        if warm:
            warm.quit()
    print(f"median {statistics.median(times):.1f} ms (min {min(times):.1f}, max {max(times):.1f});"
          f" goal: under {GOAL_MS} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
