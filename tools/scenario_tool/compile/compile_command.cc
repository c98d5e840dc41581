#include <CLI/CLI.hpp>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "driver/compile_step.h"
#include "model/error_codes.h"
#include "model/file_names.h"
#include "model/model_error.h"
#include "model/stamping.h"
#include "output/binary_files.h"
#include "platform/console.h"
#include "platform/posix_file_system.h"
#include "platform/same_file.h"
#include "platform/windows_1252.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_output.h"
#include "scenario_tool/compile/compile_report.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/compile/scratch_folder.h"
#include "scenario_tool/compile/source_encoding.h"
#include "scenario_tool/compile/sources_in_memory.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

std::string set_failure_message(const BinarySetError& error) {
  return "cannot write " + error.path().string() + ": " + error.reason() + "; " +
         binary_set_outcome(error);
}

/// What the compile command's line gives.
struct CompileOptions {
  std::string line;
  std::string train;
  std::string out;
  std::string scenario;    // empty: taken from the line source's file name
  std::string train_code;  // empty: taken from the train source's file name
  bool no_profile = false;
  bool keep_going = false;
  bool json = false;
  bool werror = false;
  std::string colour = "auto";
  std::string encoding = "auto";
};

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// The scenario name and train code: given, or taken from the source files' names.
std::pair<std::string, std::string> identity(const CompileOptions& options) {
  const fs::path line = options.line;
  const fs::path train = options.train;
  std::string name;
  if (!options.scenario.empty()) {
    name = options.scenario;
  } else {
    const std::string file = line.filename().string();
    if (!ends_with(file, "_linea.txt") || file.size() == 10) {
      throw UsageError("cannot take the scenario name from '" + file +
                       "' (expected NAME_linea.txt); give --scenario NAME");
    }
    name = file.substr(0, file.size() - 10);
  }
  std::string code;
  if (!options.train_code.empty()) {
    code = options.train_code;
  } else {
    const std::string file = train.filename().string();
    const std::string prefix = name + "_";
    if (file.rfind(prefix, 0) != 0 || !ends_with(file, "-.txt") ||
        file.size() <= prefix.size() + 5) {
      throw UsageError("cannot take the train code from '" + file + "' (expected " + prefix +
                       "CODE-.txt); give --train-code CODE");
    }
    code = file.substr(prefix.size(), file.size() - prefix.size() - 5);
  }
  for (const std::string* text : {&name, &code}) {
    if (text->empty() || text->find('/') != std::string::npos ||
        text->find('\0') != std::string::npos) {
      throw UsageError(
          "the scenario name and train code go into file names: they must not be "
          "empty or hold '/'");
    }
  }
  // The table stores both in Windows-1252 and computes the integrity codes from those bytes: a
  // character the code page lacks could only become '?', which would tell names apart no more.
  struct Name {
    const std::string& text;
    const char* what;
    const char* option;
  };
  for (const Name& given : {Name{name, "the scenario name", "--scenario"},
                            Name{code, "the train code", "--train-code"}}) {
    if (const auto missing = first_character_without_windows_1252_code(given.text)) {
      std::ostringstream code_point;
      code_point << "U+" << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
                 << static_cast<std::uint32_t>(*missing);
      throw UsageError(std::string(given.what) + " holds the character " + code_point.str() +
                       ", which Windows-1252 (the code page of the scenario table) lacks; give " +
                       given.option + " with characters it has");
    }
  }
  // The longest name the build writes is NAME_CODE-.txt; file systems take at most 255 bytes.
  constexpr std::size_t k_longest_file_name = 255;
  const std::size_t longest = name.size() + code.size() + 6;
  if (longest > k_longest_file_name) {
    throw UsageError("the scenario name (" + std::to_string(name.size()) +
                     " characters) and train code (" + std::to_string(code.size()) +
                     ") make the file name NAME_CODE-.txt " + std::to_string(longest) +
                     " characters long, beyond the 255 a file name may have; give a shorter "
                     "--scenario or --train-code");
  }
  return {name, code};
}

/// One file the build writes or reads, and what it is to the author.
struct NamedFile {
  fs::path path;
  std::string role;
};

/// Refuses a build whose binary files would overwrite each other or one of the sources (the
/// train code "linea" makes the grid file's name the profile file's), before anything is written.
/// The profile file's name counts even with --no-profile: an earlier profile must stay.
void refuse_overlaps(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& sources) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (same_file(outputs[i].path, outputs[j].path)) {
        throw ToolError(outputs[j].path.string() + ": the " + outputs[j].role + " and the " +
                        outputs[i].role +
                        " would be the same file; nothing was written (choose another scenario "
                        "name or train code)");
      }
    }
    for (const NamedFile& source : sources) {
      if (same_file(outputs[i].path, source.path)) {
        throw ToolError(outputs[i].path.string() + ": the " + outputs[i].role +
                        " would be written over the " + source.role + " " + source.path.string() +
                        "; nothing was written (choose another --out)");
      }
    }
  }
}

SourceEncoding encoding_named(const std::string& name) {
  if (name == "utf-8") {
    return SourceEncoding::utf8;
  }
  return name == "windows-1252" ? SourceEncoding::windows_1252 : SourceEncoding::automatic;
}

/// The author's source, ready for the compile step, and as diagnostics show it.
PreparedSource prepare(const std::string& file, SourceEncoding encoding, SourceKind kind,
                       ShownSource& shown) {
  std::string bytes;
  try {
    bytes = read_whole_file(file, source_read_limit());
  } catch (const ToolError& error) {
    const char* which =
        kind == SourceKind::line_source ? "the line source (--line)" : "the train source (--train)";
    throw ToolError(std::string(which) + " cannot be read: " + error.what());
  }
  PreparedSource prepared =
      prepare_source(bytes, encoding, kind, fs::path(file).filename().string());
  std::string_view text = prepared.from_utf8 ? std::string_view(bytes) : prepared.text;
  if (prepared.from_utf8 && text.rfind("\xEF\xBB\xBF", 0) == 0) {
    text.remove_prefix(3);  // the byte-order mark is no character of the first line
  }
  shown = shown_source(file, text, prepared.from_utf8);
  return prepared;
}

/// Copies the built files into the author's folder as one set: all of them replaced, or none.
void publish(const fs::path& built, const fs::path& out_dir, const std::vector<std::string>& names,
             bool with_profile) {
  if (names.empty()) {
    return;
  }
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (!fs::is_directory(out_dir)) {
    throw ToolError(out_dir.string() + ": cannot create the output folder: " + ec.message());
  }
  FileSystem& files = real_file_system();
  std::vector<std::string> contents;
  std::vector<FileToReplace> set;
  try {
    for (const std::string& name : names) {
      contents.push_back(files.read_file(built / name));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      set.push_back(
          {out_dir / names[i], [&contents, i](ByteOutput& out) { out.write(contents[i]); }});
    }
    files.replace_files_with(set);
  } catch (const SetNotRestoredError& error) {
    throw ToolError(set_failure_message(BinarySetError(error, false, with_profile)));
  } catch (const FileError& error) {
    throw ToolError(set_failure_message(BinarySetError(error, true, with_profile)));
  }
}

bool colour_wanted(const std::string& choice, const std::ostream& err) {
  if (choice == "auto") {
    // Only the tool's own standard error can be a terminal; a stream handed in never is.
    return &err == &std::cerr && standard_error_is_terminal();
  }
  return choice == "always";
}

int compile(const CompileOptions& options, std::ostream& out, std::ostream& err) {
  const SourceEncoding encoding = encoding_named(options.encoding);
  CompileReport report;
  report.out_dir = options.out;
  // The files are looked for before their names are compared: a missing file is named as such.
  const PreparedSource line =
      prepare(options.line, encoding, SourceKind::line_source, report.shown.line);
  const PreparedSource train =
      prepare(options.train, encoding, SourceKind::train_source, report.shown.train);
  std::tie(report.name, report.code) = identity(options);
  const fs::path out_dir = options.out;
  refuse_overlaps({{out_dir / profile_file_name(report.name), "profile file"},
                   {out_dir / table_file_name(report.name, report.code), "scenario-table file"},
                   {out_dir / grid_file_name(report.name, report.code), "grid file"}},
                  {{options.line, "line source"}, {options.train, "train source"}});
  report.sources = AuthorSources{options.line, options.train, line.text, train.text};
  for (const PreparedSource* source : {&line, &train}) {
    report.diagnostics.insert(report.diagnostics.end(), source->diagnostics.begin(),
                              source->diagnostics.end());
  }
  report.colour = colour_wanted(options.colour, err);

  if (count_of(report.diagnostics, Severity::error) == 0) {
    // The compile step deletes the sources it reads: it reads the checked contents from memory,
    // so the author's files are never copied, changed or deleted. It writes into a private
    // folder, and only what may be published reaches the author's folder.
    SourcesInMemory sources;
    const fs::path source_folder = "author's sources";
    sources.add(source_folder / line_source_name(report.name), line.text);
    sources.add(source_folder / train_source_name(report.name, report.code), train.text);
    ScratchFolder scratch;
    const fs::path built = scratch.path() / "built";
    fs::create_directory(built);
    FileSystem& files = real_file_system();

    report.state.scenario_name = report.name;
    report.state.train_code = report.code;
    try {
      report.result =
          memorizza_percorso(report.state, Workspace{sources, source_folder},
                             Workspace{files, built}, options.no_profile ? 0 : 1,
                             options.keep_going ? OnBuildError::write_anyway : OnBuildError::stop);
    } catch (const FileError& error) {
      throw ToolError("cannot write " + error.path().string() + ": " + error.reason() +
                      "; nothing was replaced in " + options.out);
    } catch (const ModelError& error) {
      throw ToolError(std::string("the build failed: ") + error.what());
    }
    report.compiled = true;
    add_build_diagnostics(report);

    const std::size_t warnings = count_of(report.diagnostics, Severity::warning);
    const std::size_t errors = count_of(report.diagnostics, Severity::error);
    report.werror_failed = options.werror && warnings > 0;
    const bool may_publish = !report.werror_failed && (errors == 0 || options.keep_going);
    if (!may_publish) {
      report.result.written.clear();
    }
    publish(built, options.out, report.result.written, !options.no_profile);
  }
  if (options.json) {
    out << compile_json(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  } else {
    print_compile_report(report, out, err);
  }
  return report.succeeded() ? 0 : 1;
}

}  // namespace

CommandAction define_compile(CLI::App& app) {
  auto options = std::make_shared<CompileOptions>();
  app.footer(
      "Compiles a line source and a train source into the scenario's binary files in DIR.\n"
      "Your source files are only read, never changed or deleted.");
  app.add_option("--line", options->line, "the line source NAME_linea.txt")
      ->type_name("FILE")
      ->required();
  app.add_option("--train", options->train, "the train source NAME_CODE-.txt")
      ->type_name("FILE")
      ->required();
  app.add_option("--out", options->out, "the folder the binary files are written to")
      ->type_name("DIR")
      ->required();
  app.add_option("--scenario", options->scenario,
                 "the scenario name (taken from NAME_linea.txt when left out)")
      ->type_name("NAME");
  app.add_option("--train-code", options->train_code,
                 "the train code (taken from NAME_CODE-.txt when left out)")
      ->type_name("CODE");
  app.add_flag("--no-profile", options->no_profile,
               "do not build the plan of the line (no NAME_linea.dat)");
  app.add_flag("--keep-going", options->keep_going,
               "write the binary files even when the build ends with an error code");
  app.add_flag("--json", options->json,
               "print the result and every diagnostic as one JSON object on standard output");
  app.add_flag("--werror", options->werror,
               "treat warnings as errors: any warning fails the build and nothing is written");
  app.add_option("--color,--colour", options->colour,
                 "colour the diagnostics (auto: on a terminal)")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->type_name("WHEN");
  app.add_option("--encoding", options->encoding,
                 "how the sources are read (auto: UTF-8 when they are valid UTF-8 with letters "
                 "beyond ASCII, converted; else Windows-1252 as they are)")
      ->check(CLI::IsMember({"auto", "utf-8", "windows-1252"}))
      ->type_name("NAME");
  return [options](std::ostream& out, std::ostream& err) { return compile(*options, out, err); };
}

}  // namespace scenario::tool
