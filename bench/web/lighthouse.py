# SPDX-License-Identifier: MIT
"""The installable web app as a phone meets it, served from 127.0.0.1 as the README advises a
host to serve it (gzip, and its cache lifetimes; tests/web/site_server.py), each figure the
median of 5 runs:
- Lighthouse's four category scores, mobile preset, in headless Chromium (goal: 100 in each),
  with the audits that cost points and the load's metrics;
- the bytes sent on a first visit, until the service worker has the whole app (goal: at most
  300 KB; bench/web/site_visit.py measures the same without compression);
- the phone layout on a 390 x 844 phone (3 device pixels to the pixel): each field's tap target
  and font size, and the result's font size and height, in pixels as the user sees them, times
  visualViewport.scale (goal: fields at least 44 x 44 with text at least 16 px, the result's
  text and height at least 20 px).
A measurement, not a test: the goals are printed, not enforced. Lighthouse times the page's tasks
by the clock and counts each four times over for a phone's slower processor, so other work on the
machine lowers the performance score: the load average is printed at the start and the end.
Lighthouse is installed with `npm ci` in bench/web (the version package.json pins) and runs on
/usr/bin/node.

Usage: /usr/bin/python3 lighthouse.py SITE_DIR
"""

import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tests" / "web"))
from first_paint import CHROMIUM, browser  # noqa: E402
from site_server import SiteServer  # noqa: E402
from site_visit import GOAL_BYTES, first_visit  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

RUNS = 5
NODE = "/usr/bin/node"
LIGHTHOUSE = HERE / "node_modules" / "lighthouse" / "cli" / "index.js"
CATEGORIES = ("performance", "accessibility", "best-practices", "seo")
METRICS = ("first-contentful-paint", "largest-contentful-paint", "speed-index",
           "total-blocking-time", "cumulative-layout-shift")
FIELDS = ("Edit1", "Edit2", "Edit3")
TARGET, FIELD_TEXT, RESULT_TEXT = 44, 16, 20
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
         "screenWidth": 390, "screenHeight": 844}
# An element's box and font size as the user sees them; null until the page's module has fitted
# the fields to the phone.
SEEN = """
    if (document.getElementById(arguments[0][0]).inputMode !== 'numeric') return null;
    const k = visualViewport.scale;
    return arguments[0].map((id) => {
        const e = document.getElementById(id), r = e.getBoundingClientRect();
        return [r.width * k, r.height * k, parseFloat(getComputedStyle(e).fontSize) * k];
    });"""


def lighthouse(url):
    """One Lighthouse run: {category: score}, the metrics' values, and the audits below full
    marks that a category's score counts."""
    with tempfile.TemporaryDirectory(prefix="wingcg-lighthouse-") as folder:
        report_path = pathlib.Path(folder) / "report.json"
        subprocess.run(
            [NODE, str(LIGHTHOUSE), url, "--quiet", "--output=json",
             f"--output-path={report_path}", "--only-categories=" + ",".join(CATEGORIES),
             "--chrome-flags=--headless=new --no-sandbox"],
            env=dict(os.environ, CHROME_PATH=CHROMIUM), check=True)
        report = json.loads(report_path.read_text(encoding="utf-8"))
    audits = report["audits"]
    scores = {name: round(report["categories"][name]["score"] * 100) for name in CATEGORIES}
    metrics = {name: audits[name]["numericValue"] for name in METRICS}
    costs = {f"{name}: {ref['id']}"
             for name in CATEGORIES for ref in report["categories"][name]["auditRefs"]
             if ref["weight"] > 0 and audits[ref["id"]]["score"] is not None
             and audits[ref["id"]]["score"] < 1}
    return scores, metrics, costs


def phone_sizes(driver, url):
    """{id: (width, height, font size)} of the fields and the result on the phone."""
    driver.get(url)
    ids = [*FIELDS, "LabelCG"]
    sizes = WebDriverWait(driver, 30).until(lambda d: d.execute_script(SEEN, ids))
    return dict(zip(ids, sizes))


def median(values):
    return statistics.median(values)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    if not LIGHTHOUSE.is_file():
        print(f"{LIGHTHOUSE} is missing: run `npm ci` in {HERE}", file=sys.stderr)
        return 1
    site = pathlib.Path(sys.argv[1])
    version = json.loads((LIGHTHOUSE.parents[1] / "package.json").read_text())["version"]
    server = SiteServer(site, as_advised=True)
    try:
        print(f"{site} served at {server.url} with gzip and the README's cache lifetimes; "
              f"medians of {RUNS} runs; load average {os.getloadavg()[0]:.1f} at the start")
        runs = [lighthouse(server.url) for _ in range(RUNS)]
        print(f"Lighthouse {version}, mobile preset:")
        for name in CATEGORIES:
            each = [scores[name] for scores, _, _ in runs]
            print(f"  {name:15} {median(each):5.0f}   (runs {' '.join(map(str, each))});"
                  " goal: 100")
        for name in METRICS:
            each = [metrics[name] for _, metrics, _ in runs]
            shown = "{:.3f}" if name == "cumulative-layout-shift" else "{:.0f} ms"
            print(f"  {name:25} {shown.format(median(each)):>9}   (min {shown.format(min(each))}, "
                  f"max {shown.format(max(each))})")
        costs = sorted(set().union(*(costs for _, _, costs in runs)))
        print("  audits below full marks: "
              + (", ".join(f"{c} (in {sum(c in r[2] for r in runs)} runs)" for c in costs)
                 or "none"))

        visits = []
        for _ in range(RUNS):
            driver = browser(offline=False)  # a profile of its own: nothing of the app yet
            try:
                visits.append(first_visit(driver, server))
            finally:
                driver.quit()
        sent = median(v[0] for v in visits)
        print(f"first visit: {sent:.0f} bytes ({sent / 1024:.1f} KB) in "
              f"{median(v[1] for v in visits):.0f} requests; goal: at most "
              f"{GOAL_BYTES // 1024} KB")

        driver = browser(offline=False)
        try:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
            seen = [phone_sizes(driver, server.url) for _ in range(RUNS)]
        finally:
            driver.quit()
        print(f"phone {PHONE['width']} x {PHONE['height']}, device scale "
              f"{PHONE['deviceScaleFactor']}, in pixels as seen:")
        for name in FIELDS:
            width, height, font = (median(s[name][i] for s in seen) for i in range(3))
            print(f"  {name}: tap target {width:.1f} x {height:.1f}, text {font:.1f} px; "
                  f"goal: at least {TARGET} x {TARGET}, text at least {FIELD_TEXT} px")
        _, height, font = (median(s["LabelCG"][i] for s in seen) for i in range(3))
        print(f"  result: text {font:.1f} px, height {height:.1f} px; "
              f"goal: text and height at least {RESULT_TEXT} px")
        print(f"load average {os.getloadavg()[0]:.1f} at the end")
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
