"""The viewer page in a real browser: headless Chromium, driven by Selenium.

Writes the pages of the program's own scenario, of the tests' hand-built one and of a
1,000,000 m line (write_view_pages), opens each from disk and checks that it loads without a
console error, names every station, zooms down to cells, shows a signal's (and every other kind
of item's) fields under the pointer, marks in the chart the metre pointed at in the plan, finds
stations, boards and kilometres, and explains the kilometres in its help. Screenshots go to
--screenshots.

    view_browser_test.py --pages-tool build/dev/bin/write_view_pages --screenshots DIR
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from headless_chromium import CHROMEDRIVER, CHROMIUM, start_browser

# Only catches a hang: the 1,000,000 m page loads in a few seconds.
LOAD_TIMEOUT_S = 300

ARGS = None
PAGES = None
DRIVER = None  # one browser for every page


def page_model(path):
    """The model the page carries, read back from the file."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    match = re.search(r'<script type="application/json" id="model">(.*?)</script>', text, re.S)
    return json.loads(match.group(1))


def station_names(model):
    return [s["name"] for s in model["stations"]]


def signals(model):
    """The signals' items, each with its values by name as the model's kinds name them."""
    fields = {k["kind"]: k["fields"] for k in model["kinds"]}
    return [dict(i, values=dict(zip(fields[1], i["values"])))
            for i in model["items"] if i["kind"] == 1]


class Page:
    """One page opened in the browser."""

    def __init__(self, driver, path):
        self.driver = driver
        self.path = path
        begun = time.monotonic()
        driver.get("file://" + os.path.abspath(path))
        while self.ready() is None and time.monotonic() - begun < LOAD_TIMEOUT_S:
            time.sleep(0.05)
        self.load_s = time.monotonic() - begun

    def ready(self):
        return self.driver.execute_script("return document.documentElement.dataset.ready || null")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def view(self):
        return self.js("return window.scenarioView.state.view")

    def chart(self):
        return self.driver.find_element(By.ID, "chart")

    def chart_picture(self):
        return self.js("return document.getElementById('chart').toDataURL()")

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def screenshot(self, name):
        os.makedirs(ARGS.screenshots, exist_ok=True)
        self.driver.save_screenshot(os.path.join(ARGS.screenshots, name))

    def search(self, text):
        box = self.driver.find_element(By.ID, "search")
        box.clear()
        box.send_keys(text + Keys.ENTER)

    def point_at_chart(self, metre, lane):
        """Moves the pointer onto the chart at `metre`, in the middle of `lane`."""
        x, y = self.js(
            "const v = window.scenarioView; const l = v.chart.lanes[arguments[1]];"
            "return [v.chart.xOf(arguments[0], v.state.view), (l.top + l.bottom) / 2];",
            metre, lane)
        chart = self.chart()
        size = chart.size
        ActionChains(self.driver).move_to_element_with_offset(
            chart, int(round(x - size["width"] / 2)), int(round(y - size["height"] / 2))).perform()

    def cell_panel(self):
        return self.driver.find_element(By.ID, "cell-fields").text


class ProgramPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = os.path.join(PAGES, "program.html")
        cls.model = page_model(cls.path)
        cls.page = Page(DRIVER, cls.path)

    def setUp(self):
        # Each test starts from the whole line, no kept cell, no search under way (Enter on the
        # same text goes on to its next match) and the help closed.
        self.page.js("const v = window.scenarioView; v.setView(-Infinity, Infinity);"
                     "v.pinned = null; v.search = {text: '', places: [], next: 0};"
                     "toggleHelp(false);")

    def tearDown(self):
        # Whatever the test did, the console stayed free of errors (reading it empties it).
        self.assertEqual(self.page.console_errors(), [])

    def test_loads_and_draws_the_whole_line(self):
        self.assertEqual(self.page.ready(), "true")
        self.page.screenshot("program_whole_line.png")

    def test_every_station_name_is_on_the_page(self):
        names = station_names(self.model)
        self.assertEqual(len(names), 35)
        listed = self.page.driver.find_element(By.ID, "stations").get_attribute("textContent")
        options = self.page.js("return [...document.querySelectorAll('#search-list option')]"
                               ".map(o => o.value)")
        for name in names:
            with self.subTest(station=name):
                self.assertIn(name, listed)
                self.assertIn(name, options)

    def test_wheel_and_keys_zoom_down_to_single_cells(self):
        before = self.page.view()
        picture = self.page.chart_picture()
        ActionChains(self.page.driver).scroll_from_origin(
            ScrollOrigin.from_element(self.page.chart(), 0, -100), 0, -600).perform()
        time.sleep(0.3)
        after = self.page.view()
        self.assertLess(after["end"] - after["start"], (before["end"] - before["start"]) / 2)
        self.assertNotEqual(self.page.chart_picture(), picture, "the chart is drawn anew")
        # The slowdown's start by its kilometre, then keys down to a few cells across.
        self.page.search("324.950")
        for _ in range(8):
            self.page.driver.find_element(By.TAG_NAME, "body").send_keys("+")
        time.sleep(0.3)
        view = self.page.view()
        self.assertLessEqual(view["end"] - view["start"], 200)
        self.assertLessEqual(view["start"], 213950)
        self.assertGreaterEqual(view["end"], 213950)
        self.page.point_at_chart(213950, "slowdown")
        time.sleep(0.2)
        self.assertIn("slowdown start", self.page.cell_panel())
        self.assertIn("km 324.950", self.page.cell_panel())
        self.page.screenshot("program_zoomed_to_cells.png")

    def test_pointing_at_a_signal_shows_its_fields(self):
        signal = next(s for s in signals(self.model) if s["position_m"] > 20000)
        position = signal["position_m"]
        self.page.search(f"{position} m")
        time.sleep(0.2)
        self.page.point_at_chart(position, "signals")
        time.sleep(0.2)
        panel = self.page.cell_panel()
        self.assertIn(f"Cell {signal['cell']}", panel)
        self.assertIn("signal (kind 1)", panel)
        for field, value in signal["values"].items():
            with self.subTest(field=field):
                self.assertRegex(panel, rf"(?m)^{field} {value}$")
        for member in ("value_a", "value_d", "open_delay", "approach", "speed_limit", "gradient"):
            self.assertIn(member, panel)
        # The plan marks the same metre.
        self.assertEqual(round(self.page.js("return window.scenarioView.state.cursor")), position)
        self.page.screenshot("program_signal_fields.png")

    def test_pointing_at_the_plan_marks_the_same_metre_in_the_chart(self):
        self.page.search("ANCONA")
        time.sleep(0.2)
        metre = 93150
        x, y = self.page.js(
            "const v = window.scenarioView; return v.plan.point(arguments[0], v.plan.transform);",
            metre)
        plan = self.page.driver.find_element(By.ID, "plan")
        ActionChains(self.page.driver).move_to_element_with_offset(
            plan, int(round(x - plan.size["width"] / 2)),
            int(round(y - plan.size["height"] / 2))).perform()
        time.sleep(0.2)
        cursor = self.page.js("return window.scenarioView.state.cursor")
        # The pointer lands on a whole pixel, a few metres at this scale.
        self.assertAlmostEqual(cursor, metre, delta=8)
        self.assertIn(f"Cell {int(cursor) // 50}", self.page.cell_panel())
        self.assertIn("within station “ANCONA”", self.page.cell_panel())
        view = self.page.view()
        self.assertTrue(view["start"] < cursor < view["end"], "the chart shows the same metre")
        self.page.screenshot("program_plan_pointer.png")

    def test_help_tells_how_kilometres_are_read(self):
        help_box = self.page.driver.find_element(By.ID, "help")
        self.assertFalse(help_box.is_displayed())
        self.page.driver.find_element(By.TAG_NAME, "body").send_keys("?")
        self.assertTrue(help_box.is_displayed())
        for words in ("c + (p − s)", "km 324.950", "single 50 m cells", "drawn alike"):
            self.assertIn(words, help_box.text.replace("\u00a0", " "))
        self.page.screenshot("program_help.png")
        self.page.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
        self.assertFalse(help_box.is_displayed())

    def test_search_finds_stations_and_boards(self):
        for text, where in (("ANCONA", 92850), ("(Km 208+500)", None), ("5000 m", 5000)):
            with self.subTest(search=text):
                self.page.search(text)
                time.sleep(0.2)
                view = self.page.view()
                centre = (view["start"] + view["end"]) / 2
                if where is not None:
                    self.assertAlmostEqual(centre, where, delta=1)
                self.assertNotIn("nothing found",
                                 self.page.driver.find_element(By.ID, "search-message").text)


class HandBuiltPageTest(unittest.TestCase):
    """The tests' hand-built scenario: one item of every kind the grid knows."""

    @classmethod
    def setUpClass(cls):
        cls.page = Page(DRIVER, os.path.join(PAGES, "hand_built.html"))

    def tearDown(self):
        self.assertEqual(self.page.console_errors(), [])

    def test_every_layer_of_the_legend_is_drawn(self):
        self.assertEqual(self.page.ready(), "true")
        labels = self.page.js("return [...document.querySelectorAll('#legend li')]"
                              ".map(li => li.textContent)")
        self.assertEqual(len(labels), 13)
        for label in labels:
            self.assertNotIn("none in this scenario", label)
        self.page.screenshot("hand_built_whole_line.png")

    def test_pointing_at_each_kind_of_item_shows_it(self):
        cases = (  # position, lane, what the panel says
            (7600, "signals", ["signal (kind 1)", "s1 4", "rapp 0"]),
            (2950, "boards", ["speed-indicator board (kind 6)", "vas 140", "vcd 170"]),
            (9750, "boards", ["location board (kind 14)", "“(Km 208+500)”", "slot 80"]),
            (4750, "markers", ["speed marker (kind 12)", "speed_kmh 180"]),
            (9000, "markers", ["marker without value (kind 13)", "km 120.000"]),
            (8150, "terrain", ["mountain marker (kind 11)", "mountain type 1"]),
            (3750, "slowdown", ["slowdown warning board (kind 4)", "speed_kmh 60"]),
            (3700, "slowdown", ["warning approach cell (kind 5)", "order 2"]),
            (6350, "stations", ["station marker (kind 10)", "“BETA È”"]),
        )
        for position, lane, facts in cases:
            with self.subTest(position=position):
                self.page.js("window.scenarioView.setView(arguments[0] - 400, arguments[0] + 400)",
                             position)
                time.sleep(0.1)
                self.page.point_at_chart(position, lane)
                time.sleep(0.1)
                panel = self.page.cell_panel()
                for fact in facts:
                    self.assertIn(fact, panel)


class MillionMetrePageTest(unittest.TestCase):
    def test_loads_names_its_stations_and_zooms(self):
        driver = DRIVER
        path = os.path.join(PAGES, "line_1000000.html")
        model = page_model(path)
        page = Page(driver, path)
        self.assertEqual(page.ready(), "true", "the page finished loading")
        print(f"1,000,000 m page: {os.path.getsize(path) / 1e6:.1f} MB, ready after "
              f"{page.load_s:.2f} s", file=sys.stderr)
        self.assertEqual(page.console_errors(), [])
        listed = driver.find_element(By.ID, "stations").get_attribute("textContent")
        names = station_names(model)
        self.assertGreater(len(names), 10)
        for name in names:
            self.assertIn(name, listed)
        page.screenshot("line_1000000_whole.png")
        before = page.view()
        for _ in range(12):
            ActionChains(driver).scroll_from_origin(
                ScrollOrigin.from_element(page.chart(), 0, -100), 0, -400).perform()
        time.sleep(0.3)
        after = page.view()
        self.assertLess(after["end"] - after["start"], (before["end"] - before["start"]) / 20)
        page.screenshot("line_1000000_zoomed.png")
        page.search(names[len(names) // 2])
        time.sleep(0.3)
        page.screenshot("line_1000000_station.png")
        self.assertEqual(page.console_errors(), [])


class FarApartPageTest(unittest.TestCase):
    """A plan whose points lie further apart than a double holds: the page ends its drawing."""

    def test_draws_and_says_what_it_cannot_draw(self):
        page = Page(DRIVER, os.path.join(PAGES, "far_apart.html"))
        self.assertEqual(page.ready(), "true")
        self.assertEqual(page.console_errors(), [])
        self.assertIsNone(page.js("return window.scenarioView.plan.transform"),
                          "no scale shows the whole plan")
        page.screenshot("far_apart_whole_line.png")
        # Where the points lie together the track is drawn.
        page.js("window.scenarioView.setView(1000, 4000); window.scenarioView.drawNow()")
        self.assertIsNotNone(page.js("return window.scenarioView.plan.transform"))
        self.assertEqual(page.console_errors(), [])
        page.screenshot("far_apart_near_start.png")


def main():
    global ARGS, PAGES, DRIVER
    parser = argparse.ArgumentParser()
    parser.add_argument("--pages-tool", required=True)
    parser.add_argument("--screenshots", required=True)
    ARGS, rest = parser.parse_known_args()
    for program in (CHROMIUM, CHROMEDRIVER):
        if not shutil.which(program):
            sys.exit(f"{program} is missing: scripts/install-deps installs chromium, "
                     "chromium-driver and python3-selenium")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([ARGS.pages_tool, folder], check=True, stdout=subprocess.DEVNULL)
        PAGES = folder
        DRIVER = start_browser(LOAD_TIMEOUT_S)
        try:
            result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
        finally:
            DRIVER.quit()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
