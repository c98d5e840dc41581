"""The watch's page in a real browser: headless Chromium, driven by Selenium.

Starts `scenario_tool watch` on a copy of the examples, opens its page from disk, moves to a
stretch of the line, breaks the train source and checks that the page reloads by itself to the
error page (the findings over the last good picture, the stretch kept), then mends it and checks
that the picture comes back without the findings. Screenshots go to --screenshots.

    watch_browser_test.py --tool build/dev/bin/scenario_tool --examples examples --screenshots DIR
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from headless_chromium import CHROMEDRIVER, CHROMIUM, start_browser

ARGS = None
LINE = "Valdora_linea.txt"
TRAIN = "Valdora_R 3105-.txt"
WAIT_S = 30  # only catches a hang: a build and a reload take well under a second


def wait_until(condition, what):
    begun = time.monotonic()
    while time.monotonic() - begun < WAIT_S:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"waited {WAIT_S} s in vain for {what}")


class WatchPageTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        for name in (LINE, TRAIN):
            shutil.copy(os.path.join(ARGS.examples, name), self.folder)
        with open(os.path.join(self.folder, TRAIN), encoding="cp1252") as f:
            self.train = f.read()
        self.out = open(os.path.join(self.folder, "watch.out"), "w+")
        self.watch = subprocess.Popen(
            [ARGS.tool, "watch", "--line", LINE, "--train", TRAIN, "--page", "valdora.html"],
            cwd=self.folder, stdout=self.out, stderr=subprocess.DEVNULL)
        self.page = os.path.join(self.folder, "valdora.html")
        wait_until(lambda: "build 1 " in self.output(), "the first build")
        self.driver = start_browser(WAIT_S)

    def tearDown(self):
        self.driver.quit()
        self.watch.send_signal(signal.SIGINT)
        self.assertEqual(self.watch.wait(WAIT_S), 0)
        self.out.close()
        shutil.rmtree(self.folder)

    def output(self):
        self.out.seek(0)
        return self.out.read()

    def save_train(self, text):
        """Saves as editors do: a new file renamed over the source."""
        path = os.path.join(self.folder, TRAIN)
        with open(path + ".new", "w", encoding="cp1252", newline="") as f:
            f.write(text)
        os.replace(path + ".new", path)

    def js(self, script):
        return self.driver.execute_script(script)

    def watch_state(self):
        return self.js("return document.documentElement.dataset.watch || null")

    def build_shown(self):
        return self.js("const s = document.getElementById('watch');"
                       "return s ? JSON.parse(s.textContent).build : null")

    def screenshot(self, name):
        os.makedirs(ARGS.screenshots, exist_ok=True)
        self.driver.save_screenshot(os.path.join(ARGS.screenshots, name))

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def test_a_failed_build_shows_its_findings_over_the_last_picture(self):
        self.driver.get("file://" + self.page)
        wait_until(lambda: self.js("return document.documentElement.dataset.ready"), "the page")
        self.assertEqual(self.watch_state(), "built")
        self.js("window.scenarioView.setView(9000, 17000); window.scenarioView.drawNow();")
        view = self.js("return window.scenarioView.state.view")

        self.save_train(self.train.replace("segnale,   12000", "segnale,   16000"))
        wait_until(lambda: self.build_shown() == 2, "the page of build 2")
        wait_until(lambda: self.js("return document.documentElement.dataset.ready"), "the drawing")
        self.assertEqual(self.watch_state(), "failed")
        panel = self.driver.find_element(By.ID, "watch-panel")
        self.assertTrue(panel.is_displayed())
        self.assertIn("Build 2 failed: 0 warnings and 1 error", panel.text)
        self.assertIn("The picture is that of build 1", panel.text)
        self.assertIn("[E16]", panel.text)
        self.assertIn("segnale,   16000", panel.text)
        link = panel.find_element(By.TAG_NAME, "a").get_attribute("href")
        self.assertRegex(link, r"source-formats\.md#")
        # The picture stays, at the stretch the author was looking at.
        self.assertEqual(self.js("return window.scenarioView.state.view"), view)
        self.assertIn("failed", self.driver.find_element(By.ID, "watch-bar").text)
        self.screenshot("watch_error_page.png")

        self.save_train(self.train)
        wait_until(lambda: self.build_shown() == 3, "the page of build 3")
        wait_until(lambda: self.js("return document.documentElement.dataset.ready"), "the drawing")
        self.assertEqual(self.watch_state(), "built")
        self.assertEqual(self.driver.find_elements(By.ID, "watch-panel"), [])
        self.assertEqual(self.js("return window.scenarioView.state.view"), view)
        self.screenshot("watch_mended.png")
        self.assertEqual(self.console_errors(), [])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--screenshots", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.tool = os.path.abspath(ARGS.tool)
    ARGS.examples = os.path.abspath(ARGS.examples)
    for program in (CHROMIUM, CHROMEDRIVER):
        if not shutil.which(program):
            sys.exit(f"{program} is missing: scripts/install-deps installs chromium, "
                     "chromium-driver and python3-selenium")
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
