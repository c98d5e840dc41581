#include "driver/build_driver.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/compile_step.h"
#include "model/error_codes.h"
#include "model/file_names.h"
#include "model/model_error.h"
#include "model/stamping.h"
#include "output/binary_files.h"
#include "platform/console.h"
#include "writers/writers.h"

namespace scenario {

namespace {

/// Every file the build writes: the five text files (the two sources are read back and deleted)
/// and the three binary files.
std::vector<std::filesystem::path> files_of_the_build(const Workspace& workspace) {
  std::vector<std::string> names = binary_file_names(k_scenario_name, k_train_code);
  for (const std::string& name :
       {line_source_name(k_scenario_name), train_source_name(k_scenario_name, k_train_code),
        notes_name(k_scenario_name, k_train_code),
        slowdown_order_name(k_scenario_name, k_train_code),
        train_card_name(k_scenario_name, k_train_code)}) {
    names.push_back(name);
  }
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : names) {
    paths.push_back(workspace.path_of(name));
  }
  return paths;
}

}  // namespace

int form_load(BuildState& state, const Workspace& workspace) {
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  show_status("Attendere");
  // A second build in the same folder would replace the sources this one reads back, or delete
  // them before this one reads them: the build holds all its files from the first to the last.
  std::unique_ptr<FileHold> held;
  try {
    held = workspace.files.hold(files_of_the_build(workspace));
  } catch (const FileError& error) {
    show_error("Cannot write " + error.path().string() + ": " + error.reason() +
               "; no file was written.");
    return 1;
  }
  try {
    dati_linea(state, workspace);
    dati_treno(state, workspace);
    dati_note(state, workspace);
    dati_rallentamenti(state, workspace);
    dati_scheda(state, workspace);
    const CompileResult result = memorizza_percorso(state, workspace, 1);
    if (result.stamp_error != 0) {
      show_error(errore_message(std::to_string(result.stamp_error)));
      return 1;
    }
    if (result.build_error != 0) {
      std::string message = "Build failed: error " + std::to_string(result.build_error) + ": " +
                            error_meaning(result.build_error);
      if (error_has_position(result.build_error)) {
        message += " at " + std::to_string(result.build_error_position) + " m";
      }
      show_error(message + "; no binary file was written.");
      return 1;
    }
    show_status("Done: six files in " + workspace.folder.string());
    return 0;
  } catch (const BinarySetError& error) {
    show_error("Cannot write " + error.path().string() + ": " + error.reason() + "; " +
               binary_set_outcome(error) + ".");
  } catch (const FileError& error) {
    show_error("Cannot write " + error.path().string() + ": " + error.reason());
  } catch (const std::exception& error) {
    show_error(std::string("Build failed: ") + error.what());
  }
  return 1;
}

}  // namespace scenario
