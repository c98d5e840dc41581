#include <CLI/CLI.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "compile/scenario_identity.h"
#include "model/finding_registry.h"
#include "platform/posix_file_system.h"
#include "platform/same_file.h"
#include "readback/display_text.h"
#include "readback/file_kind.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/decompile/built_differences.h"
#include "scenario_tool/decompile/decompile.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

// Filled by CLI11 during parsing; read only when the command action runs.
struct DecompileOptions {
  std::vector<std::string> files;
  std::string out;
  bool json = false;
};

/// The files given, read once each and told apart by their content.
struct ReadFiles {
  std::optional<std::string> table, grid, profile;
};

// Each kind may appear once, table and grid are required and profile is optional: two table files
// give a UsageError, and grid plus profile alone gives the missing-files UsageError.
ReadFiles read_files(const std::vector<std::string>& paths) {
  ReadFiles files;
  for (const std::string& path : paths) {
    std::string bytes = read_whole_file(path, binary_read_limit());
    std::optional<BinaryKind> kind = kind_from_name(path);
    if (kind) {
      // The name is trusted only when the content decodes as what it says.
      if (guess_kind(bytes) != kind) {
        kind = guess_kind(bytes);
      }
    } else {
      kind = guess_kind(bytes);
    }
    if (!kind) {
      throw ToolError(path + ": not a scenario's binary file by its content");
    }
    // Any kind other than table or grid lands in the profile slot.
    std::optional<std::string>& slot = *kind == BinaryKind::table  ? files.table
                                       : *kind == BinaryKind::grid ? files.grid
                                                                   : files.profile;
    if (slot) {
      throw UsageError(path + ": a second " + binary_kind_name(*kind) +
                       "; give the files of one scenario");
    }
    slot = std::move(bytes);
  }
  if (!files.table || !files.grid) {
    throw UsageError(
        "give the scenario-table file and the grid file (and the profile file when there is one)");
  }
  return files;
}

std::string code_text(Finding finding) {
  return std::string(code_of(finding));
}

const char* kind_word(BinaryKind kind) {
  return binary_kind_name(kind);
}

// Joins kind names with commas and "and" before the last: three kinds give "A, B and C", one gives
// just its name, and none gives "".
std::string files_text(const std::vector<BinaryKind>& kinds) {
  std::string text;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    text += (i == 0                  ? ""
             : i + 1 == kinds.size() ? " and "
                                     : ", ") +
            std::string(kind_word(kinds[i]));
  }
  return text;
}

// Diagnostics come in a fixed order: the encoding warning, one error per listed difference, then
// one note per train item that carries a note. Rebuild errors go in their own array instead.
nlohmann::json report_json(const Decompiled& d, const std::vector<std::string>& written,
                           const std::string& out) {
  nlohmann::json diagnostics = nlohmann::json::array();
  if (d.needs_windows_1252) {
    diagnostics.push_back({{"severity", "warning"},
                           {"code", code_text(Finding::decompile_encoding)},
                           {"message",
                            "the sources' texts are Windows-1252 bytes that also read as UTF-8: "
                            "compile them with --encoding=windows-1252"}});
  }
  for (const Difference& diff : d.differences) {
    diagnostics.push_back({{"severity", "error"},
                           {"code", code_text(Finding::decompile_differs)},
                           {"file", kind_word(diff.place.file)},
                           {"first", diff.place.first},
                           {"last", diff.place.last},
                           {"place", place_text(diff.place)},
                           {"differs", diff.what},
                           {"message", diff.reason}});
  }
  for (const TrainItem& item : d.sources.train_order) {
    if (!item.note.empty()) {
      diagnostics.push_back({{"severity", "note"},
                             {"code", code_text(Finding::decompile_order)},
                             {"message", item.note}});
    }
  }
  nlohmann::json rebuild_errors = nlohmann::json::array();
  for (const Diagnostic& e : d.rebuild_errors) {
    rebuild_errors.push_back(
        {{"code", std::string(e.code())}, {"line", e.place.line}, {"message", e.message}});
  }
  nlohmann::json differing = nlohmann::json::array();
  for (BinaryKind kind : d.differing_files) {
    differing.push_back(kind_word(kind));
  }
  return {{"out", utf8_text(out)},
          {"scenario", utf8_text(d.sources.scenario_name)},
          {"train_code", utf8_text(d.sources.train_code)},
          {"written", written},
          {"rebuilt", d.rebuilt},
          {"differing_files", differing},
          {"differing_places", d.differing_places},
          {"compiles", d.rebuilds},
          {"speed_markers_left_out", d.markers_left_out},
          {"encoding", d.needs_windows_1252 ? "windows-1252" : "auto"},
          {"rebuild_errors", rebuild_errors},
          {"diagnostics", diagnostics}};
}

// Expects written to hold the line and train paths in that order. The summary lines go to out, and
// warnings, notes and errors go to err.
void print_report(const Decompiled& d, const std::vector<std::string>& written, std::ostream& out,
                  std::ostream& err) {
  out << "wrote " << shown(written[0]) << " and " << shown(written[1]) << '\n';
  if (d.needs_windows_1252) {
    err << "decompile: warning: the sources' texts are Windows-1252 bytes that also read as "
           "UTF-8: compile them with --encoding=windows-1252 ["
        << code_text(Finding::decompile_encoding) << "]\n";
  }
  for (const TrainItem& item : d.sources.train_order) {
    if (!item.note.empty()) {
      err << "decompile: note: " << item.note << " [" << code_text(Finding::decompile_order)
          << "]\n";
    }
  }
  // Empty when no markers were dropped; 3 dropped gives "; 3 speed markers left out, ...".
  const std::string left_out =
      d.markers_left_out == 0
          ? ""
          : "; " + std::to_string(d.markers_left_out) +
                " speed markers left out, which the automatic pass places again";
  // When the rebuild matches, differences and rebuild errors are not printed at all.
  if (d.rebuilt) {
    out << "compiled again in memory, they rebuild every file byte for byte (" << d.rebuilds
        << (d.rebuilds == 1 ? " compile" : " compiles") << left_out << ")\n";
    return;
  }
  for (const Difference& diff : d.differences) {
    err << "decompile: error: " << place_text(diff.place) << ": " << shown(diff.what) << ": "
        << shown(diff.reason) << " [" << code_text(Finding::decompile_differs) << "]\n";
  }
  // Only some places may be listed: 12 differing places with 10 listed prints "and 2 more places".
  if (d.differing_places > d.differences.size()) {
    err << "decompile: and " << d.differing_places - d.differences.size() << " more places\n";
  }
  for (const Diagnostic& e : d.rebuild_errors) {
    err << "decompile: the sources compile with an error at line " << e.place.line << ": "
        << shown(e.message) << " [" << e.code() << "]\n";
  }
  out << "compiled again in memory, they do not rebuild the " << files_text(d.differing_files)
      << ": " << d.differing_places << " places differ; the sources say so in notes at their top\n";
}

int decompile_command(const DecompileOptions& options, std::ostream& out, std::ostream& err) {
  ReadFiles files = read_files(options.files);
  BuiltFiles built;
  try {
    // The profile is moved as an optional and may be empty; a DecodeError becomes a ToolError.
    built = built_files(std::move(*files.table), std::move(*files.grid), std::move(files.profile));
  } catch (const DecodeError& error) {
    throw ToolError(std::string("the files do not make one built scenario: ") + error.what());
  }
  const Decompiled d = decompile(built);
  try {
    // The source file names are derived from these two values, so they must be usable as names
    // before any path is built.
    check_identity({d.sources.scenario_name, d.sources.train_code});
  } catch (const IdentityError& error) {
    throw ToolError(std::string("the scenario's name and train code (slots 85 and 86) cannot name "
                                "its sources: ") +
                    error.what());
  }
  const fs::path folder = options.out;
  const fs::path line = folder / line_source_file(d.sources);
  const fs::path train = folder / train_source_file(d.sources);
  // Every input is compared against both outputs, so a source never overwrites a file still needed
  // as input.
  for (const std::string& input : options.files) {
    for (const fs::path& output : {line, train}) {
      if (same_file(output, input)) {
        throw ToolError(output.string() + " would be written over " + input +
                        ", one of the files read; nothing was written (choose another --out)");
      }
    }
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Failure is judged by whether a directory exists afterwards, so a folder that already exists
  // passes.
  if (!fs::is_directory(folder, ec)) {
    throw ToolError(folder.string() + ": cannot create the output folder: " + ec.message());
  }
  // The writer lambdas capture these strings by reference, so they must outlive the
  // replace_files_with call.
  const std::string line_bytes = d.texts.line;
  const std::string train_bytes = d.texts.train;
  try {
    // Both files go through one call, and its FileError is reported as neither source having been
    // written.
    real_file_system().replace_files_with({{line, [&](ByteOutput& o) { o.write(line_bytes); }},
                                           {train, [&](ByteOutput& o) { o.write(train_bytes); }}});
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason() +
                    "; neither source was written");
  }
  const std::vector<std::string> written = {line.string(), train.string()};
  if (options.json) {
    // The replace handler turns invalid UTF-8 into replacement characters instead of letting dump
    // throw.
    out << report_json(d, written, options.out)
               .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  } else {
    print_report(d, written, out, err);
  }
  // The sources are written even when the rebuild differs; only the exit status tells the two
  // outcomes apart.
  return d.rebuilt ? 0 : 1;
}

}  // namespace

CommandAction define_decompile(CLI::App& app) {
  // The options and the returned action share ownership, so the options outlive this function
  // until the action runs.
  auto options = std::make_shared<DecompileOptions>();
  app.footer(
      "Example:\n"
      "  scenario_tool decompile built/*.sim built/*.dat --out sources\n"
      "Reads a built scenario (its three files, or the scenario-table and grid files of a build\n"
      "without profile; each told by its content) and writes its two sources, NAME_linea.txt and\n"
      "NAME_CODE-.txt, laid out as the program's own writers lay them out. It then compiles them\n"
      "in memory and compares the files byte for byte: exit status 0 when they rebuild every\n"
      "file, 1 when a place differs, which is named with what the sources cannot express there\n"
      "(the sources are written all the same, with notes at their top).");
  // Accepts two files (a build without profile) or three; the exact roles are settled later by
  // content.
  app.add_option("FILES", options->files, "the built scenario's files")->required()->expected(2, 3);
  app.add_option("--out", options->out, "the folder the two sources are written to")
      ->type_name("DIR")
      ->required();
  app.add_flag("--json", options->json, "print the result and the findings as one JSON object");
  return [options](std::ostream& out, std::ostream& err) {
    return decompile_command(*options, out, err);
  };
}

}  // namespace scenario::tool
