// Compiles the line and train source in a folder, as the program's compile step does (the
// sources are deleted, the three binary files written): compile_sources FOLDER NAME CODE
#include <cstdio>

#include "driver/compile_step.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: compile_sources FOLDER NAME CODE\n");
    return 2;
  }
  using namespace scenario;
  BuildState state;
  state.scenario_name = argv[2];
  state.train_code = argv[3];
  const CompileResult result =
      memorizza_percorso(state, Workspace{real_file_system(), argv[1]}, 1);
  if (result.build_error != 0 || result.stamp_error != 0 || result.written.size() != 3) {
    std::fprintf(stderr, "compile_sources: build ended with code %d (stamp %d)\n",
                 result.build_error, result.stamp_error);
    return 1;
  }
  return 0;
}
