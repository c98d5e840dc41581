/*
 * Runs the tool on every argument but the program's name and returns its status.
 */
#include <string>
#include <vector>

#include "platform/process_signals.h"
#include "scenario_tool/tool.h"

int main(int argc, char** argv) {
  scenario::report_file_size_limit_as_write_error();
  return scenario::tool::run(std::vector<std::string>(argv + 1, argv + argc));
}
