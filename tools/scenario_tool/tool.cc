#include "scenario_tool/tool.h"

#include <iostream>

#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"

namespace scenario::tool {
namespace {

constexpr const char* k_help =
    "usage: scenario_tool <command> [options]\n"
    "Tools for scenario authors.\n"
    "  compile  compile a line source and a train source into the binary files\n"
    "  dump     print a binary file (profile, scenario table or grid) for a person,\n"
    "           as JSON or as CSV\n"
    "  plot     draw a built scenario as SVG: the plan of the line and a chart along it\n"
    "Run 'scenario_tool <command> --help' for a command's options.\n";

}  // namespace

int run(const std::vector<std::string>& args) {
  return run(args, std::cout, std::cerr);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << k_help;
    return 2;
  }
  const std::string& command = args.front();
  if (command == "--help" || command == "-h" || command == "help") {
    out << k_help;
    return 0;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "compile") {
      return compile_command(rest, out, err);
    }
    if (command == "dump") {
      return dump_command(rest, out, err);
    }
    if (command == "plot") {
      return plot_command(rest, out, err);
    }
    err << "scenario_tool: unknown command '" << command << "'\n" << k_help;
    return 2;
  } catch (const UsageError& error) {
    err << "scenario_tool " << command << ": " << error.what() << "\n(see 'scenario_tool "
        << command << " --help')\n";
    return 2;
  } catch (const std::exception& error) {
    err << "scenario_tool " << command << ": " << error.what() << '\n';
    return 1;
  }
}

}  // namespace scenario::tool
