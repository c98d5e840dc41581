"""Debian's Chromium, headless, driven by Selenium: for the browser test and its benchmark."""

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def start_browser(page_load_timeout_s, extra_flags=()):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    # Root in CI has no sandbox to give and no display.
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1600,1060", "--force-device-scale-factor=1",
                 "--hide-scrollbars", *extra_flags):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(page_load_timeout_s)
    return driver
