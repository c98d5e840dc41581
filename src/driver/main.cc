/*
 * Entry point: prepares the console, then runs the build in the program's folder; an exception
 * that escapes is shown and gives exit status 1.
 */
#include "driver/build_driver.h"
#include "platform/console.h"
#include "platform/posix_file_system.h"
#include "platform/process_signals.h"
#include "platform/program_folder.h"

int main() {
  using namespace scenario;
  prepare_console();
  report_file_size_limit_as_write_error();
  try {
    BuildState state;
    const Workspace workspace{real_file_system(), program_folder()};
    return form_load(state, workspace);
  } catch (const std::exception& error) {
    show_error(error.what());
    return 1;
  }
}
