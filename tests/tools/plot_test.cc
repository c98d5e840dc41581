/*
 * Tests the plot command, which draws a built scenario as an SVG holding a plan and a chart along
 * the line. Tests run the tool on the hand-built scenario, or on copies whose profile is removed
 * or rewritten or whose boards are multiplied. They then inspect the SVG text by class attributes,
 * visible words and coordinates. expect_valid_and_drawn checks each result with xmllint, renders
 * it to PNG with rsvg-convert and requires a white page with enough drawn pixels and colours.
 * Other tests cover choosing a stretch of the line, finding the scenario among several in a
 * folder, and the overlap checker on small hand-written SVGs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <regex>
#include <set>

#include "support/test_support.h"
#include "tools/png_pixels.h"
#include "tools/svg_labels.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

/// How many elements carry class="name".
std::size_t count_class(const std::string& svg, const std::string& name) {
  // Matches only an attribute whose whole value is the name. An element with class="a b" is not
  // counted for "a", and a name that is only part of a class, such as "plan" of "plan-board", is
  // not counted either.
  const std::string needle = "class=\"" + name + "\"";
  std::size_t count = 0;
  // Each search starts one byte after the last match, so every occurrence is counted once.
  for (std::size_t at = svg.find(needle); at != std::string::npos; at = svg.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

/// Checks that `svg` is well-formed XML and renders to a picture that is not blank.
void expect_valid_and_drawn(const std::filesystem::path& svg, const TempFolder& folder) {
  // xmllint's complaints go to a file so that a failure can print them.
  EXPECT_EQ(
      std::system(
          ("xmllint --noout " + shell_quoted(svg) + " 2>" + shell_quoted(folder / "lint")).c_str()),
      0)
      << read_bytes(folder / "lint");
  const auto png = folder / "plot.png";
  ASSERT_EQ(std::system(("rsvg-convert -o " + shell_quoted(png) + " " + shell_quoted(svg)).c_str()),
            0);
  const auto picture = read_png(read_bytes(png));
  ASSERT_TRUE(picture.has_value()) << "rsvg-convert wrote no readable PNG";
  EXPECT_EQ(picture->width, 1200u);
  EXPECT_GT(picture->height, 600u) << "the plan and the chart, and no more than they need";
  // The first pixel, in the top-left corner, is taken as the background. Every other pixel of a
  // different value counts as drawn.
  const std::uint32_t background = picture->rgba.front();
  std::size_t drawn = 0;
  std::set<std::uint32_t> colours;
  for (std::uint32_t pixel : picture->rgba) {
    drawn += pixel != background ? 1 : 0;
    colours.insert(pixel);
  }
  // All bits set means all four channels at 255, whatever order the pixel packs them in: opaque
  // white.
  EXPECT_EQ(background, 0xFFFFFFFFu) << "a white page";
  // For example, a picture of 1200 × 700 = 840,000 pixels needs more than 16,800 drawn pixels.
  EXPECT_GT(drawn, picture->rgba.size() / 50) << "at least 2% of the picture is drawn";
  EXPECT_GT(colours.size(), 8u) << "lines, markers and texts in their colours";
}

TEST(PlotTest, HandBuiltScenarioGivesValidSvgWithItsMarkers) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto svg = folder / "plot.svg";
  const ToolRun run = run_tool({"plot", "--dir", folder.path().string(), "--out", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = read_bytes(svg);
  EXPECT_EQ(count_class(text, "plan-station"), 2u);
  EXPECT_EQ(count_class(text, "chart-station"), 2u);
  EXPECT_EQ(count_class(text, "plan-signal"), 2u);
  EXPECT_EQ(count_class(text, "chart-signal"), 2u);
  EXPECT_EQ(count_class(text, "plan-board"), 2u);
  EXPECT_EQ(count_class(text, "chart-slowdown"), 1u);
  EXPECT_EQ(count_class(text, "chart-curve-right"), 1u) << "the class-4 curve at 2000 m";
  EXPECT_EQ(count_class(text, "chart-curve-left"), 0u);
  EXPECT_EQ(count_class(text, "run-off"), 0u) << "the whole line ends with the line";
  // Each text is bracketed by > and <, so it must be the whole content of one text element. A word
  // inside a longer label does not match.
  for (const char* words :
       {">ALFA<", ">BETA \xC3\x88<", ">(Km 208+500)<", ">slowdown 60 km/h from line km 115.950<",
        ">ALFA \xC2\xB7 14:03:00<", ">BETA \xC3\x88 \xC2\xB7 14:55:00 \xC2\xB7 est. 14:0", ">R 1000<",
        ">speed limit (km/h)<", ">distance from the start (km)<", ">gradient (per mille)<",
        ">x (km)<", ">y (km)<"}) {
    EXPECT_NE(text.find(words), std::string::npos) << words;
  }
  // Every overlapping pair the checker finds is its own failure, naming the two texts.
  for (const std::string& pair : overlapping_texts(text)) {
    ADD_FAILURE() << "texts over each other: " << pair;
  }
  // Short names (with their times, and BETA's the running-time estimate's) leave a short band
  // between the chart's title and the speed chart (its frame is the second).
  std::smatch title;
  // Captures the y coordinate of the "Along the line" title.
  ASSERT_TRUE(std::regex_search(
      text, title, std::regex("<text x=\"[-0-9.]+\" y=\"([-0-9.]+)\"[^>]*>Along the line<")));
  const std::regex frame("<rect x=\"[-0-9.]+\" y=\"([-0-9.]+)\"[^>]*class=\"frame\"/>");
  auto frames = std::sregex_iterator(text.begin(), text.end(), frame);
  ASSERT_NE(frames, std::sregex_iterator());
  // Skips the first frame: the second frame found in the text is the speed chart's.
  ++frames;
  ASSERT_NE(frames, std::sregex_iterator());
  // The speed chart's top must lie less than 200 units below the title, which leaves room only for
  // a short band of station names.
  EXPECT_LT(std::stod((*frames)[1]) - std::stod(title[1]), 200.0);
  expect_valid_and_drawn(svg, folder);
}

TEST(PlotTest, DrawsAStretchFromAndToAKilometreAStationOrAPosition) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto svg = folder / "plot.svg";
  const std::string dir = folder.path().string();
  struct Case {
    std::vector<std::string> range;
    const char* heading;
    std::size_t signals;
    bool run_off;
  };
  const Case cases[] = {
      {{"--from", "113.000", "--to", "115+500"},
       "; from 2,000 to 4,500 m (km 113.000 to 115.500)<",
       1,
       false},
      {{"--from", "BETA \xC3\x88", "--to", "12000 m"},
       "; from 6,000 to 12,000 m (km 117.000 to",
       1,
       true},
      {{"--to", "alfa"}, "; from 0 to 0 m", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    std::vector<std::string> args = {"plot", "--dir", dir, "--out", svg.string()};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const ToolRun run = run_tool(args);
    if (c.signals == 0) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("--from 0 m is not before --to 0 m; nothing was drawn"),
                std::string::npos)
          << run.err;
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = read_bytes(svg);
    EXPECT_NE(text.find(c.heading), std::string::npos);
    EXPECT_EQ(count_class(text, "chart-signal"), c.signals);
    EXPECT_EQ(count_class(text, "run-off") == 1, c.run_off);
    // Exactly one faint track: the part of the line outside the stretch.
    EXPECT_EQ(count_class(text, "track-faint"), 1u) << "the rest of the line, faint";
  }
  // Checks the SVG left in place after the loop; the refused case drew nothing.
  expect_valid_and_drawn(svg, folder);
  for (const auto& [place, message] : std::vector<std::pair<std::string, std::string>>{
           {"999", "--from 999: km 999.000 is not on the line, which reads km 111.000 to 121.000"},
           {"ZETA", "--from ZETA: no station or location board is named \"ZETA\""},
           {"99999999 m",
            "--from 99999999 m: 99,999,999 m is not on the line, which runs from 0 to 17,050 m "
            "(its run-off included)"}}) {
    SCOPED_TRACE(place);
    const ToolRun run = run_tool({"plot", "--dir", dir, "--out", svg.string(), "--from", place});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
}

TEST(PlotTest, TextsOverEachOtherAreFoundAlsoWhenTurned) {
  struct Case {
    const char* what;
    std::string svg;
    bool overlap;
  };
  // Each case gives two texts and whether the checker must report exactly one overlapping pair
  // (true) or none.
  const Case cases[] = {
      {"side by side", R"svg(<text x="0" y="10" font-size="10">AAAA</text>
<text x="40" y="10" font-size="10">BBBB</text>)svg",
       false},
      {"one over the other's end", R"svg(<text x="0" y="10" font-size="10">AAAA</text>
<text x="20" y="12" font-size="10">BBBB</text>)svg",
       true},
      {"anchored at the end",
       R"svg(<text x="100" y="10" font-size="10" text-anchor="end">AAAA</text>
<text x="80" y="10" font-size="10">B</text>)svg",
       true},
      {"slanted side by side",
       R"svg(<text x="0" y="100" font-size="10" transform="rotate(-60 0 100)">AAAAAAAA</text>
<text x="14" y="100" font-size="10" transform="rotate(-60 14 100)">BBBBBBBB</text>)svg",
       false},
      {"slanted too close",
       R"svg(<text x="0" y="100" font-size="10" transform="rotate(-60 0 100)">AAAAAAAA</text>
<text x="6" y="100" font-size="10" transform="rotate(-60 6 100)">BBBBBBBB</text>)svg",
       true},
      {"slanted across a level one",
       R"svg(<text x="0" y="100" font-size="10" transform="rotate(-60 0 100)">AAAAAAAA</text>
<text x="10" y="80" font-size="10">BBBB</text>)svg",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(overlapping_texts(c.svg).size(), c.overlap ? 1u : 0u);
  }
}

TEST(PlotTest, FindsTheScenarioByNameOrRefusesToGuess) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto svg = (folder / "p.svg").string();
  EXPECT_EQ(run_tool({"plot", "--dir", folder.path().string(), "--scenario", "Handmade",
                      "--train-code", "HX 1", "--out", svg})
                .status,
            0);
  // A second built scenario in the folder: the name must be given.
  write_bytes(folder / "Two_T.sim", read_bytes(folder / k_hand_table));
  write_bytes(folder / "Two_T.dat", read_bytes(folder / k_hand_grid));
  ToolRun run = run_tool({"plot", "--dir", folder.path().string(), "--out", svg});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("holds 2 built scenarios; choose one with --scenario and --train-code"),
            std::string::npos)
      << run.err;
  // The table file is named from the scenario and train code joined by an underscore; when it is
  // missing, the message names that file.
  run = run_tool({"plot", "--dir", folder.path().string(), "--scenario", "Nope", "--train-code",
                  "X", "--out", svg});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Nope_X.sim: not found"), std::string::npos) << run.err;
}

TEST(PlotTest, WithoutProfileTheChartStillComes) {
  TempFolder folder;
  write_hand_built(folder.path());
  std::filesystem::remove(folder / k_hand_profile);
  const auto svg = folder / "plot.svg";
  const ToolRun run = run_tool({"plot", "--dir", folder.path().string(), "--out", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = read_bytes(svg);
  EXPECT_NE(text.find("No profile file"), std::string::npos);
  EXPECT_EQ(count_class(text, "chart-signal"), 2u);
  expect_valid_and_drawn(svg, folder);
}

// Whatever the plan holds (points near 1e20 m, where a step of metres is lost in rounding;
// equal, tiny, infinite or NaN coordinates), the picture is drawn in bounded time and size.
TEST(PlotTest, EndsAndStaysSmallForAnyCoordinates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    // x is computed for each metre; y is the same for every metre.
    double (*x)(double metre);
    double y;
  } cases[] = {
      {"near 1e20 m", [](double m) { return 1e20 + m; }, 1e20},
      {"near -1e20 m", [](double m) { return -1e20 - m; }, 3.0},
      {"all equal", [](double) { return 5.0; }, 5.0},
      {"tiny", [](double m) { return m * 1e-300; }, 1e-310},
      {"NaN", [](double m) { return m > 5000 ? std::numeric_limits<double>::quiet_NaN() : m; },
       0.0},
      {"infinite", [](double m) { return m > 5000 ? std::numeric_limits<double>::infinity() : m; },
       0.0},
      {"apart by more than a double holds", [](double m) { return m > 5000 ? 1.7e308 : -1.7e308; },
       0.0},
      {"y NaN everywhere", [](double m) { return m; }, nan},
      {"y infinite everywhere", [](double m) { return m; }, -inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    write_hand_built(folder.path());
    // The profile file written element by element: every metre a real (tag 5), little-endian.
    std::string profile;
    // Row 0 is x and row 1 is y, each of 17,001 elements (metres 0 to 17,000). Each element is the
    // 2-byte tag 5 followed by the 8 bytes of the double in the host's order, so the file is 2 ×
    // 17,001 × 10 = 340,020 bytes.
    for (int row = 0; row < 2; ++row) {
      for (std::int64_t m = 0; m <= 17000; ++m) {
        const double v = row == 0 ? c.x(static_cast<double>(m)) : c.y;
        char bytes[8];
        std::memcpy(bytes, &v, sizeof bytes);
        profile += std::string("\x05\x00", 2) + std::string(bytes, sizeof bytes);
      }
    }
    write_bytes(folder / k_hand_profile, profile);
    const auto svg = folder / "plot.svg";
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = run_tool({"plot", "--dir", folder.path().string(), "--out", svg.string()});
    // The elapsed time includes starting the tool and writing the SVG.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(std::filesystem::file_size(svg), 400'000u);
    // Neither "nan" nor "inf" may appear anywhere in the SVG, so a non-finite value can never be
    // printed as a coordinate.
    EXPECT_EQ(read_bytes(svg).find("nan"), std::string::npos);
    EXPECT_EQ(read_bytes(svg).find("inf"), std::string::npos);
    expect_valid_and_drawn(svg, folder);
  }
}

// A board in every free cell, all naming two texts of 65,535 bytes: the picture names the first
// boards with their texts cut short and marks the rest, and stays small.
TEST(PlotTest, BoardsNamingLongTextsKeepThePictureSmall) {
  TempFolder folder;
  BuildState s = hand_built_scenario();
  // Two slot texts at 65,535 bytes, the most a slot holds.
  s.scenario_table[80].text = std::string(65535, 'x');
  s.scenario_table[79].text = std::string(65535, 'y');
  s.scenario_table[2].text = std::string(65535, 'z');  // a station's name as well
  std::size_t boards = 0;
  // Cells 2 to 340, skipping the hand-built scenario's first two cells. Each empty cell becomes a
  // location board, naming slot 80 if its number is odd and slot 79 if even.
  for (std::int64_t cell = 2; cell <= 340; ++cell) {
    TrackCell& c = s.track_grid.at(cell);
    if (c.kind == k_kind_empty) {
      c.kind = k_kind_location_board;
      c.value_a = static_cast<std::int16_t>(cell % 2 ? 80 : 79);
      // For example, cell 201 gives 200 × 50 = 10,000 m and is counted, while cell 202 gives
      // 10,050 m and is not.
      boards += (cell - 1) * 50 <= 10000 ? 1u : 0u;  // the picture ends with the line
    }
  }
  // Writes the edited state as the three binary files that plot reads.
  write_binary_files(s, Workspace{real_file_system(), folder.path()});
  const auto svg = folder / "plot.svg";
  const ToolRun run = run_tool({"plot", "--dir", folder.path().string(), "--out", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = read_bytes(svg);
  EXPECT_LT(text.size(), 300'000u);
  EXPECT_EQ(count_class(text, "plan-board"), boards + 2) << "and the two boards it had";
  EXPECT_EQ(count_class(text, "chart-board"), boards + 2);
  // Only the first 100 boards get a label; the rest get their marks only.
  EXPECT_EQ(count_class(text, "board-label"), 100u);
  // A label cut to 60 bytes of slot 80's text, followed by the three bytes that mark the cut.
  EXPECT_NE(text.find(">" + std::string(60, 'x') + "\xE2\x80\xA6<"), std::string::npos);
  expect_valid_and_drawn(svg, folder);
}

}  // namespace
}  // namespace scenario::testing
