#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes the web app's screenshots, the pictures an install dialog shows, from the real page in
headless Chromium: the phone's form held upright ("narrow") and the window's page ("wide"), each
with 30, 20 and 15 typed in, at two device pixels to the pixel. Their sizes go into the manifest
when the site is built; commit them after a change to the page's look.

usage: /usr/bin/python3 tools/web-screenshots.py build/web-edition/page/wingcg.html resources/web
(Debian's Python, which has Selenium; Chromium and its driver from Debian.)
"""

import pathlib
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

# name: (viewport width, height, a phone's screen)
SHOTS = {
    "screenshot-narrow.png": (390, 844, True),
    "screenshot-wide.png": (720, 440, False),
}
DENSITY = 2


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    page, out = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        for name, (width, height, phone) in SHOTS.items():
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": DENSITY, "mobile": phone,
                "screenWidth": width, "screenHeight": height})
            driver.get(page.as_uri())
            # Typed as a user would have, once the calculation runs.
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("""
                for (const [id, text] of [['Edit1', '30'], ['Edit2', '20'], ['Edit3', '15']]) {
                    const e = document.getElementById(id);
                    e.value = text;
                    e.dispatchEvent(new Event('input', { bubbles: true }));
                }
                document.activeElement.blur();
                return document.getElementById('LabelCG').textContent === 'CG=14.7';"""))
            driver.execute_async_script(
                "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            (out / name).write_bytes(driver.get_screenshot_as_png())
            print(f"{out / name}")
    finally:
        driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
