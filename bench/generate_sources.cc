// Writes the generated line and train source for a line of the given length into a folder,
// under the names the compile step reads: generate_sources LENGTH FOLDER NAME CODE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "scenario_generator.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: generate_sources LENGTH FOLDER NAME CODE\n");
    return 2;
  }
  const auto length = static_cast<std::int32_t>(std::strtol(argv[1], nullptr, 10));
  const std::filesystem::path folder = argv[2];
  const std::string name = argv[3];
  const std::string code = argv[4];
  const auto sources = scenario::bench::generate_sources(length);
  auto& files = scenario::real_file_system();
  files.replace_file(folder / scenario::line_source_name(name), sources.line);
  files.replace_file(folder / scenario::train_source_name(name, code), sources.train);
  return 0;
}
