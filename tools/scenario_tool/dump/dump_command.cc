/*
 * Adds the dump command, which loads one or more binary scenario files and prints them as text, as
 * one JSON document or, for a single file, as CSV. All files are loaded by one load_binary_files
 * call before any output, and each result is either a LoadedFile or a ToolError. Each failure is
 * reported on standard error and added to the JSON "errors" array, while the good files are still
 * printed. The exit status is 1 when any file failed and 0 otherwise.
 */
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "readback/display_text.h"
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
  // Paths in command-line order; loaded[i] belongs to files[i], which the error entries rely on.
  std::vector<std::string> files;
  // Combining --json and --csv is refused in dump, not by CLI11.
  bool json = false;
  bool csv = false;
};

// Bad combinations are refused as a UsageError before any file is read: no file, both formats at
// once, or --csv with more than one file.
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
  // Every file is read and checked before anything is printed; the good ones are shown, the bad
  // ones named (on standard error, and in the JSON document's "errors").
  // Each file is read once, also when it is the table beside another.
  std::vector<LoadedFile> files;
  OrderedJson errors = OrderedJson::array();
  auto loaded = load_binary_files({args.files.begin(), args.files.end()});
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    // Each result is either a loaded file or a ToolError, so std::get on the else branch always
    // finds the error.
    if (auto* file = std::get_if<LoadedFile>(&loaded[i])) {
      files.push_back(std::move(*file));
    } else {
      const std::string message = std::get<ToolError>(loaded[i]).what();
      err << "scenario_tool dump: " << shown(message) << '\n';
      errors.push_back({{"file", utf8_text(args.files[i])}, {"message", utf8_text(message)}});
    }
  }
  // With --csv and a file that failed to load, nothing goes to standard output and the status is
  // 1.
  if (args.csv) {
    if (!files.empty()) {
      // A kind that differs from what the name suggests is reported on standard error, so that
      // standard output holds only the CSV table.
      if (files.front().kind_by_name != files.front().kind) {
        err << "scenario_tool dump: " << shown(files.front().path.string()) << ": read as "
            << read_as_text(files.front()) << '\n';
      }
      dump_csv(out, files.front());
    }
  } else if (args.json) {
    // Only loaded files go under "files"; every failure is under "errors", so the document is
    // printed even when every file failed.
    OrderedJson document = {{"files", OrderedJson::array()}, {"errors", errors}};
    for (const LoadedFile& file : files) {
      document["files"].push_back(dump_json(file));
    }
    // Names and texts are UTF-8 already; the replacing handler keeps the output valid JSON
    // whatever a decoder let through.
    out << document.dump(1, ' ', false, OrderedJson::error_handler_t::replace) << '\n';
  } else {
    // Files in the text output are separated by one blank line, with none before the first.
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (i > 0) {
        out << '\n';
      }
      dump_text(out, files[i]);
    }
  }
  return errors.empty() ? 0 : 1;
}

}  // namespace

// The options are shared with the returned action so it reads the values parsed after this
// function returns.
CommandAction define_dump(CLI::App& app) {
  auto options = std::make_shared<DumpOptions>();
  app.footer(
      "Examples:\n"
      "  scenario_tool dump FILE...\n"
      "  scenario_tool dump --json FILE... > files.json\n"
      "  scenario_tool dump --csv FILE > rows.csv\n"
      "Prints a scenario's binary files for a person: the profile file NAME_linea.dat, the\n"
      "scenario-table file NAME_CODE.sim and the grid file NAME_CODE.dat. Each file is\n"
      "recognised and checked by its content, whatever its name (and against the scenario-table\n"
      "file beside it, when there is one); the output says which kind it was read as. With\n"
      "several files the good ones are printed and the bad ones named; the exit status is then 1.\n"
      "--json lists every member of every cell and slot and every point of the plan ('pack'\n"
      "writes the files again from it) and names the bad files under \"errors\". --csv writes to\n"
      "standard output: every member as stored, with its decoded value and unit beside it.");
  app.add_option("FILE", options->files, "the binary files to print");
  app.add_flag("--json", options->json,
               "one JSON document: every member and point (lossless), and \"errors\"");
  app.add_flag("--csv", options->csv,
               "one row per cell, slot or metre of one FILE, with decoded values and units");
  return [options](std::ostream& out, std::ostream& err) { return dump(*options, out, err); };
}

}  // namespace scenario::tool
