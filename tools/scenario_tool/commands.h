#pragma once

#include <functional>
#include <ostream>

namespace CLI {
class App;
}

namespace scenario::tool {

/// Runs a command once its command line is parsed: writes its report to `out` and its errors to
/// `err`, returns the exit status. Throws UsageError for a command line that does not fit and
/// ToolError for a failure the author must hear of.
using CommandAction = std::function<int(std::ostream& out, std::ostream& err)>;

/// One command of the tool. `define` gives the command's own CLI::App its description, options
/// and arguments (bound to values the returned action reads) and returns that action.
struct Command {
  const char* name;
  const char* summary;  // one line in `scenario_tool --help`
  CommandAction (*define)(CLI::App& app);
};

CommandAction define_check(CLI::App& app);
CommandAction define_compile(CLI::App& app);
CommandAction define_decompile(CLI::App& app);
CommandAction define_diff(CLI::App& app);
CommandAction define_documents(CLI::App& app);
CommandAction define_dump(CLI::App& app);
CommandAction define_explain(CLI::App& app);
CommandAction define_plot(CLI::App& app);
CommandAction define_times(CLI::App& app);
CommandAction define_view(CLI::App& app);
CommandAction define_pack(CLI::App& app);
CommandAction define_test(CLI::App& app);
CommandAction define_lsp(CLI::App& app);
CommandAction define_watch(CLI::App& app);

/// Every command, in the order `scenario_tool --help` lists them. A new command is a folder of
/// its own with its `define_...` function, declared above and listed here.
inline constexpr Command k_commands[] = {
    {"check", "compile a line source and a train source and report every finding; write nothing",
     define_check},
    {"compile", "compile a line source and a train source into the binary files", define_compile},
    {"decompile",
     "read a built scenario back as its two sources, and prove them by compiling them again",
     define_decompile},
    {"diff", "what changed between two built scenarios (or their sources), in the sources' terms",
     define_diff},
    {"documents",
     "write the driver's train card, slowdown order and notes for a line and a train source",
     define_documents},
    {"dump", "print a binary file (profile, scenario table or grid) for a person, as JSON or CSV",
     define_dump},
    {"explain", "print what a finding's code means and its paragraph of the reference",
     define_explain},
    {"lsp", "a language server for editors: findings as you type, hover, completion, outline",
     define_lsp},
    {"pack", "write the binary files again from what 'dump --json' printed", define_pack},
    {"plot", "draw a built scenario as SVG: the plan of the line and a chart along it",
     define_plot},
    {"test",
     "compile every scenario under a folder on all cores and compare each with its baseline",
     define_test},
    {"times",
     "hold each section between two timed stations against the least time at the speed limits "
     "and a train model's estimate",
     define_times},
    {"view", "write a built scenario as one HTML page to explore in a browser", define_view},
    {"watch", "compile again on every save and keep the page of the scenario up to date",
     define_watch},
};

}  // namespace scenario::tool
