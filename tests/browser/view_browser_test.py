"""The viewer page in a real browser: headless Chromium, driven by Selenium, one browser for
every page.

Writes the pages of the program's own scenario (also one opened with --at), of the tests'
hand-built one, of a plan whose points lie further apart than a double holds and of a
1,000,000 m line (write_view_pages), opens each from disk and checks that it loads without a
console error; names every station with its time; zooms down to cells with the wheel and the
keys, also after a legend box was clicked; keeps the place in the address (opened there, reloaded,
back and forward); reads a signal back as its record and a curve's radius; names approach cells;
finds every form of place the search takes; fits 800x600 and 2560x1440 without sideways
scrolling, with the side panel as a drawer; exports the view as SVG; draws in dark colours and
for print; and explains the kilometres in its help. Screenshots go to --screenshots.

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


def wait_ready(driver):
    begun = time.monotonic()
    while (driver.execute_script("return document.documentElement.dataset.ready || null") is None
           and time.monotonic() - begun < LOAD_TIMEOUT_S):
        time.sleep(0.05)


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

    def point_at_chart(self, metre, lane, real=True):
        """Moves the pointer onto the chart at `metre`, in the middle of `lane`: with the real
        pointer, or (quicker, for tables of cases) with a pointer event sent to the chart."""
        x, y = self.js(
            "const v = window.scenarioView; const l = v.chart.lanes[arguments[1]];"
            "return [v.chart.xOf(arguments[0], v.state.view), (l.top + l.bottom) / 2];",
            metre, lane)
        if not real:
            self.js("const c = document.getElementById('chart'), r = c.getBoundingClientRect();"
                    "c.dispatchEvent(new PointerEvent('pointermove', {clientX: r.left + arguments[0],"
                    " clientY: r.top + arguments[1], bubbles: true}));", x, y)
            return
        chart = self.chart()
        size = chart.size
        ActionChains(self.driver).move_to_element_with_offset(
            chart, int(round(x - size["width"] / 2)), int(round(y - size["height"] / 2))).perform()

    def cell_panel(self):
        return self.driver.find_element(By.ID, "cell-fields").text

    def message(self):
        return self.driver.find_element(By.ID, "search-message").text

    def viewport(self, width, height):
        """The page's viewport exactly width x height CSS pixels."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.js("window.dispatchEvent(new Event('resize'))")
        time.sleep(0.2)

    def centre(self):
        view = self.view()
        return (view["start"] + view["end"]) / 2

    def place_in_address(self):
        return self.js("return readAddress(location.hash)")

    def key(self, keys):
        """Sends keys to whatever holds the focus, as a user typing would."""
        ActionChains(self.driver).send_keys(keys).perform()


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
                     "v.select(null); v.search = {text: '', places: [], index: -1};"
                     "toggleHelp(false);")

    def tearDown(self):
        # Whatever the test did, the console stayed free of errors (reading it empties it).
        self.assertEqual(self.page.console_errors(), [])

    def test_loads_and_draws_the_whole_line(self):
        self.assertEqual(self.page.ready(), "true")
        self.page.screenshot("program_whole_line.png")

    def test_every_station_name_is_on_the_page_with_its_time(self):
        names = station_names(self.model)
        self.assertEqual(len(names), 35)
        listed = self.page.driver.find_element(By.ID, "stations").get_attribute("textContent")
        self.assertIn("ANCONA14:55:00", listed)
        self.assertIn("VARANOno time", listed)
        options = self.page.js("return [...document.querySelectorAll('#search-list option')]"
                               ".map(o => o.value)")
        for name in names:
            with self.subTest(station=name):
                self.assertIn(name, listed)
                self.assertIn(name, options)

    def estimate_pixels(self):
        """Pixels of the speed lane in the running-time estimate's colour."""
        return self.page.js(
            "const v = window.scenarioView; v.drawNow(); const c = document.getElementById('chart');"
            "const r = window.devicePixelRatio || 1, l = v.chart.lanes.speed;"
            "const top = Math.floor(l.top * r), h = Math.ceil((l.bottom - l.top) * r);"
            "const data = c.getContext('2d').getImageData(0, top, c.width, h).data;"
            "const hex = COLOUR.estimate.replace('#', '');"
            "const want = [0, 2, 4].map((i) => parseInt(hex.substr(i, 2), 16));"
            "let n = 0;"
            "for (let i = 0; i < data.length; i += 4)"
            "  if (want.every((w, k) => Math.abs(data[i + k] - w) < 24)) ++n;"
            "return n;")

    def test_the_running_time_estimate_is_drawn_in_the_speed_lane(self):
        sections = self.model["running_times"]["sections"]
        self.assertEqual([(s["from"], s["to"], s["verdict"]) for s in sections],
                         [("RIMINI", "ANCONA", "fine"),
                          ("ANCONA", "PESCARA CENTRALE", "cannot be kept")])
        legend = self.page.js("return [...document.querySelectorAll('#legend li')]"
                              ".map(li => li.textContent)")
        self.assertTrue([text for text in legend if text.startswith("Running-time estimate")
                         and "none in this scenario" not in text])
        # Around ANCONA: the train brakes to rest there and starts again.
        self.page.js("window.scenarioView.setView(80000, 100000)")
        time.sleep(0.2)
        self.assertGreater(self.estimate_pixels(), 200)
        self.page.screenshot("program_running_time_estimate.png")
        self.page.js("window.scenarioView.state.layers.estimate = false")
        self.assertEqual(self.estimate_pixels(), 0)
        self.page.js("window.scenarioView.state.layers.estimate = true")
        # The whole line: both sections, with the times at ANCONA and at PESCARA CENTRALE.
        self.page.js("window.scenarioView.setView(-Infinity, Infinity)")
        self.assertGreater(self.estimate_pixels(), 1000)
        self.page.screenshot("program_running_time_whole_line.png")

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
        self.page.driver.find_element(By.TAG_NAME, "body").send_keys("+" * 8)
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

    def test_selecting_a_signal_reads_it_back_as_its_record(self):
        signal = next(s for s in signals(self.model) if s["position_m"] > 20000)
        record = next(s for s in self.model["signals"] if s["cell"] == signal["cell"])
        position = signal["position_m"]
        self.page.search(f"signal {record['number']}")
        time.sleep(0.2)
        self.assertAlmostEqual(self.page.centre(), position, delta=1)
        self.page.point_at_chart(position, "signals")
        ActionChains(self.page.driver).click().perform()  # keeps the cell
        time.sleep(0.2)
        panel = self.page.cell_panel()
        self.assertIn(f"Cell {signal['cell']}", panel)
        self.assertIn("(kept: click to release)", panel)
        self.assertIn(f"Signal {record['number']} at", panel)
        self.assertIn(record["record"], panel)
        self.assertRegex(record["record"], rf"^segnale {position}: sx \d, s \d+ \d+ \d+, rapp \d+, "
                         r"dx \d, d \d \d \d, tempo \d+$")
        self.assertIn("The record that builds this cell", panel)
        self.assertIn("approach cells " + ", ".join(map(str, record["approach_cells"])), panel)
        for field, value in signal["values"].items():
            with self.subTest(field=field):
                self.assertRegex(panel, rf"(?m)^{field} {value}$")
        for member in ("value_a", "value_d", "open_delay", "approach", "speed_limit", "gradient"):
            self.assertIn(member, panel)
        # The plan marks the same metre, and the address keeps the cell.
        self.assertEqual(round(self.page.js("return window.scenarioView.state.cursor")), position)
        self.assertEqual(self.page.place_in_address()["cell"], signal["cell"])
        self.page.screenshot("program_signal_record.png")

    def test_approach_cells_and_curves_are_named(self):
        record = self.model["signals"][10]
        cell = record["approach_cells"][1]  # 200 m before it
        self.page.js("window.scenarioView.setView(arguments[0] - 400, arguments[0] + 400)",
                     cell * 50)
        self.page.point_at_chart(cell * 50 + 25, "approach")
        self.assertIn(f"200 m before signal {record['number']} at", self.page.cell_panel())
        curve = self.model["curves"][3]
        middle = (curve["start_m"] + curve["end_m"]) // 2
        for _ in range(4):  # the fourth curve: Enter again goes to the next
            self.page.js("window.scenarioView.find('curve')")
        time.sleep(0.1)
        self.assertAlmostEqual(self.page.centre(), middle, delta=1)
        self.page.point_at_chart(middle, "curves")
        time.sleep(0.2)
        panel = self.page.cell_panel()
        self.assertIn(f"radius {round(curve['radius_m'])} m", panel)
        self.assertIn(curve["text"], panel)
        self.page.screenshot("program_curve_radius.png")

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

    def test_the_plan_drags_resizes_and_navigates_from_its_inset(self):
        plan = DRIVER.find_element(By.ID, "plan")
        size = plan.size

        def at(x, y):  # an offset from the plan's middle, as ActionChains takes it
            return int(round(x - size["width"] / 2)), int(round(y - size["height"] / 2))

        # A click on the inset's track goes to that part of the line.
        self.page.js("window.scenarioView.setView(10000, 30000); window.scenarioView.drawNow()")
        x, y = self.page.js("const p = window.scenarioView.plan;"
                            "return p.point(150000, p.insetTransform);")
        ActionChains(DRIVER).move_to_element_with_offset(plan, *at(x, y)).click().perform()
        self.assertAlmostEqual(self.page.centre(), 150000, delta=3000)
        # A drag slides the view along the track.
        self.page.js("window.scenarioView.setView(100000, 104000)")
        before = self.page.centre()
        ActionChains(DRIVER).move_to_element_with_offset(plan, -200, 0).click_and_hold() \
            .move_by_offset(40, 40).move_by_offset(40, 40).release().perform()
        self.assertNotAlmostEqual(self.page.centre(), before, delta=50)
        # The bar under the plan gives it more room.
        height = DRIVER.find_element(By.ID, "plan-box").size["height"]
        DRIVER.find_element(By.ID, "splitter").send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.assertEqual(DRIVER.find_element(By.ID, "plan-box").size["height"], height + 40)
        self.page.screenshot("program_plan_dragged.png")
        DRIVER.find_element(By.ID, "splitter").send_keys(Keys.ARROW_UP, Keys.ARROW_UP)

    def test_help_tells_how_kilometres_are_read(self):
        help_box = self.page.driver.find_element(By.ID, "help")
        self.assertFalse(help_box.is_displayed())
        self.page.driver.find_element(By.TAG_NAME, "body").send_keys("?")
        self.assertTrue(help_box.is_displayed())
        for words in ("c + (p − s)", "km 324.950", "single 50 m cells", "drawn alike",
                      "#m=213950&span=3000&cell=4280"):
            self.assertIn(words, help_box.text.replace("\u00a0", " "))
        self.page.screenshot("program_help.png")
        self.page.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
        self.assertFalse(help_box.is_displayed())

    def test_search_takes_every_form_the_page_prints(self):
        board = next(i for i in self.model["items"] if i["kind"] == 14)
        cases = (  # text, the centre of the view, the item pointed at (its kind), in the message
            ("ANCONA", 92850, None, "station ANCONA"),
            ("(Km 208+500)", board["position_m"], "location board", "board (Km 208+500)"),
            ("5000 m", 5000, None, "5,000 m"),
            ("213,950 m", 213950, "slowdown start", "213,950 m"),
            ("213950", 213950, "slowdown start", "213,950 m"),
            ("km 324.950", 213950, "slowdown start", "km 324.950"),
            ("324+950", 213950, "slowdown start", "km 324.950"),
            ("324,950", 213950, "slowdown start", "km 324.950"),
            ("slowdown", 213950, "slowdown start", "slowdown 60 km/h"),
            ("porto d\u2019ascoli", None, None, "station PORTO D'ASCOLI"),
            ("Marker", None, "speed marker", "1 of 4"),
        )
        for text, centre, item, message in cases:
            with self.subTest(search=text):
                # As the search box's Enter does (the box itself is typed in below).
                self.page.js("const v = window.scenarioView;"
                             "v.search = {text: '', places: [], index: -1}; v.find(arguments[0])",
                             text)
                if centre is not None:
                    self.assertAlmostEqual(self.page.centre(), centre, delta=1)
                if item is not None:
                    self.assertIn(item, self.page.cell_panel())
                self.assertIn(message, self.page.message())
        # Enter walks on through the matches, Shift+Enter back.
        self.page.search("signal")
        first = self.page.centre()
        self.page.driver.find_element(By.ID, "search").send_keys(Keys.ENTER)
        second = self.page.centre()
        self.assertGreater(second, first)
        self.page.driver.find_element(By.ID, "search").send_keys(Keys.SHIFT, Keys.ENTER)
        self.assertEqual(self.page.centre(), first)
        self.assertIn("1 of 120", self.page.message())
        # A kilometre off the line says which kilometres the line has.
        self.page.search("999.000")
        self.assertEqual(self.page.message(),
                         "km 999.000 is not on the line (km 111.000 to 352.000)")
        self.page.screenshot("program_search.png")

    def test_the_place_is_kept_in_the_address(self):
        # Opened at an address with a place: that place is drawn and its cell kept.
        DRIVER.get("about:blank")
        DRIVER.get("file://" + os.path.abspath(self.path) + "#m=213950&span=3000&cell=4280")
        wait_ready(DRIVER)
        self.assertAlmostEqual(self.page.centre(), 213950, delta=1)
        view = self.page.view()
        self.assertAlmostEqual(view["end"] - view["start"], 3000, delta=1)
        self.assertIn("Cell 4280", self.page.cell_panel())
        self.assertIn("(kept: click to release)", self.page.cell_panel())
        self.assertIn("slowdown start", self.page.cell_panel())
        self.page.screenshot("program_opened_at_address.png")
        # Reloaded, the same place; moved with a key, the address follows.
        DRIVER.refresh()
        wait_ready(DRIVER)
        self.assertAlmostEqual(self.page.centre(), 213950, delta=1)
        self.assertIn("Cell 4280", self.page.cell_panel())
        self.page.key("-")
        time.sleep(0.5)  # the address follows after a pause
        self.assertAlmostEqual(self.page.place_in_address()["span"], 4500, delta=1)
        # A jump is a step of history: back returns, forward goes again.
        self.page.search("ANCONA")
        self.assertAlmostEqual(self.page.centre(), 92850, delta=1)
        DRIVER.back()
        time.sleep(0.2)
        self.assertAlmostEqual(self.page.centre(), 213950, delta=1)
        DRIVER.forward()
        time.sleep(0.2)
        self.assertAlmostEqual(self.page.centre(), 92850, delta=1)
        # The page written with --at opens there.
        at = Page(DRIVER, os.path.join(PAGES, "program_at.html"))
        self.assertAlmostEqual(at.centre(), 213950, delta=1)
        self.assertIn("slowdown start", at.cell_panel())
        Page(DRIVER, self.path)

    def test_keys_work_after_a_legend_box_is_clicked(self):
        box = DRIVER.find_element(By.CSS_SELECTOR, "#legend input")
        box.click()  # the speed limit off, the focus on the box
        self.assertFalse(self.page.js("return window.scenarioView.state.layers.speed_limit"))
        before = self.page.view()
        self.page.key("+")
        self.page.key(Keys.ARROW_RIGHT)
        time.sleep(0.2)
        after = self.page.view()
        self.assertLess(after["end"] - after["start"], (before["end"] - before["start"]) * 0.8)
        self.page.screenshot("program_key_after_checkbox.png")
        box.click()
        self.assertTrue(self.page.js("return window.scenarioView.state.layers.speed_limit"))

    def test_any_screen_without_sideways_scrolling(self):
        try:
            for width, height in ((800, 600), (1280, 800), (2560, 1440)):
                with self.subTest(screen=f"{width}x{height}"):
                    self.page.viewport(width, height)
                    sizes = self.page.js(
                        "const d = document.documentElement, v = document.getElementById('views');"
                        "const c = document.getElementById('chart-box').getBoundingClientRect();"
                        "return {scroll: d.scrollWidth, width: innerWidth, viewsScroll: v.scrollWidth,"
                        " viewsWidth: v.clientWidth, chartBottom: c.bottom, height: innerHeight,"
                        " plan: document.getElementById('plan-box').offsetHeight};")
                    self.assertLessEqual(sizes["scroll"], sizes["width"])
                    self.assertLessEqual(sizes["viewsScroll"], sizes["viewsWidth"])
                    self.assertLessEqual(sizes["chartBottom"], sizes["height"],
                                         "the chart fits the window's height")
                    self.assertGreaterEqual(sizes["plan"], 110)
                    self.page.screenshot(f"program_{width}x{height}.png")
            # At 800 px the side panel is a drawer, opened from the bar.
            self.page.viewport(800, 600)
            side = DRIVER.find_element(By.ID, "side")
            self.assertGreaterEqual(side.rect["x"], 800, "the drawer is closed")
            DRIVER.find_element(By.ID, "drawer-button").click()
            time.sleep(0.4)
            self.assertLess(side.rect["x"] + side.rect["width"], 801)
            self.assertGreater(side.rect["x"], 300)
            self.page.screenshot("program_800x600_drawer.png")
            self.page.key(Keys.ESCAPE)
        finally:
            self.page.viewport(1600, 1000)

    def test_export_dark_colours_and_print(self):
        self.page.search("ANCONA")
        svg = self.page.js("return viewSvg(window.scenarioView)")
        parsed = self.page.js(
            "const d = new DOMParser().parseFromString(arguments[0], 'image/svg+xml');"
            "return [d.documentElement.nodeName, d.querySelectorAll('parsererror').length,"
            " d.querySelectorAll('path').length, d.documentElement.textContent];", svg)
        self.assertEqual(parsed[:2], ["svg", 0])
        self.assertGreater(parsed[2], 50)
        for words in ("ANCONA", "Speed limit", "km 203.850"):
            self.assertIn(words, parsed[3])
        DRIVER.find_element(By.ID, "export-png").click()
        # Dark colours from the colour scheme the system prefers.
        light = self.page.js("return COLOUR.paper")
        DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        time.sleep(0.3)
        self.assertNotEqual(self.page.js("return COLOUR.paper"), light)
        self.page.screenshot("program_dark.png")
        DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        time.sleep(0.2)
        # Printing: the canvases drawn anew for the page, the bar and the side panel left out.
        self.page.js("window.dispatchEvent(new Event('beforeprint'))")
        DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        time.sleep(0.2)
        self.assertEqual(self.page.js(
            "return getComputedStyle(document.getElementById('bar')).display"), "none")
        self.page.screenshot("program_print.png")
        DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        self.page.js("window.dispatchEvent(new Event('afterprint'))")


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
        self.assertEqual(len(labels), 16)
        for label in labels:
            self.assertNotIn("none in this scenario", label)
        self.page.screenshot("hand_built_whole_line.png")

    def test_pointing_at_each_kind_of_item_shows_it(self):
        cases = (  # position, lane, what the panel says
            (7600, "signals", ["Signal 2 at 7,600 m",
                                "segnale 7600: sx 2, s 4 1 0, rapp 0, dx 1, d 3 1 0, tempo 0",
                                "s1 4", "rapp 0"]),
            (3000, "signals", ["segnale 3000: sx 2, s 5 0 0, rapp 1, dx 0, d 2 0 0, tempo 113",
                               "opening delay 113 as stored"]),
            (7575, "approach", ["approach code 71: 100 m before signal 2 at 7,600 m"]),
            (2500, "curves", ["on a right-hand curve of class 4 (radius 1000 m, 1000 m)"]),
            (6000, "stations", ["within station “BETA È”", "time 14:55:00"]),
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
                # The view and the readout follow at once; drawing waits for the next frame.
                self.page.js("window.scenarioView.setView(arguments[0] - 400, arguments[0] + 400)",
                             position)
                self.page.point_at_chart(position, lane, real=False)
                panel = self.page.cell_panel()
                for fact in facts:
                    self.assertIn(fact, panel)
        self.page.screenshot("hand_built_signal_record.png")

    def test_search_folds_accents_and_names_its_kinds(self):
        for text, message in (("beta e", "station BETA È"), ("signal 2", "signal 2: segnale 7600"),
                              ("warning approach cell", "1 of 4"),
                              ("marker without value", "marker without value")):
            with self.subTest(search=text):
                self.page.js("window.scenarioView.search = {text: '', places: [], index: -1}")
                self.page.search(text)
                time.sleep(0.1)
                self.assertIn(message, self.page.message())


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
        for _ in range(4):
            ActionChains(driver).scroll_from_origin(
                ScrollOrigin.from_element(page.chart(), 0, -100), 0, -1200).perform()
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
