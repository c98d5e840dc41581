#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace scenario::tool {

/// The subcommands. Each takes its own arguments (without the subcommand's name), writes its
/// report to `out` and its errors to `err`, and returns the exit status. They throw UsageError
/// for a command line that does not fit and ToolError for a failure the author must hear of.
int compile_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int dump_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int plot_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const k_compile_help;
extern const char* const k_dump_help;
extern const char* const k_plot_help;

}  // namespace scenario::tool
