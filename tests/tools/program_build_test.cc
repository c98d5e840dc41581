/*
 * Builds one complete scenario once per suite and checks what the tool's dump and plot commands
 * make of it. SetUpTestSuite runs dati_linea and dati_treno into a temporary folder, compiles the
 * two source files from there with the tool into built/, and every test then reads those built
 * files through built(). The tests check lines of the text dump, that the JSON dump encodes back
 * to the identical bytes, and that the SVG plot has the expected element counts and labels, no
 * overlapping texts and a plan frame fitted to the track.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "driver/build_driver.h"
#include "output/binary_files.h"
#include "readback/dump_document.h"
#include "support/test_support.h"
#include "tools/svg_labels.h"
#include "tools/tool_fixture.h"
#include "writers/writers.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

/// The program's own scenario, its sources written by the program's writers and compiled by the
/// tool: what the README promises of dump and plot must hold for it.
class ProgramBuildTest : public ::testing::Test {
 protected:
  // Runs once before all tests; every test shares this one build, so none may change the files in
  // built/.
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    BuildState state;
    state.scenario_name = k_scenario_name;
    state.train_code = k_train_code;
    const Workspace workspace{real_file_system(), folder_->path()};
    dati_linea(state, workspace);
    dati_treno(state, workspace);
    // The compile reads the two sources from the folder under these names, so they must match the
    // names the writers above use.
    const ToolRun run =
        run_tool({"compile", "--line", (folder_->path() / "Velmara_Ostrina2_linea.txt").string(),
                  "--train", (folder_->path() / "Velmara_Ostrina2_TX 2761-.txt").string(), "--out",
                  (folder_->path() / "built").string()});
    // A failed compile stops the setup here, and the tests then fail on missing files.
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // Frees the folder after the last test of the suite.
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // Path of a file in the compile's output folder.
  static std::string built(const char* name) { return (folder_->path() / "built" / name).string(); }

  static TempFolder* folder_;
};

TempFolder* ProgramBuildTest::folder_ = nullptr;

// The three built files, grid, table and profile, as the JSON test's encoders show.
constexpr const char* k_grid = "Velmara_Ostrina2_TX 2761.dat";
constexpr const char* k_table = "Velmara_Ostrina2_TX 2761.sim";
constexpr const char* k_profile = "Velmara_Ostrina2_linea.dat";

TEST_F(ProgramBuildTest, DumpShowsItsStationsBoardsSlowdownAndMarkers) {
  // Each fact below is a substring searched for anywhere in the output, so their order in the
  // output does not matter.
  const ToolRun run = run_tool({"dump", built(k_table), built(k_grid), built(k_profile)});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* fact : {
           "slot  1  station \"RIMINI\"  type 8  at 0 m  extent -500 to 500 m  time 14:03:00",
           "slot 14  station \"ANCONA\"  type 2  at 92850 m  extent 92500 to 93200 m  time "
           "14:55:00",
           "slot 35  station \"PESCARA CENTRALE\"",
           "slot 80  location board \"(Km 208+500)\"",
           "slot 79  location board \"(Km 323+402)\"",
           "integrity_code=31587",
           "4961 cells (0 to 4960)",
           "cell 1: format marker 5121, integrity code 2327",
           "cell  1863     93200 m  station marker  slot=14  \"ANCONA\"",
           "cell  1951     97500 m  location board  slot=80  \"(Km 208+500)\"",
           "cell  4249    212400 m  location board  slot=79  \"(Km 323+402)\"",
           "cell  4256    212750 m  slowdown warning board  speed_kmh=60  d_v=60",
           "cell  4255    212750 m  warning approach cell  order=1",
           "cell  4280    213950 m  slowdown start  speed_kmh=60  d_v=60  f_tt=0",
           "cell  4284    214150 m  slowdown end  speed_kmh=60",
           "cell  4262    213100 m  speed marker  speed_kmh=180",
           "cell  4269    213450 m  speed marker  speed_kmh=180",
           "cell  4275    213750 m  speed marker  speed_kmh=180",
           "cell  4293    214650 m  speed marker  speed_kmh=180",
           "metres 0 to 248000 (line length 241000 m",
       }) {
    EXPECT_NE(run.out.find(fact), std::string::npos) << "missing: " << fact;
  }
}

TEST_F(ProgramBuildTest, JsonOfGridTableAndProfileWritesTheSameBytesAgain) {
  // The files are given as grid, table, profile, and document.files keeps that order, so indices 0
  // to 2 match the three encoders below.
  const ToolRun run = run_tool({"dump", "--json", built(k_grid), built(k_table), built(k_profile)});
  ASSERT_EQ(run.status, 0) << run.err;
  const tool::DumpDocument document = tool::read_dump_document(run.out);
  ASSERT_EQ(document.files.size(), 3u);
  // Reading the JSON back and encoding it must reproduce each built file byte for byte.
  EXPECT_EQ(encode_grid(document.files[0].grid), read_bytes(built(k_grid)));
  EXPECT_EQ(encode_table(document.files[1].table), read_bytes(built(k_table)));
  EXPECT_EQ(encode_profile(document.files[2].plan), read_bytes(built(k_profile)));
}

TEST_F(ProgramBuildTest, PlotNamesTheStationsAndMarksEverything) {
  const auto svg = folder_->path() / "program.svg";
  const ToolRun run =
      run_tool({"plot", "--dir", (folder_->path() / "built").string(), "--out", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = read_bytes(svg);
  // Counts class="cls" with the closing quote included, so "plan-station" does not also count a
  // class that only begins with it.
  auto count = [&](const std::string& cls) {
    std::size_t n = 0;
    const std::string needle = "class=\"" + cls + "\"";
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
      ++n;
    }
    return n;
  };
  // Stations, signals, boards and mountain spans are counted once in the plan and once in the
  // chart.
  EXPECT_EQ(count("plan-station"), 35u);
  EXPECT_EQ(count("chart-station"), 35u);
  EXPECT_EQ(count("plan-signal"), 120u);
  EXPECT_EQ(count("chart-signal"), 120u);
  EXPECT_EQ(count("plan-board"), 2u);
  EXPECT_EQ(count("chart-board"), 2u);
  EXPECT_EQ(count("chart-slowdown"), 1u);
  EXPECT_EQ(count("chart-speed-board"), 51u);
  EXPECT_EQ(count("chart-speed-marker"), 4u);
  EXPECT_EQ(count("chart-warning-board"), 1u);
  EXPECT_EQ(count("chart-mountain"), 2u);
  EXPECT_EQ(count("plan-mountain"), 2u);
  // Labels are matched as element text between > and <, so an apostrophe appears escaped as
  // &apos;.
  for (const char* words :
       {">RIMINI<", ">ANCONA<", ">PESCARA CENTRALE<", ">PORTO D&apos;ASCOLI<",
        ">CIVITANOVA MARCHE-MONTEGRANARO<",
        // The top speed has its tick, the gradient axis its 0.
        "font-weight=\"bold\" class=\"tick\">180<", ">-10<", ">0<", ">10<",
        // The line's kilometres: 111 km at the start, so the slowdown at 213950 m is at 324.950.
        ">111.000<", ">311.000<", ">slowdown 60 km/h from line km 324.950<",
        // The legend names what is drawn.
        ">speed limit<", ">gradient<", ">speed-indicator board<", ">mountain span<"}) {
    EXPECT_NE(text.find(words), std::string::npos) << words;
  }
  EXPECT_EQ(text.find("blue: location boards"), std::string::npos);
  // std::system returns 0 only when xmllint finds the SVG well-formed, which needs xmllint
  // installed.
  EXPECT_EQ(std::system(("xmllint --noout '" + svg.string() + "'").c_str()), 0);
}

TEST_F(ProgramBuildTest, PlotHasNoTextOverAnotherNorOverAStationLine) {
  const auto svg = folder_->path() / "labels.svg";
  const ToolRun run =
      run_tool({"plot", "--dir", (folder_->path() / "built").string(), "--out", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = read_bytes(svg);
  const std::vector<TextShape> shapes = text_shapes(text);
  // More than two texts per station for the 35 stations, plus two.
  EXPECT_GT(shapes.size(), 2u * 35u + 2u);
  for (const std::string& pair : overlapping_texts(text)) {
    ADD_FAILURE() << "texts over each other: " << pair;
  }
  // The station lines across the speed chart: no text crosses one.
  static const std::regex k_station_line(
      "<line x1=\"([-0-9.]+)\" y1=\"([-0-9.]+)\" x2=\"([-0-9.]+)\" y2=\"([-0-9.]+)\" "
      "class=\"chart-station\"/>");
  std::size_t lines = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), k_station_line);
       it != std::sregex_iterator(); ++it, ++lines) {
    const double x = std::stod((*it)[1]);
    TextShape line{"station line", {}};
    // Treats the line as vertical at x1, one unit wide, from y1 to y2; corners go round the
    // rectangle as shapes_overlap expects.
    line.corners = {{{x - 0.5, std::stod((*it)[2])},
                     {x + 0.5, std::stod((*it)[2])},
                     {x + 0.5, std::stod((*it)[4])},
                     {x - 0.5, std::stod((*it)[4])}}};
    for (const TextShape& shape : shapes) {
      EXPECT_FALSE(shapes_overlap(shape, line))
          << shape.text << " crosses the station line at x " << x;
    }
  }
  // The loop's increment counted every station line matched.
  EXPECT_EQ(lines, 35u);
}

TEST_F(ProgramBuildTest, PlotFitsThePlansFrameToTheTrack) {
  const auto svg = folder_->path() / "frame.svg";
  const ToolRun run =
      run_tool({"plot", "--dir", (folder_->path() / "built").string(), "--out", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = read_bytes(svg);
  // The plan's frame is the first; the track's points give the box the track takes in it.
  std::smatch frame;
  // regex_search returns the first frame in the document, which is the plan's.
  ASSERT_TRUE(std::regex_search(text, frame,
                                std::regex("<rect x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"([-0-9."
                                           "]+)\" height=\"([-0-9.]+)\" class=\"frame\"/>")));
  // (Read without a regular expression: the points run to tens of kilobytes.)
  const std::string track_start = "<polyline class=\"track\" points=\"";
  const std::size_t from = text.find(track_start);
  ASSERT_NE(from, std::string::npos);
  const std::size_t begin = from + track_start.size();
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  // The points attribute runs to the next quote; each point is "x,y" and points are separated by
  // whitespace.
  std::istringstream points(text.substr(begin, text.find('"', begin) - begin));
  for (std::string point; points >> point;) {
    const double x = std::stod(point.substr(0, point.find(',')));
    const double y = std::stod(point.substr(point.find(',') + 1));
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // The names around the track take some room; three quarters of the frame each way is track.
  EXPECT_GT((right - left) / std::stod(frame[3]), 0.75);
  EXPECT_GT((bottom - top) / std::stod(frame[4]), 0.75);
  // Only the left and top edges are checked against the frame's origin.
  EXPECT_GE(left, std::stod(frame[1]));
  EXPECT_GE(top, std::stod(frame[2]));
}

}  // namespace
}  // namespace scenario::testing
