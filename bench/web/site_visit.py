# SPDX-License-Identifier: MIT
"""The installable web app's two figures, in headless Chromium with the site served from
127.0.0.1 by tests/web/site_server.py (no compression):
- the bytes sent on a first visit, until the service worker has the whole app (goal: at most
  300 KB);
- the first contentful paint of repeat visits served by the worker, against the single page
  opened from disk in the same browser (goal: no slower), over alternating blocks of
  navigations; and, to tell the worker's share from the browser's, the single page served over
  HTTP by the same host.
A measurement, not a test: the goals are printed, not enforced.

Usage: /usr/bin/python3 site_visit.py SITE_DIR wingcg.html
"""

import pathlib
import shutil
import statistics
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tests" / "web"))
from first_paint import browser, first_paint  # noqa: E402
from site_server import SiteServer  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

BLOCKS = 3
RUNS = 5
GOAL_BYTES = 300 * 1024
CONTROLLED = ("const c = navigator.serviceWorker.controller;"
              " return c !== null && c.state === 'activated';")


def first_visit(driver, server):
    """(bytes, requests) the host sends a browser with nothing of the app yet, from opening the
    page until its service worker has the whole app and controls it."""
    sent, requests = server.sent, len(server.requests)
    driver.get(server.url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(CONTROLLED))
    return server.sent - sent, len(server.requests) - requests


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    site, page = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    served_dir = pathlib.Path(tempfile.mkdtemp(prefix="wingcg-site-"))
    shutil.copytree(site, served_dir, dirs_exist_ok=True)
    shutil.copy(page, served_dir / "single.html")
    server = SiteServer(served_dir)
    driver = browser(offline=False)
    try:
        sent, requests = first_visit(driver, server)
        print(f"first visit: {sent} bytes in {requests} requests "
              f"({sent / 1024:.1f} KB); goal: at most {GOAL_BYTES // 1024} KB")
        requests = len(server.requests)
        # In blocks, each after one untimed navigation: going from a page of one origin to the
        # other's starts a renderer of its own, which a user coming back to the app does not pay
        # on every load either.
        served, disk, single = [], [], []
        for _ in range(BLOCKS):
            for url, times in ((server.url, served), (page.as_uri(), disk)):
                first_paint(driver, url)
                times += [first_paint(driver, url) for _ in range(RUNS)]
        print(f"repeat visits: {len(server.requests) - requests} requests reached the host")
        for _ in range(BLOCKS):
            first_paint(driver, server.url + "single.html")
            single += [first_paint(driver, server.url + "single.html") for _ in range(RUNS)]
        for name, times in (("app served by the worker", served), ("single page from disk", disk),
                            ("single page over HTTP", single)):
            print(f"{name}: first contentful paint median {statistics.median(times):.1f} ms "
                  f"(min {min(times):.1f}, max {max(times):.1f})")
        print("goal: the served app no slower than the single page")
    finally:
        driver.quit()
        server.stop()
        shutil.rmtree(served_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
