#include <nlohmann/json.hpp>

#include "readback/load.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/dump/dump_csv.h"
#include "scenario_tool/dump/dump_json.h"
#include "scenario_tool/dump/dump_text.h"

namespace scenario::tool {

const char* const k_dump_help =
    "usage: scenario_tool dump FILE... [--json | --csv]\n"
    "Prints a scenario's binary files for a person: the profile file NAME_linea.dat, the\n"
    "scenario-table file NAME_CODE.sim and the grid file NAME_CODE.dat. Each file is checked\n"
    "by its content (and against the scenario-table file beside it, when there is one).\n"
    "  --json   one JSON document with every member of every cell and slot (lossless)\n"
    "  --csv    one row per cell, slot or metre with every member (one FILE only)\n";

int dump_command(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  const ParsedArgs args = parse_args(argv, {{}, {"--json", "--csv", "--help"}});
  if (args.has("--help")) {
    out << k_dump_help;
    return 0;
  }
  if (args.positional.empty()) {
    throw UsageError("name at least one FILE");
  }
  if (args.has("--json") && args.has("--csv")) {
    throw UsageError("--json and --csv exclude each other");
  }
  if (args.has("--csv") && args.positional.size() != 1) {
    throw UsageError("--csv takes one FILE");
  }
  // Every file is read and checked before anything is printed: no partial dump.
  std::vector<LoadedFile> files;
  bool failed = false;
  for (const std::string& name : args.positional) {
    try {
      files.push_back(load_binary_file(name));
    } catch (const ToolError& error) {
      err << "scenario_tool dump: " << error.what() << '\n';
      failed = true;
    }
  }
  if (failed) {
    return 1;
  }
  if (args.has("--csv")) {
    dump_csv(out, files.front());
  } else if (args.has("--json")) {
    nlohmann::json document = {{"files", nlohmann::json::array()}};
    for (const LoadedFile& file : files) {
      document["files"].push_back(dump_json(file));
    }
    out << document.dump(1) << '\n';
  } else {
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (i > 0) {
        out << '\n';
      }
      dump_text(out, files[i]);
    }
  }
  return 0;
}

}  // namespace scenario::tool
