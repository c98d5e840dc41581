// Writes the program's own line and train source into a folder (the references of the kill
// test, which otherwise only exist for a moment during a build): write_program_sources FOLDER
#include <cstdio>

#include "driver/build_driver.h"
#include "platform/posix_file_system.h"
#include "writers/writers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_program_sources FOLDER\n");
    return 2;
  }
  using namespace scenario;
  BuildState state;
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  const Workspace workspace{real_file_system(), argv[1]};
  dati_linea(state, workspace);
  dati_treno(state, workspace);
  return 0;
}
