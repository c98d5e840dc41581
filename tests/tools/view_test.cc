/*
 * Tests the view subcommand, which turns a built scenario folder into one self-contained HTML
 * page. The page carries a JSON model inside a script element with id "model". Helpers cut that
 * model out of the page and count tags, so the tests can check it contains no external references,
 * reflects the scenario's facts, handles where the view opens, uses shared colours, deduplicates
 * texts, escapes them, and leaves the target untouched on refusal. The last tests call plan_levels
 * directly. They check that each thinned plan level stays within its summed tolerances of the true
 * plan, and that the vertex cap holds for pathological plans.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "readback/load.h"
#include "readback/scenario_facts.h"
#include "scenario_tool/view/plan_levels.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

/// The text between `open` and the next `close` after it; "" when `open` is missing.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  // Finds only the first open.
  const std::size_t at = text.find(open);
  if (at == std::string::npos) {
    return "";
  }
  const std::size_t from = at + open.size();
  // When close is missing, find gives npos, and npos minus from is still huge, so substr takes the
  // rest of the text.
  return text.substr(from, text.find(close, from) - from);
}

// Counts matches that may overlap, since each search restarts one character after the last match:
// "aa" occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

/// The model the page carries, parsed back.
json page_model(const std::string& page) {
  // A page without the model element gives "" here, which json::parse rejects with an exception,
  // failing the test.
  return json::parse(between(page, "<script type=\"application/json\" id=\"model\">", "</script>"));
}

TEST(ViewTest, PageIsSelfContainedAndCarriesTheScenariosFacts) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto html = folder / "view.html";
  const ToolRun run = run_tool({"view", "--dir", folder.path().string(), "--out", html.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote the view of Handmade_HX 1 into " + html.string() + "\n");
  const std::string page = read_bytes(html);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // One style sheet, the model and one script, all inline; the template's marks are all filled.
  EXPECT_EQ(count(page, "<style>"), 1u);
  // Two opening script tags, the model's JSON and the viewer's code, and the same number of
  // closing tags.
  EXPECT_EQ(count(page, "<script"), 2u);
  EXPECT_EQ(count(page, "</script>"), 2u);
  EXPECT_EQ(count(page, "<!-- "), 0u);
  // The SVG the export writes names its namespace and clips by fragment; nothing else could
  // reach out.
  std::string rest = page;
  // The namespace URL and url(# fragment references are erased from a copy first, so that the
  // scans below for http: and url( only find references that could load something. Each erase is
  // followed by a new search from the start until none is left.
  for (const std::string& allowed :
       {std::string("xmlns=\"http://www.w3.org/2000/svg\""), std::string("url(#")}) {
    for (std::size_t at = rest.find(allowed); at != std::string::npos; at = rest.find(allowed)) {
      rest.erase(at, allowed.size());
    }
  }
  for (const char* fetches : {"http:", "https:", "src=", "<link", "@import", "url("}) {
    EXPECT_EQ(rest.find(fetches), std::string::npos) << "the page fetches nothing: " << fetches;
  }
  for (const char* part :
       {"function readModel(", "class Chart", "class Plan", "setTimeout(startViewer", "#chart-box",
        "id=\"search\"", "id=\"legend\""}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }

  // The facts as the scenario's files give them: names, kilometres, stations with their times,
  // the slowdown with its boards, the signals as records, the curve, the raw members.
  const json model = page_model(page);
  EXPECT_EQ(model["scenario"]["name"], "Handmade");
  EXPECT_EQ(model["scenario"]["files"]["profile"], k_hand_profile);
  EXPECT_EQ(model["line"]["length_m"], 10000);
  EXPECT_EQ(model["line"]["grid_end_m"], 17050);
  EXPECT_EQ(model["chainage"],
            json::parse(R"([{"from_m":0,"to_m":null,"offset_m":111000,"slot":81}])"));
  EXPECT_EQ(model["stations"][0]["time"], "14:03:00");
  // The station name keeps its non-ASCII UTF-8 bytes exactly as the files hold them.
  EXPECT_EQ(model["stations"][1]["name"], "BETA \xC3\x88");
  EXPECT_EQ(model["slowdowns"][0]["warning_cell"], 76);
  // The approach cells run downwards from the cell just before the warning cell, 76.
  EXPECT_EQ(model["slowdowns"][0]["approach_cells"], json::parse("[75, 74, 73, 72]"));
  EXPECT_EQ(model["signals"][1]["record"],
            "segnale 7600: sx 2, s 4 1 0, rapp 0, dx 1, d 3 1 0, tempo 0");
  EXPECT_EQ(model["curves"][0]["text"], "right-hand curve of class 4 (radius 1000 m, 1000 m)");
  EXPECT_EQ(model["cells"][0][0], 1);
  EXPECT_EQ(model["cells"][0][2], 5121) << "cell 1's format marker among the raw members";
  // The plan in levels of detail: the finest keeps every metre's point within 5 cm, in far fewer
  // vertices than metres; `dump --json` keeps every point.
  const json& levels = model["plan"]["levels"];
  ASSERT_GE(levels.size(), 2u);
  // The finest level allows 0.05 m, the 5 cm named above.
  EXPECT_EQ(levels[0]["tolerance_m"], 0.05);
  // Centimetres, each vertex from the one before: the first at the origin, the last at metre
  // 16998, 1 km to the right of the start after the curve (a turn of 1 rad over 1000 m).
  const json& finest = levels[0]["pieces"][0]["delta_cm"];
  // delta_cm is a flat list of triples (metre, x, y), so its size over 3 is the vertex count, kept
  // under 300 for about 17,000 metres.
  EXPECT_LT(finest.size() / 3, 300u);
  // Running sums turn the deltas back into absolute values. The first triple is measured from
  // zero, so it must sum to the origin.
  std::int64_t m = 0, x = 0, y = 0;
  for (std::size_t i = 0; i < finest.size(); i += 3) {
    m += finest[i].get<std::int64_t>();
    x += finest[i + 1].get<std::int64_t>();
    y += finest[i + 2].get<std::int64_t>();
    if (i == 0) {
      EXPECT_EQ(m, 0);
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
    }
  }
  EXPECT_EQ(m, 16998);
  EXPECT_GT(x, 0) << "the curve bends to the right";
}

TEST(ViewTest, OpensAtAKilometreAPositionOrAStation) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto html = folder / "view.html";
  const std::string dir = folder.path().string();
  struct Case {
    const char* at;
    std::int64_t metre;
    const char* label;
  };
  // A kilometre becomes a metre by taking off the 111.000 km offset: 115.950 gives 4950. "4,950 m"
  // is read as a metre directly. A station name typed differently from its record still resolves
  // to BETA's metre 6000, and a board's km text resolves to the board at 9750.
  const Case cases[] = {{"115.950", 4950, "km 115.950"},
                        {"km 115+950", 4950, "km 115.950"},
                        {"4,950 m", 4950, "4,950 m"},
                        {"beta e", 6000, "station BETA \xC3\x88"},
                        {"(km 208+500)", 9750, "board (Km 208+500)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const ToolRun run = run_tool({"view", "--dir", dir, "--out", html.string(), "--at", c.at});
    ASSERT_EQ(run.status, 0) << run.err;
    const json model = page_model(read_bytes(html));
    EXPECT_EQ(model["at"]["metre"], c.metre);
    EXPECT_EQ(model["at"]["label"], c.label);
  }
  // The page is set to known text so both refusals can be seen to leave it unchanged.
  write_bytes(html, "earlier page");
  // "999" reads as km 999.000, outside km 111.000 to 121.000. "a" is refused because it matches
  // two names, not one.
  for (const auto& [at, message] : std::vector<std::pair<std::string, std::string>>{
           {"999",
            "--at 999: km 999.000 is not on the line, which reads km 111.000 to 121.000; "
            "nothing was written"},
           {"a", "--at a: \"a\" is part of 2 names; give one whole"}}) {
    SCOPED_TRACE(at);
    const ToolRun run = run_tool({"view", "--dir", dir, "--out", html.string(), "--at", at});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(read_bytes(html), "earlier page");
  }
}

TEST(ViewTest, PageAndPlotShareOneSetOfColours) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto html = folder / "view.html";
  const auto svg = folder / "plot.svg";
  ASSERT_EQ(run_tool({"view", "--dir", folder.path().string(), "--out", html.string()}).status, 0);
  ASSERT_EQ(run_tool({"plot", "--dir", folder.path().string(), "--out", svg.string()}).status, 0);
  const std::string page = read_bytes(html);
  // The first :root block is the light scheme's custom properties. The dark scheme's block sits
  // inside the media query checked next.
  const std::string light = between(page, ":root{--c-", "}");
  ASSERT_FALSE(light.empty());
  EXPECT_NE(page.find("@media screen and (prefers-color-scheme: dark){:root{--c-speed:"),
            std::string::npos);
  // Every colour the picture's style gives is one of the page's light colours.
  const std::string style = between(read_bytes(svg), "<style>", "</style>");
  // Only lower-case six-digit hex colours are matched. The plot's style must use these, or the
  // check misses them.
  const std::regex colour("#[0-9a-f]{6}");
  std::size_t checked = 0;
  for (auto it = std::sregex_iterator(style.begin(), style.end(), colour);
       it != std::sregex_iterator(); ++it, ++checked) {
    EXPECT_NE(light.find(it->str()), std::string::npos) << it->str();
  }
  // More than 20 matches shows that the loop above checked real colours and did not pass on an
  // empty style.
  EXPECT_GT(checked, 20u);
  EXPECT_NE(light.find("speed:#1f4e9c;"), std::string::npos);
  EXPECT_NE(style.find(".speed{fill:none;stroke-width:2;stroke:#1f4e9c}"), std::string::npos);
}

TEST(ViewTest, ASlotTextManyItemsNameIsWrittenOnce) {
  TempFolder folder;
  BuildState s = hand_built_scenario();
  // Two texts of 65,535 characters each. If every board repeated its text, seven boards alone
  // would pass the 400,000-byte limit below.
  s.scenario_table[80].text = std::string(65535, 'x');
  s.scenario_table[79].text = std::string(65535, 'y');
  for (std::int64_t cell = 2; cell <= 340; ++cell) {
    TrackCell& c = s.track_grid.at(cell);
    if (c.kind == k_kind_empty) {
      c.kind = k_kind_location_board;
      // Each empty cell from 2 to 340 becomes a board: odd cells name slot 80 and even cells name
      // slot 79.
      c.value_a = static_cast<std::int16_t>(cell % 2 ? 80 : 79);
    }
  }
  write_binary_files(s, Workspace{real_file_system(), folder.path()});
  const auto html = folder / "view.html";
  const ToolRun run = run_tool({"view", "--dir", folder.path().string(), "--out", html.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_LT(std::filesystem::file_size(html), 400'000u) << "each text once, not once per board";
  const json model = page_model(read_bytes(html));
  EXPECT_EQ(model["texts"].size(), 6u);
  std::size_t naming_80 = 0;
  for (const json& item : model["items"]) {
    naming_80 += item.value("slot", 0) == 80 ? 1u : 0u;
  }
  // More than 100 items name slot 80. So the boards are all in the model, each pointing at the one
  // shared text by its slot number.
  EXPECT_GT(naming_80, 100u);
}

TEST(ViewTest, TextsCannotEndTheModelsElement) {
  TempFolder folder;
  BuildState s = hand_built_scenario();
  // A text that would close the model's script element, open another and start a comment, if the
  // page copied it raw.
  s.scenario_table[80].text = "</script><script>alert(1)</script><!--";
  write_binary_files(s, Workspace{real_file_system(), folder.path()});
  const auto html = folder / "view.html";
  const ToolRun run = run_tool({"view", "--dir", folder.path().string(), "--out", html.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = read_bytes(html);
  // Still exactly two closing script tags. The text must be escaped inside the JSON, yet parsing
  // the model gives it back byte for byte.
  EXPECT_EQ(count(page, "</script>"), 2u);
  EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
  const json texts = page_model(page)["texts"];
  EXPECT_EQ(texts[texts.size() - 3]["slot"], 80);
  EXPECT_EQ(texts[texts.size() - 3]["text"], "</script><script>alert(1)</script><!--");
}

TEST(ViewTest, WithoutProfileThePageHasNoPlan) {
  TempFolder folder;
  write_hand_built(folder.path());
  std::filesystem::remove(folder / k_hand_profile);
  const auto html = folder / "view.html";
  const ToolRun run = run_tool({"view", "--dir", folder.path().string(), "--out", html.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const json model = page_model(read_bytes(html));
  // Without the profile file, the plan and the profile file name are null and there are no curves.
  // The signals still come from the other files.
  EXPECT_TRUE(model["plan"].is_null());
  EXPECT_TRUE(model["scenario"]["files"]["profile"].is_null());
  EXPECT_TRUE(model["curves"].empty());
  EXPECT_EQ(model["signals"].size(), 2u);
}

TEST(ViewTest, RefusalsLeaveTheTargetAsItWas) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto html = folder / "view.html";
  write_bytes(html, "earlier page");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string dir = folder.path().string();
  // Usage errors exit with 2 and failed runs with 1. Each case checks only that its message
  // appears in standard error.
  const std::vector<Case> cases = {
      {{"view", "--dir", dir}, 2, "--out"},
      {{"view", "--dir", dir, "--out", html.string(), "extra"}, 2, "unexpected argument 'extra'"},
      {{"view", "--dir", (folder / "none").string(), "--out", html.string()}, 1, "none"},
      {{"view", "--dir", dir, "--scenario", "Nope", "--train-code", "X", "--out", html.string()},
       1,
       "Nope_X.sim: not found"},
      {{"view", "--dir", dir, "--out", (folder / "missing" / "v.html").string()},
       1,
       "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolRun run = run_tool(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A damaged grid file is reported, and nothing is written.
  write_bytes(folder / k_hand_grid, read_bytes(folder / k_hand_grid).substr(0, 100));
  const ToolRun run = run_tool({"view", "--dir", dir, "--out", html.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not a valid grid file"), std::string::npos) << run.err;
  EXPECT_EQ(read_bytes(html), "earlier page");
  EXPECT_EQ(folder_entries(folder.path()).size(), 4u) << "no temporary file is left";
}

TEST(ViewTest, HelpNamesTheOptions) {
  const ToolRun run = run_tool({"view", "--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option :
       {"--dir DIR", "--scenario NAME", "--train-code CODE", "--out FILE.html"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  // The top-level help lists view among the commands.
  EXPECT_NE(run_tool({"--help"}).out.find("  view "), std::string::npos);
}

/// How far the straight interpolation of `level` strays from the plan at the worst metre.
double worst_stray(const tool::PlanLevel& level, const tool::PlanAccess& plan) {
  // For each pair of neighbouring vertices, every whole metre between them is compared with the
  // straight line from a to b. t is that metre's share of the way: a at 0, b at 100 and metre 25
  // give t 0.25. The result is the largest distance found.
  double worst = 0;
  for (const auto& piece : level.pieces) {
    for (std::size_t i = 1; i < piece.size(); ++i) {
      const tool::PlanVertex& a = piece[i - 1];
      const tool::PlanVertex& b = piece[i];
      for (std::int64_t m = a.metre; m <= b.metre; ++m) {
        const auto p = plan.point(m);
        const double t = static_cast<double>(m - a.metre) / static_cast<double>(b.metre - a.metre);
        worst = std::max(
            worst, std::hypot(p->x - (a.x + (b.x - a.x) * t), p->y - (a.y + (b.y - a.y) * t)));
      }
    }
  }
  return worst;
}

TEST(ViewTest, PlanLevelsKeepEveryMetreWithinTheirTolerance) {
  TempFolder folder;
  write_hand_built(folder.path());
  const tool::LoadedScenario s =
      tool::load_scenario(tool::find_built_scenario(folder.path(), std::nullopt, std::nullopt));
  const DecodedPlan& plan = *s.profile;
  const tool::PlanAccess access = tool::plan_access(plan);
  const auto levels = tool::plan_levels(access);
  ASSERT_GE(levels.size(), 3u);
  double allowed = 0;
  for (const tool::PlanLevel& level : levels) {
    SCOPED_TRACE(level.tolerance_m);
    ASSERT_EQ(level.pieces.size(), 1u) << "metres 16999 and 17000 hold no point";
    EXPECT_EQ(level.pieces[0].front().metre, 0);
    EXPECT_EQ(level.pieces[0].back().metre, 16998);
    // Each level is thinned from the one before: their tolerances add up.
    allowed += level.tolerance_m;
    // allowed grows through the loop, so the third level is checked against the first three
    // tolerances added together.
    EXPECT_LE(worst_stray(level, access), allowed);
  }
  EXPECT_LT(levels[0].vertices(), 200u) << "a curve of 1000 m and two straights";
  EXPECT_LT(levels.back().vertices(), levels[0].vertices());
}

TEST(ViewTest, PlanLevelsStayBoundedForAnyPlan) {
  // Each case is a captureless lambda, stored as a plain function pointer that gives the plan's
  // point at a metre.
  const struct {
    const char* what;
    std::optional<PlanPoint> (*at)(std::int64_t);
  } cases[] = {
      {"apart by more than a double holds",
       [](std::int64_t m) -> std::optional<PlanPoint> {
         // Neighbouring points 2e308 apart, a distance past the largest double, so it overflows to
         // infinity.
         return PlanPoint{m % 2 ? 1e308 : -1e308, 0};
       }},
      {"a point every other metre",
       [](std::int64_t m) -> std::optional<PlanPoint> {
         // A gap at every odd metre, so each point stands alone and the plan falls into many
         // pieces.
         if (m % 2)
           return std::nullopt;
         return PlanPoint{0, static_cast<double>(m)};
       }},
      {"zigzag",
       [](std::int64_t m) -> std::optional<PlanPoint> {
         // Every metre leaves the line of its neighbours by 3 m, so no vertex can be dropped
         // within a small tolerance.
         return PlanPoint{m % 2 ? 3.0 : 0.0, static_cast<double>(m)};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // More metres than a level may keep vertices, so that the coarser retries and the cap run.
    const auto levels = tool::plan_levels(tool::PlanAccess{300'000, c.at});
    ASSERT_FALSE(levels.empty());
    for (const tool::PlanLevel& level : levels) {
      // The cap allows k_max_level_vertices plus one vertex per piece.
      EXPECT_LE(level.vertices(), tool::k_max_level_vertices + level.pieces.size());
    }
  }
}

}  // namespace
}  // namespace scenario::testing
