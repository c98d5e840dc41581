#include "driver/build_driver.h"

#include <string>

#include "driver/compile_step.h"
#include "model/error_codes.h"
#include "model/model_error.h"
#include "model/stamping.h"
#include "output/binary_files.h"
#include "platform/console.h"
#include "writers/writers.h"

namespace scenario {

int form_load(BuildState& state, const Workspace& workspace) {
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  show_status("Attendere");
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
