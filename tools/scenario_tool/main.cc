#include <string>
#include <vector>

#include "scenario_tool/tool.h"

int main(int argc, char** argv) {
  return scenario::tool::run(std::vector<std::string>(argv + 1, argv + argc));
}
