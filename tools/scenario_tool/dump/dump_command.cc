#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "readback/load.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/dump/dump_csv.h"
#include "scenario_tool/dump/dump_json.h"
#include "scenario_tool/dump/dump_text.h"

namespace scenario::tool {

namespace {

/// What the dump command's line gives.
struct DumpOptions {
  std::vector<std::string> files;
  bool json = false;
  bool csv = false;
};

int dump(const DumpOptions& args, std::ostream& out, std::ostream& err) {
  if (args.files.empty()) {
    throw UsageError("name at least one FILE");
  }
  if (args.json && args.csv) {
    throw UsageError("--json and --csv exclude each other");
  }
  if (args.csv && args.files.size() != 1) {
    throw UsageError("--csv takes one FILE");
  }
  // Every file is read and checked before anything is printed: no partial dump.
  std::vector<LoadedFile> files;
  bool failed = false;
  for (const std::string& name : args.files) {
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
  if (args.csv) {
    dump_csv(out, files.front());
  } else if (args.json) {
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

}  // namespace

CommandAction define_dump(CLI::App& app) {
  auto options = std::make_shared<DumpOptions>();
  app.footer(
      "Prints a scenario's binary files for a person: the profile file NAME_linea.dat, the\n"
      "scenario-table file NAME_CODE.sim and the grid file NAME_CODE.dat. Each file is checked\n"
      "by its content (and against the scenario-table file beside it, when there is one).");
  app.add_option("FILE", options->files, "the binary files to print");
  app.add_flag("--json", options->json,
               "one JSON document with every member of every cell and slot (lossless)");
  app.add_flag("--csv", options->csv,
               "one row per cell, slot or metre with every member (one FILE only)");
  return [options](std::ostream& out, std::ostream& err) { return dump(*options, out, err); };
}

}  // namespace scenario::tool
