// Running times: the least time and the train model's estimate of each section between timed
// stations, the findings they give (only from `times` and `check --times`), and the table in its
// three forms.

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "compile/compile_scenario.h"
#include "compile/small_sources.h"
#include "readback/running_times.h"
#include "scenario_tool/times/times_checked.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using tool::ResolvedModel;
using tool::RunningTimes;
using tool::ScenarioFacts;
using tool::SectionVerdict;
using Lines = std::vector<std::string>;

// Both the program scenario's sources and the Valdora example come from this folder.
const std::filesystem::path k_examples = std::filesystem::path(SCENARIO_SOURCE_DIR) / "examples";
const std::string k_program_line = (k_examples / "program" / "Velmara_Ostrina2_linea.txt").string();
const std::string k_program_train =
    (k_examples / "program" / "Velmara_Ostrina2_TX 2761-.txt").string();
// This is the expected time for a section that no train can run because a stretch has no speed
// limit.
constexpr double k_infinite = std::numeric_limits<double>::infinity();

/// Facts of a line by hand: limits as runs of cells, stations with times, slowdowns.
struct Run {
  // A run of consecutive grid cells sharing one limit in km/h. The cases below imply 50 m per
  // cell, since cell 100 falls at 5000 m.
  std::int64_t first_cell, last_cell, kmh;
};
struct Station {
  std::int64_t position_m;
  std::optional<std::int64_t> time_s;
};
struct Slowdown {
  std::int64_t start_m, end_m, kmh;
};

ScenarioFacts facts_of(const std::vector<Run>& runs, const std::vector<Station>& stations,
                       const std::vector<Slowdown>& slowdowns = {}) {
  ScenarioFacts f;
  for (const Run& r : runs) {
    // Each entry stores the cells, kmh / 5 by integer division, and kmh itself; for example, 100
    // gives 20 and 100.
    f.speed_limit.push_back({r.first_cell, r.last_cell, r.kmh / 5, r.kmh});
  }
  // Stations are numbered from 1 and named S1, S2, … in the order given, which the section tests
  // use to tell them apart.
  int slot = 1;
  for (const Station& s : stations) {
    tool::StationFact st;
    st.slot = slot;
    st.name = "S" + std::to_string(slot++);
    st.position_m = s.position_m;
    st.time_s = s.time_s;
    f.stations.push_back(st);
  }
  for (const Slowdown& s : slowdowns) {
    tool::SlowdownFact sd;
    sd.start_m = s.start_m;
    sd.end_m = s.end_m;
    // Every hand-made slowdown has an explicit end, so its speed applies exactly from start_m to
    // end_m.
    sd.has_end = true;
    sd.speed_kmh = s.kmh;
    f.slowdowns.push_back(sd);
  }
  return f;
}

// The margin defaults to 5 percent, the same as the tool's reported default margin.
ResolvedModel rates(double acceleration, double braking, double margin = 5) {
  ResolvedModel m;
  m.acceleration_mps2 = acceleration;
  m.braking_mps2 = braking;
  m.margin_percent = margin;
  return m;
}

/// Seconds to change speed from v0 to v1 (m/s) at `rate`, and the metres it takes.
double change_s(double v0, double v1, double rate) {
  return std::fabs(v1 - v0) / rate;
}
double change_m(double v0, double v1, double rate) {
  return std::fabs(v1 * v1 - v0 * v0) / (2 * rate);
}

TEST(RunningTimes, LeastTimeAndEstimateFollowTheLimitsAndTheRates) {
  // Plain 10 km case: 2 × 55.56 s to speed up and brake, plus (10000 − 1543.2) m at 27.78 m/s,
  // which is 304.44 s, for 415.56 s in all.
  const double v100 = 100 / 3.6;
  const double v60 = 60 / 3.6;
  // 10 km at 100 km/h: up to the limit, along it, down to rest.
  const double plain = 2 * change_s(0, v100, 0.5) + (10000 - 2 * change_m(0, v100, 0.5)) / v100;
  // The same with a slowdown of 60 km/h from 4000 to 5000 m.
  const double slowed = 2 * change_s(0, v100, 0.5) + 2 * change_s(v60, v100, 0.5) + 1000 / v60 +
                        (9000 - 2 * change_m(0, v100, 0.5) - 2 * change_m(v60, v100, 0.5)) / v100;
  // 500 m: the limit is never reached; the train brakes from where the two curves meet.
  const double short_peak = std::sqrt(2 * 0.5 * 0.5 * 500 / (0.5 + 0.5));
  // Braking harder than accelerating moves the meeting point on.
  const double uneven_peak = std::sqrt(2 * 0.4 * 1.0 * 500 / (0.4 + 1.0));
  // Each case names one section between two timed stations. It gives the least time, which is
  // distance over the limit with no speed changes, and the estimate, which includes accelerating
  // and braking.
  struct Case {
    const char* what;
    ScenarioFacts facts;
    ResolvedModel model;
    double least_s;
    double estimate_s;
  };
  const std::vector<Case> cases = {
      {"one limit", facts_of({{0, 400, 100}}, {{0, 0}, {10000, 600}}), rates(0.5, 0.5), 360, plain},
      {"a limit that changes inside a cell's run counts from its cell",
       facts_of({{0, 99, 100}, {100, 400, 50}}, {{0, 0}, {10000, 600}}), rates(0.5, 0.5),
       5000 / v100 + 5000 / (50 / 3.6),
       change_s(0, v100, 0.5) + change_s(v100, 50 / 3.6, 0.5) + change_s(0, 50 / 3.6, 0.5) +
           (5000 - change_m(0, v100, 0.5) - change_m(50 / 3.6, v100, 0.5)) / v100 +
           (5000 - change_m(0, 50 / 3.6, 0.5)) / (50 / 3.6)},
      {"a slowdown over its length",
       facts_of({{0, 400, 100}}, {{0, 0}, {10000, 600}}, {{4000, 5000, 60}}), rates(0.5, 0.5),
       9000 / v100 + 1000 / v60, slowed},
      {"a section too short to reach the limit", facts_of({{0, 400, 100}}, {{0, 0}, {500, 60}}),
       rates(0.5, 0.5), 18, 2 * short_peak / 0.5},
      {"braking faster than accelerating", facts_of({{0, 400, 100}}, {{0, 0}, {500, 60}}),
       rates(0.4, 1.0), 18, uneven_peak / 0.4 + uneven_peak / 1.0},
      {"a slowdown faster than the limit slows nothing",
       facts_of({{0, 400, 100}}, {{0, 0}, {10000, 600}}, {{4000, 5000, 120}}), rates(0.5, 0.5), 360,
       plain},
      {"no limit before the first run: no train gets through",
       facts_of({{20, 400, 100}}, {{0, 0}, {10000, 600}}), rates(0.5, 0.5), k_infinite, k_infinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunningTimes times = tool::running_times(c.facts, c.model);
    // Every case has exactly two timed stations, so there is a single section.
    ASSERT_EQ(times.sections.size(), 1u);
    const tool::RunningSection& s = times.sections[0];
    // Cells 0 to 19 have no limit, so metres 0 to 1000 are reported as blocked. Both times are
    // infinite, and no speed curve is drawn.
    if (std::isinf(c.least_s)) {
      EXPECT_TRUE(std::isinf(s.least_s));
      EXPECT_TRUE(std::isinf(s.estimate_s));
      ASSERT_TRUE(s.blocked);
      EXPECT_EQ(s.blocked->from_m, 0);
      EXPECT_EQ(s.blocked->to_m, 1000);
      EXPECT_TRUE(s.curve.empty());
      continue;
    }
    EXPECT_NEAR(s.least_s, c.least_s, 1e-6);
    EXPECT_NEAR(s.estimate_s, c.estimate_s, 1e-6);
    // The curve starts and ends at rest, rises by metre and keeps every limit.
    ASSERT_GE(s.curve.size(), 3u);
    EXPECT_EQ(s.curve.front().metre, 0);
    EXPECT_EQ(s.curve.front().speed_kmh, 0);
    EXPECT_NEAR(s.curve.back().metre, static_cast<double>(s.distance_m), 1e-6);
    EXPECT_NEAR(s.curve.back().speed_kmh, 0, 1e-9);
    for (std::size_t i = 1; i < s.curve.size(); ++i) {
      EXPECT_GE(s.curve[i].metre, s.curve[i - 1].metre - 1e-9);
      // 100 km/h is the highest limit in every finite case, including the one that drops to 50.
      EXPECT_LE(s.curve[i].speed_kmh, 100 + 1e-9);
    }
  }
}

// The schedule runs 23:30, untimed, 00:10, 00:40. A section must skip the untimed station and wrap
// past midnight: 23:30 to 00:10 is 40 minutes.
TEST(RunningTimes, SectionsJoinConsecutiveTimedStationsOverMidnightAndUntimedOnes) {
  const ScenarioFacts facts = facts_of(
      {{0, 2000, 100}},
      {{0, 23 * 3600 + 30 * 60}, {20000, std::nullopt}, {40000, 10 * 60}, {60000, 40 * 60}});
  const RunningTimes times = tool::running_times(facts, rates(0.5, 0.5));
  // The untimed station at 20000 m is not counted among the timed stations.
  EXPECT_EQ(times.timed_stations, 3u);
  ASSERT_EQ(times.sections.size(), 2u);
  EXPECT_EQ(times.sections[0].from->name, "S1");
  EXPECT_EQ(times.sections[0].to->name, "S3");  // through the untimed station
  EXPECT_EQ(times.sections[0].distance_m, 40000);
  EXPECT_EQ(times.sections[0].scheduled_s, 40 * 60);
  EXPECT_TRUE(times.sections[0].over_midnight);
  EXPECT_EQ(times.sections[0].verdict, SectionVerdict::fine);
  EXPECT_EQ(times.sections[1].scheduled_s, 30 * 60);
  EXPECT_FALSE(times.sections[1].over_midnight);
}

// The table pins braked mass / 200, with 300 % giving 1.0 and 10 % giving 0.2 rather than 1.5 and
// 0.05. A zero braked mass falls back to the default 0.5, and a given rate overrides both.
TEST(RunningTimes, BrakingComesFromTheOptionTheBrakedMassOrTheDefault) {
  struct Case {
    std::optional<double> given;
    std::int64_t braked_mass;
    double braking;
    tool::BrakingSource source;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 135, 0.675, tool::BrakingSource::braked_mass},
      {std::nullopt, 100, 0.5, tool::BrakingSource::braked_mass},
      {std::nullopt, 300, 1.0, tool::BrakingSource::braked_mass},
      {std::nullopt, 10, 0.2, tool::BrakingSource::braked_mass},
      {std::nullopt, 0, 0.5, tool::BrakingSource::default_rate},
      {0.8, 135, 0.8, tool::BrakingSource::given},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.braked_mass);
    tool::TrainModel model;
    model.braking_mps2 = c.given;
    const ResolvedModel r = tool::resolve_model(model, c.braked_mass);
    EXPECT_DOUBLE_EQ(r.braking_mps2, c.braking);
    EXPECT_EQ(r.braking_source, c.source);
    // No acceleration is set on the model, so every case gets 0.4 m/s².
    EXPECT_DOUBLE_EQ(r.acceleration_mps2, 0.4);
  }
}

/// The small sources with four timed stations: ALFA to BETA cannot be kept, BETA to GAMMA
/// (through the slowdown) is tight, GAMMA to DELTA is fine.
Lines timed_train() {
  // BETA and GAMMA get new records; the three numbers before the name are the hour, minute and
  // second, as the table's 14:07:00 and 14:12:20 show. DELTA is added at 19500 m through insert at
  // the "[rallentamenti]" marker.
  Lines train = train_source();
  for (std::string& record : train) {
    if (record.ends_with("BETA")) {
      record = "stazione, 10000, 2, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 7, 0, BETA";
    } else if (record.ends_with("GAMMA")) {
      record = "stazione, 18000, 2, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 12, 20, GAMMA";
    }
  }
  insert(train, "[rallentamenti]",
         {"stazione, 19500, 12, 400, 0, 0, 0, 1, 1, 0, 4, 1, 1, 0, 14, 20, 0, DELTA"});
  return train;
}

class TimesFixture : public ::testing::Test {
 protected:
  // Both sources are written with CRLF line endings before each test, and each test gets a fresh
  // folder.
  void SetUp() override {
    line_ = folder_.path() / "Small_linea.txt";
    train_ = folder_.path() / "Small_TX 1-.txt";
    write_bytes(line_, crlf_lines(line_source()));
    write_bytes(train_, crlf_lines(timed_train()));
  }
  // The fixture's sources are appended after the test's own arguments, so each command reads the
  // same line and train.
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.end(), {"--line", line_.string(), "--train", train_.string()});
    return run_tool(args);
  }
  TempFolder folder_;
  std::filesystem::path line_;
  std::filesystem::path train_;
};

/// The running-time findings among a JSON report's diagnostics.
nlohmann::json time_findings(const std::string& report) {
  // Only the "time-cannot…" codes and "time-tight" are kept, so other diagnostics from check do
  // not change the counts.
  const nlohmann::json parsed = nlohmann::json::parse(report);
  nlohmann::json found = nlohmann::json::array();
  for (const nlohmann::json& d : parsed.at("diagnostics")) {
    if (d.at("code").get<std::string>().starts_with("time-cannot") ||
        d.at("code") == "time-tight") {
      found.push_back(d);
    }
  }
  return found;
}

TEST_F(TimesFixture, EachSectionThatCannotBeKeptOrIsTightIsFoundAtItsStationsTimes) {
  // The section that cannot be kept is an error, which makes the exit status 1.
  const ToolRun checked = run({"check", "--times", "--json"});
  EXPECT_EQ(checked.status, 1);
  const nlohmann::json d = time_findings(checked.out);
  ASSERT_EQ(d.size(), 2u) << d.dump(1);
  // BETA's time, hours to seconds, with ALFA's as the related place.
  EXPECT_EQ(d[0].at("code"), "time-cannot-be-kept");
  EXPECT_EQ(d[0].at("severity"), "error");
  EXPECT_EQ(d[0].at("range"), nlohmann::json({{"line", 13}, {"column", 57}, {"last_column", 64}}));
  EXPECT_EQ(d[0].at("message"),
            "ALFA to BETA: 10,000 m scheduled in 4:00 (14:03:00 to 14:07:00, an average of "
            "150 km/h), but the least time at the speed limits in force (at most 150 km/h) is "
            "4:29: the section cannot be kept (the train model needs 5:43)");
  ASSERT_EQ(d[0].at("related").size(), 1u);
  EXPECT_EQ(d[0].at("related")[0].at("line"), 12);
  EXPECT_EQ(d[0].at("related")[0].at("message"), "the section starts at ALFA, at 14:03:00");
  EXPECT_EQ(d[1].at("code"), "time-tight");
  EXPECT_EQ(d[1].at("severity"), "warning");
  EXPECT_EQ(d[1].at("range"), nlohmann::json({{"line", 14}, {"column", 57}, {"last_column", 66}}));
  // The 5:12 estimate is 312 s, and 320 s scheduled leaves 8 s. The margin is measured against the
  // estimate: 8/312 ≈ 2.6 %, below the 5 % asked.
  EXPECT_NE(d[1].at("message").get<std::string>().find(
                "BETA to GAMMA: 8,000 m scheduled in 5:20 (14:07:00 to 14:12:20, an average of "
                "90 km/h), and the train model (acceleration 0.4 m/s², braking 0.675 m/s² from "
                "the braked mass of 135 %) needs 5:12, which leaves 0:08 (2.6 %) where the "
                "margin asks for 5 %"),
            std::string::npos)
      << d[1].at("message");

  // Never from plain check; -W silences the warning, not the error.
  const ToolRun plain = run({"check", "--json"});
  // Without --times no section is timed, so the same sources pass plain check.
  EXPECT_EQ(plain.status, 0) << plain.out;
  EXPECT_EQ(time_findings(plain.out), nlohmann::json::array());
  // Turning off time-tight leaves the error, so exactly one finding remains.
  const ToolRun quiet = run({"check", "--times", "-W", "time-tight=off", "--json"});
  const nlohmann::json quiet_d = time_findings(quiet.out);
  ASSERT_EQ(quiet_d.size(), 1u);
  EXPECT_EQ(quiet_d[0].at("code"), "time-cannot-be-kept");
  // A margin of four times the estimate makes GAMMA to DELTA tight too.
  const ToolRun wide = run({"check", "--times", "--margin", "400", "--json"});
  EXPECT_EQ(time_findings(wide.out).size(), 3u);
}

TEST_F(TimesFixture, TheTableInTextCsvAndJson) {
  // The margin column is scheduled minus estimate: 240 − 343 = −1:43, 320 − 312 = +0:08 and 460 −
  // 109 = +5:51. The findings go to the error stream, and the cannot-be-kept section makes the
  // status 1.
  const ToolRun text = run({"times"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out,
            "running times of Small, train TX 1\n"
            "train model: acceleration 0.4 m/s², braking 0.675 m/s² from the braked mass of "
            "135 %, margin 5 %\n"
            "from   to     distance  scheduled  least  estimate  margin\n"
            "ALFA   BETA   10,000 m       4:00   4:29      5:43   -1:43  cannot be kept\n"
            "BETA   GAMMA   8,000 m       5:20   3:19      5:12   +0:08  tight\n"
            "GAMMA  DELTA   1,500 m       7:40   0:36      1:49   +5:51  fine\n");
  EXPECT_NE(text.err.find("[time-cannot-be-kept]"), std::string::npos);
  EXPECT_NE(text.err.find("[time-tight]"), std::string::npos);

  // The least time depends only on the limits, so 199.2 s (3:19) is the same whatever braking is
  // given. Station names are quoted, while times and numbers are not.
  const ToolRun csv = run({"times", "--csv", "--braking", "0.5"});
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "from,to,from_m,to_m,distance_m,from_time,to_time,scheduled_s,least_s,estimate_s,"
            "margin_s,top_limit_kmh,verdict");
  EXPECT_NE(csv.out.find("\n\"BETA\",\"GAMMA\",10000,18000,8000,14:07:00,14:12:20,320,199.2,"),
            std::string::npos)
      << csv.out;

  // A given acceleration is reported as given, while braking still comes from the 135 % braked
  // mass. Even at 0.3 m/s², GAMMA to DELTA stays fine with its 460 s schedule.
  const ToolRun json = run({"times", "--json", "--acceleration", "0.3"});
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report.at("succeeded"), false);
  EXPECT_EQ(report.at("train_model"), nlohmann::json({{"acceleration_mps2", 0.3},
                                                      {"braking_mps2", 0.675},
                                                      {"braking_from", "braked mass"},
                                                      {"braked_mass_percent", 135},
                                                      {"margin_percent", 5.0}}));
  ASSERT_EQ(report.at("sections").size(), 3u);
  EXPECT_EQ(report.at("sections")[2].at("verdict"), "fine");
  EXPECT_EQ(report.at("sections")[2].at("scheduled_s"), 460);
  EXPECT_EQ(report.at("diagnostics").size(), 2u);

  // Refused models and forms.
  EXPECT_EQ(run({"times", "--acceleration", "0"}).status, 2);
  EXPECT_EQ(run({"times", "--json", "--csv"}).status, 2);
}

TEST(TimesCommand, AScenarioThatDoesNotBuildHasNoTimes) {
  TempFolder folder;
  Lines train = timed_train();
  // The extra signal makes the build stop with E16. The times table needs a whole build, so
  // nothing is printed to the output stream.
  insert(train, "[fine]", {"segnale, 14950, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0"});  // on the slowdown
  write_bytes(folder / "Small_linea.txt", crlf_lines(line_source()));
  write_bytes(folder / "Small_TX 1-.txt", crlf_lines(train));
  const ToolRun run = run_tool({"times", "--line", (folder / "Small_linea.txt").string(), "--train",
                                (folder / "Small_TX 1-.txt").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("[E16]"), std::string::npos);
  EXPECT_NE(run.err.find("no running times: the sources do not build whole"), std::string::npos);
}

TEST(TimesCommand, TheProgramsScenarioCannotKeepAnconaToPescara) {
  // 146,100 m in 35:00 (2100 s) averages about 69.6 m/s, or 250 km/h. The least time of 58:07
  // already exceeds that schedule, so the margin is 35:00 − 59:52 = −24:52.
  const ToolRun run = run_tool({"times", "--line", k_program_line, "--train", k_program_train});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "running times of Velmara_Ostrina2, train TX 2761\n"
            "train model: acceleration 0.4 m/s², braking 0.675 m/s² from the braked mass of "
            "135 %, margin 5 %\n"
            "from    to                 distance  scheduled  least  estimate  margin\n"
            "RIMINI  ANCONA             92,850 m      52:00  36:39     38:01  +13:59  fine\n"
            "ANCONA  PESCARA CENTRALE  146,100 m      35:00  58:07     59:52  -24:52  cannot be "
            "kept\n");
  // check --times gives that one finding and nothing else; the examples give none.
  const ToolRun checked = run_tool(
      {"check", "--times", "--json", "--line", k_program_line, "--train", k_program_train});
  const nlohmann::json d = nlohmann::json::parse(checked.out).at("diagnostics");
  // Only the cannot-be-kept section gives a finding; RIMINI to ANCONA has 13:59 to spare.
  ASSERT_EQ(d.size(), 1u) << d.dump(1);
  EXPECT_EQ(d[0].at("code"), "time-cannot-be-kept");
  EXPECT_NE(d[0].at("message").get<std::string>().find(
                "ANCONA to PESCARA CENTRALE: 146,100 m scheduled in 35:00 (14:55:00 to 15:30:00, "
                "an average of 250 km/h), but the least time at the speed limits in force (at "
                "most 170 km/h, and the slowdown's speed over its length) is 58:07"),
            std::string::npos);
  // With --werror any warning would fail the run, so status 0 and an empty list show that the
  // example has no time findings at all.
  const ToolRun example = run_tool({"check", "--times", "--json", "--werror", "--line",
                                    (k_examples / "Valdora_linea.txt").string(), "--train",
                                    (k_examples / "Valdora_R 3105-.txt").string()});
  EXPECT_EQ(example.status, 0) << example.out;
  EXPECT_EQ(nlohmann::json::parse(example.out).at("diagnostics"), nlohmann::json::array());
}

}  // namespace
}  // namespace scenario::testing
