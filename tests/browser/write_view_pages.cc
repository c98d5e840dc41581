// Writes the pages the browser test opens, drawn with `scenario_tool view`: FOLDER/program.html
// for the program's own scenario (and FOLDER/program_at.html, opened at km 324.950 with --at),
// FOLDER/line_1000000.html for a 1,000,000 m line from the
// benchmarks' generator, both built from sources with the author's tool,
// FOLDER/hand_built.html for the tests' hand-built scenario with one item of every kind, and
// FOLDER/far_apart.html for the same scenario with a plan whose points lie further apart than a
// double holds (x = -1e308 up to metre 5000, +1e308 after it).
//   write_view_pages FOLDER
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "driver/build_driver.h"
#include "model/build_state.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "scenario_generator.h"
#include "scenario_tool/tool.h"
#include "tools/tool_fixture.h"
#include "writers/writers.h"

namespace {

namespace fs = std::filesystem;
using scenario::tool::run;

/// Compiles the sources in `sources` into `sources`/built and writes the page `page`.
bool build_and_view(const fs::path& sources, const std::string& name, const std::string& code,
                    const fs::path& page) {
  const fs::path built = sources / "built";
  const int compiled =
      run({"compile", "--line", (sources / scenario::line_source_name(name)).string(), "--train",
           (sources / scenario::train_source_name(name, code)).string(), "--out", built.string()});
  return compiled == 0 && run({"view", "--dir", built.string(), "--out", page.string()}) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_view_pages FOLDER\n";
    return 2;
  }
  const fs::path folder = argv[1];
  auto& files = scenario::real_file_system();

  const fs::path program = folder / "program";
  fs::create_directories(program);
  scenario::BuildState state;
  state.scenario_name = scenario::k_scenario_name;
  state.train_code = scenario::k_train_code;
  const scenario::Workspace workspace{files, program};
  scenario::dati_linea(state, workspace);
  scenario::dati_treno(state, workspace);
  if (!build_and_view(program, state.scenario_name, state.train_code, folder / "program.html") ||
      run({"view", "--dir", (program / "built").string(), "--at", "324.950", "--out",
           (folder / "program_at.html").string()}) != 0) {
    return 1;
  }

  // The hand-built scenario lacks only a marker without value; one goes to cell 180 (9000 m).
  const fs::path hand = folder / "hand_built";
  fs::create_directories(hand);
  scenario::BuildState hand_state = scenario::testing::hand_built_scenario();
  hand_state.track_grid.at(180).kind = scenario::k_kind_marker_no_value;
  scenario::write_binary_files(hand_state, scenario::Workspace{files, hand});
  if (run({"view", "--dir", hand.string(), "--out", (folder / "hand_built.html").string()}) != 0) {
    return 1;
  }

  const fs::path far = folder / "far_apart";
  fs::create_directories(far);
  scenario::write_binary_files(hand_state, scenario::Workspace{files, far});
  std::string profile;  // every element a real (tag 5), little-endian, row 0 then row 1
  for (int row = 0; row < 2; ++row) {
    for (std::int64_t m = 0; m <= 17000; ++m) {
      const double v = row == 1 ? static_cast<double>(m) : m > 5000 ? 1e308 : -1e308;
      char bytes[8];
      std::memcpy(bytes, &v, sizeof bytes);
      profile += std::string("\x05\x00", 2) + std::string(bytes, sizeof bytes);
    }
  }
  files.replace_file(far / "Handmade_linea.dat", profile);
  if (run({"view", "--dir", far.string(), "--out", (folder / "far_apart.html").string()}) != 0) {
    return 1;
  }

  const fs::path line = folder / "line_1000000";
  fs::create_directories(line);
  const auto generated = scenario::bench::generate_sources(1000000);
  files.replace_file(line / scenario::line_source_name("Lunga"), generated.line);
  files.replace_file(line / scenario::train_source_name("Lunga", "LX 1"), generated.train);
  return build_and_view(line, "Lunga", "LX 1", folder / "line_1000000.html") ? 0 : 1;
}
