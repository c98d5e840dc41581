#pragma once

#include <string>
#include <vector>

namespace scenario::tool {

/// Runs `scenario_tool` with its arguments (without the program name); returns the exit status.
int run(const std::vector<std::string>& args);

}  // namespace scenario::tool
