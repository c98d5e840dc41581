#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace scenario::tool {

/// Runs `scenario_tool` with its arguments (without the program name); returns the exit status:
/// 0 for success, 1 for a failed build or a file that cannot be read, 2 for a wrong command line.
int run(const std::vector<std::string>& args);

/// The same, with its report and its errors written to the given streams.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace scenario::tool
