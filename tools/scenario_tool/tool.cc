#include "scenario_tool/tool.h"

#include <iostream>

namespace scenario::tool {

int run(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << "usage: scenario_tool <command> [options]\n";
    return args.empty() ? 2 : 0;
  }
  std::cerr << "scenario_tool: unknown command '" << args[0] << "'\n";
  return 2;
}

}  // namespace scenario::tool
