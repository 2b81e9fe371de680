# SPDX-License-Identifier: MIT
"""The installable web app's two figures, in headless Chromium with the site served from
127.0.0.1 by tests/web/site_server.py (no compression):
- the bytes sent on a first visit, until the service worker has the whole app (goal: at most
  300 KB);
- the first contentful paint of repeat visits served by the worker, against the single page
  opened from disk in the same browser (goal: no slower), over interleaved navigations.
A measurement, not a test: the goals are printed, not enforced.

Usage: /usr/bin/python3 site_visit.py SITE_DIR wingcg.html
"""

import pathlib
import statistics
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tests" / "web"))
from first_paint import browser, first_paint  # noqa: E402
from site_server import SiteServer  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

RUNS = 10
GOAL_BYTES = 300 * 1024
CONTROLLED = ("const c = navigator.serviceWorker.controller;"
              " return c !== null && c.state === 'activated';")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    site, page = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    server = SiteServer(site)
    driver = browser(offline=False)
    try:
        driver.get(server.url)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(CONTROLLED))
        first_visit = server.sent
        print(f"first visit: {first_visit} bytes in {len(server.requests)} requests "
              f"({first_visit / 1024:.1f} KB); goal: at most {GOAL_BYTES // 1024} KB")
        requests = len(server.requests)
        first_paint(driver, page.as_uri())  # warms the browser for both
        served, disk = [], []
        for _ in range(RUNS):
            served.append(first_paint(driver, server.url))
            disk.append(first_paint(driver, page.as_uri()))
        print(f"repeat visits: {len(server.requests) - requests} requests reached the host")
        for name, times in (("served by the worker", served), ("single page from disk", disk)):
            print(f"{name}: first contentful paint median {statistics.median(times):.1f} ms "
                  f"(min {min(times):.1f}, max {max(times):.1f})")
        print("goal: the served app no slower than the single page")
    finally:
        driver.quit()
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
