#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/build_state.h"
#include "model/stamping.h"
#include "output/binary_files.h"
#include "platform/posix_file_system.h"
#include "scenario_tool/tool.h"

namespace scenario::testing {

/// What `scenario_tool` printed and returned.
struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
};

/// A path for a shell command line, in single quotes.
inline std::string shell_quoted(const std::filesystem::path& path) {
  std::string out = "'";
  for (char c : path.string()) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

/// Runs the tool in-process.
inline ToolRun run_tool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = tool::run(args, out, err);
  return {status, out.str(), err.str()};
}

/// A small built scenario made by hand in the model, independent of the readers:
/// line of 10000 m (cells 0 to 340, metres 0 to 17000), two stations, two location boards, two
/// signals, a speed-indicator board, a slowdown with its warning board, a mountain span and a
/// speed marker, stamped as a build stamps it.
inline BuildState hand_built_scenario() {
  BuildState s;
  s.scenario_name = "Handmade";
  s.train_code = "HX 1";
  s.with_profile = 1;
  reset_table(s.scenario_table);
  ScenarioTable& t = s.scenario_table;
  t[85].text = "Handmade";
  t[85].num_1 = 1;
  t[86].text = "HX 1";
  t[86].num_2 = 9000;
  t[86].num_3 = 4;
  t[86].word_1 = 60;
  t[86].word_3 = 14;
  t[86].word_4 = 2;
  t[86].word_5 = 45;
  t[84].num_1 = 135;
  t[84].num_2 = 10000;
  t[84].num_3 = 12;
  t[81].num_2 = 111000;
  t[1] = ScenarioEntry{8, -500, 500, 0, 0, "ALFA", 1, 1, 4, 1, 1, 0, 99, 0, 0, 50580};
  t[2] = ScenarioEntry{2, 5650, 6350, 6000, 0, "BETA \xC8", 1, 1, 4, 1, 1, 0, 99, 0, 0, 53700};
  t[80].text = "(Km 208+500)";
  t[79].text = "odd \x81 byte";  // a byte the code page leaves unassigned

  create_grid(s, 340);
  TrackGrid& g = s.track_grid;
  for (std::int64_t i = 0; i <= 337; ++i) {
    TrackCell& c = g.at(i);
    c.speed_limit = i < 80 ? 23 : 30;
    c.gradient = i < 100 ? 100 : 106;
    c.adhesion = 100;
  }
  for (std::int64_t i = 160; i <= 179; ++i) {
    g.at(i).terrain = 1;
  }
  g.at(163).kind = k_kind_mountain_marker;
  // Signal at 7600 m: 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo 0.
  g.at(153) = TrackCell{k_kind_signal, 43, 11, 0, 7, 0, 0, 0, 30, 106, 100};
  for (int b = 1; b <= 4; ++b) {
    g.at(153 - 2 * b).approach = static_cast<std::uint8_t>(70 + b);
  }
  // Signal at 3000 m: sx 2, s1 5, d1 2, rapp 1, dx 0, tempo 113.
  g.at(61) = TrackCell{k_kind_signal, 52, 0, 0, 16, 113, 0, 0, 23, 100, 100};
  // Speed-indicator board at 2950 m: 140/140, 160/160, 170/170, stripes 0.
  g.at(60) = TrackCell{k_kind_speed_board, 2828, 3232, 3434, 0, 0, 0, 0, 23, 100, 100};
  // Stations: ALFA ends at 500 m (marker cell 9), BETA at 6350 m (marker cell 126).
  g.at(9).kind = k_kind_station_marker;
  g.at(9).value_a = 1;
  g.at(126).kind = k_kind_station_marker;
  g.at(126).value_a = 2;
  // Location boards at 9750 m (slot 80) and 8000 m (slot 79).
  g.at(196).kind = k_kind_location_board;
  g.at(196).value_a = 80;
  g.at(161).kind = k_kind_location_board;
  g.at(161).value_a = 79;
  // Slowdown at 4950 m, 60 km/h over 200 m: board in cell 76, start 100, end 104, approach 75..72.
  for (std::int64_t cell : {76, 100, 104}) {
    g.at(cell).value_a = 60;
    g.at(cell).value_b = 60;
  }
  g.at(76).kind = k_kind_warning_board;
  g.at(100).kind = k_kind_slowdown_start;
  g.at(104).kind = k_kind_slowdown_end;
  for (std::int16_t i = 0; i < 4; ++i) {
    TrackCell& c = g.at(75 - i);
    c.kind = k_kind_warning_approach;
    c.value_a = static_cast<std::int16_t>(i + 1);
    c.value_b = static_cast<std::int16_t>(i + 1);
  }
  g.at(95).kind = k_kind_speed_marker;
  g.at(95).value_a = 180;

  LineProfile& p = s.line_profile;
  // Straight to metre 2000, bent to the right over metres 2001 to 3000, straight to M - 2.
  p.create(17000);
  p.set_starting_points();
  p.straight_to(2000);
  p.curve_to(3000, 0.001);
  p.straight_to(16998);
  stamp_scenario(s);
  return s;
}

/// The three file names of the hand-built scenario.
inline const char* const k_hand_profile = "Handmade_linea.dat";
inline const char* const k_hand_table = "Handmade_HX 1.sim";
inline const char* const k_hand_grid = "Handmade_HX 1.dat";

/// Writes the hand-built scenario's three binary files into `folder`.
inline BuildState write_hand_built(const std::filesystem::path& folder) {
  BuildState s = hand_built_scenario();
  write_binary_files(s, Workspace{real_file_system(), folder});
  return s;
}

/// A small line source and train source as an author writes them: a 20 km line with two curves,
/// gradients, a mountain span, a speed-indicator board and a location board; a train with three
/// stations, three signals and a slowdown.
inline std::vector<std::string> small_line_source() {
  return {"[generale]",
          "lunghezza percorso,    20000",
          "progressiva chilometrica uno,    0,    111000,    0",
          "progressiva chilometrica due,    0,    0,    0",
          "progressiva chilometrica tre,    0,    0,    0",
          "sfondo uno,    1",
          "sfondo due,    0",
          "sfondo tre,    0",
          "ripetizione segnali 4 codici,    0,    19000",
          "[curve]",
          "curvad4,  2000,  1000",
          "curvas3,  6000,  1500",
          "[pendenze]",
          "pendenza,  0,  0",
          "pendenza,  5000,  6",
          "pendenza,  12000,  -8",
          "[montagne]",
          "montagna,   8000,  9000,  11",
          "[cartelli]",
          "indicatori_vmax,  2950,  140,  160,  170,  0,  140,  160,  170,  0",
          "[indicazioni]",
          "cartello_indicatore,  9750,   (Km 120+750)",
          "[fine]"};
}

inline std::vector<std::string> small_train_source() {
  return {"[generale]",
          "percentuale massa frenata,    135",
          "numero vetture,    12",
          "sabbia,    60",
          "orologio,    14              2             45 ",
          "[aderenze]",
          "aderenza,   0,    100",
          "[vel_limite]",
          "velocita,    0,   115",
          "velocita,    4000,   150",
          "[stazioni]",
          "stazione,   0,  8,  500,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,3, 0, ALFA",
          "stazione,   10000,  2,  700,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,15, 0, BETA",
          "stazione,   18000,  2,  700,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,30, 0, GAMMA",
          "[rallentamenti]",
          "rallentamento,  14950,    60,  200, 0,  1,  60",
          "[segnali]",
          "segnale,    3000,   2, 4, 1,  0, 0,    1,  3,1,0, 0",
          "segnale,    7600,   2, 4, 1,  0, 0,    1,  3,1,0, 0",
          "segnale,    17000,   2, 4, 1,  0, 0,    1,  3,1,0, 0",
          "[fine]",
          "riferimento fine del file"};
}

inline const char* const k_small_line = "Small_linea.txt";
inline const char* const k_small_train = "Small_TX 1-.txt";

}  // namespace scenario::testing
