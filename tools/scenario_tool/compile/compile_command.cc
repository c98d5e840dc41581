#include <CLI/CLI.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include <unistd.h>

#include "driver/compile_step.h"
#include "model/error_codes.h"
#include "model/file_names.h"
#include "model/model_error.h"
#include "model/stamping.h"
#include "platform/posix_file_system.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_report.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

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
  return {name, code};
}

/// A private folder for the compile step's copies of the sources, removed with its content.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
      path_ = base / ("scenario_tool-" + std::to_string(::getpid()) + "-" +
                      std::to_string(random() % 1000000));
      std::error_code ec;
      if (fs::create_directory(path_, ec)) {
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
        return;
      }
      if (attempt > 100) {
        throw ToolError("cannot create a scratch folder in " + base.string() + ": " + ec.message());
      }
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    out += (out.empty() ? "" : ", ") + n;
  }
  return out;
}

int compile(const CompileOptions& options, std::ostream& out, std::ostream& err) {
  const fs::path line_file = options.line;
  const fs::path train_file = options.train;
  const fs::path out_dir = options.out;
  const auto [name, code] = identity(options);

  AuthorSources sources{line_file.string(), train_file.string(), read_whole_file(line_file),
                        read_whole_file(train_file)};
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (!fs::is_directory(out_dir)) {
    throw ToolError(out_dir.string() + ": cannot create the output folder: " + ec.message());
  }

  // The compile step deletes the sources it reads: it gets copies in a private folder.
  ScratchFolder scratch;
  FileSystem& files = real_file_system();
  files.replace_file(scratch.path() / line_source_name(name), sources.line_text);
  files.replace_file(scratch.path() / train_source_name(name, code), sources.train_text);

  BuildState state;
  state.scenario_name = name;
  state.train_code = code;
  const bool keep_going = options.keep_going;
  CompileResult result;
  try {
    result = memorizza_percorso(state, Workspace{files, scratch.path()}, Workspace{files, out_dir},
                                options.no_profile ? 0 : 1,
                                keep_going ? OnBuildError::write_anyway : OnBuildError::stop);
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason());
  } catch (const ModelError& error) {
    throw ToolError(std::string("the build failed: ") + error.what());
  }

  const bool ok = result.build_error == 0 && result.stamp_error == 0 && !result.grid_missing;
  std::string message;
  if (result.build_error != 0) {
    message = build_error_message(state, sources);
  }
  std::string stamp_message;
  if (result.stamp_error != 0) {
    stamp_message = errore_message(std::to_string(result.stamp_error));
  }

  if (options.json) {
    const ErrorPlace place = error_place(state, sources);
    nlohmann::json report = {{"build_error", result.build_error},
                             {"position", result.build_error_position},
                             {"stamp_error", result.stamp_error},
                             {"written", result.written},
                             {"grid_missing", result.grid_missing},
                             {"out", out_dir.string()},
                             {"scenario", name},
                             {"train_code", code}};
    if (result.build_error != 0) {
      report["meaning"] = error_meaning(result.build_error);
      report["has_position"] = error_has_position(result.build_error);
      report["source"] = place.file;
      report["line"] = place.line;
      report["message"] = message;
    }
    if (result.stamp_error != 0) {
      report["stamp_message"] = stamp_message;
    }
    out << report.dump(2) << '\n';
    return ok ? 0 : 1;
  }

  if (!message.empty()) {
    err << message << '\n';
  }
  if (result.stamp_error != 0) {
    const char* fields = result.stamp_error == 1250 ? "cell 1's value_a or slot 85's word_1"
                                                    : "cell 1's value_b or slot 85's num_4";
    err << stamp_message << '\n'
        << "stamping failed: " << fields
        << " already held a value before the stamp (usually an item in cell 1: a signal or "
           "board at 0 to 24 m, or a marker point at 26 to 74 m); no binary file written\n";
  } else if (result.grid_missing) {
    err << "no grid exists (the reader stopped before the line length): no binary file "
           "written\n";
  } else if (result.written.empty()) {
    err << "no binary file written (--keep-going writes them anyway)\n";
  } else {
    (ok ? out : err) << (ok ? "" : "written anyway: ") << joined(result.written) << " in "
                     << out_dir.string() << '\n';
  }
  return ok ? 0 : 1;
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
  app.add_flag("--json", options->json, "print the result as one JSON object");
  return [options](std::ostream& out, std::ostream& err) { return compile(*options, out, err); };
}

}  // namespace scenario::tool
