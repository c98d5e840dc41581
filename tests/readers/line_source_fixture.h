#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/build_state.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "platform/workspace.h"
#include "readers/source_reader.h"
#include "support/test_support.h"
#include "support/written_plan.h"

namespace scenario::testing {

/// The general section as the program writes it, for a line of `length` metres.
inline std::vector<std::string> writers_general_section(std::int32_t length = 241000) {
  return {"[generale]",
          "lunghezza percorso,    " + std::to_string(length),
          "progressiva chilometrica uno,    0,    111000,    0",
          "progressiva chilometrica due,    0,    0,    0",
          "progressiva chilometrica tre,    0,    0,    0",
          "sfondo uno,    1",
          "sfondo due,    0",
          "sfondo tre,    0",
          "ripetizione segnali 4 codici,    0,    239000"};
}

/// A line source made of the writer's general section, "[curve]", `records` and "[fine]".
inline std::vector<std::string> line_with(const std::vector<std::string>& records,
                                          std::int32_t length = 241000) {
  std::vector<std::string> lines = writers_general_section(length);
  lines.push_back("[curve]");
  lines.insert(lines.end(), records.begin(), records.end());
  lines.push_back("[fine]");
  return lines;
}

/// One run of the source reader over real files in a temporary folder.
class ReaderRun {
 public:
  explicit ReaderRun(std::int32_t with_profile = 1) {
    state.scenario_name = "Velmara_Ostrina2";
    state.train_code = "TX 2761";
    state.with_profile = with_profile;
  }

  std::filesystem::path line_source() const {
    return folder / line_source_name(state.scenario_name);
  }
  std::filesystem::path train_source() const {
    return folder / train_source_name(state.scenario_name, state.train_code);
  }

  /// Writes the line source with CR LF line ends, and a train source that yields no code.
  void write_sources(const std::vector<std::string>& line_lines) {
    write_line_source(crlf_lines(line_lines));
    write_bytes(train_source(), crlf_lines({"[generale]", "[fine]"}));
  }
  void write_line_source(const std::string& bytes) { write_bytes(line_source(), bytes); }

  void run() {
    const Workspace workspace{real_file_system(), folder.path()};
    memorizza_dati(state, workspace);
  }

  /// Writes both sources and runs the reader.
  void run(const std::vector<std::string>& line_lines) {
    write_sources(line_lines);
    run();
  }

  bool line_source_left() const { return std::filesystem::exists(line_source()); }
  bool train_source_left() const { return std::filesystem::exists(train_source()); }

  const TrackCell& cell(std::int64_t index) const { return state.track_grid.at(index); }
  /// The plan as the profile file's writer writes it.
  WrittenPlan written_plan() const { return WrittenPlan::of(state.line_profile); }
  const ScenarioEntry& slot(int index) const {
    return state.scenario_table[static_cast<std::size_t>(index)];
  }

  TempFolder folder;
  BuildState state;
};

}  // namespace scenario::testing
