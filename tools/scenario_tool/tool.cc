/*
 * Runs the tool's command line and turns every outcome into an exit status: 0 for success, 1 for a
 * failure raised by a command, 2 for a wrong command line. It builds a CLI11 app with one
 * subcommand per entry of `k_commands` plus `help`. An unknown first word is rejected before
 * parsing. Otherwise it parses, answers `help`, `--help` and `--version`, rejects leftover
 * arguments and then calls the chosen command's action. Every error goes to the error stream as
 * text. When `--json` appears, it is also written to the output stream as one JSON object.
 */
#include "scenario_tool/tool.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

#include "readback/display_text.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"

namespace scenario::tool {
namespace {

// Appended to the main help and to every command's help.
constexpr const char* k_exit_status =
    "Exit status: 0 success (warnings allowed); 1 the build recorded an error code, a guard\n"
    "failed, a file could not be read or written, or --werror met a warning; 2 a wrong command\n"
    "line.";

/// The tool's command line: every command of k_commands with its action, and `help COMMAND`.
struct CommandLine {
  CLI::App app{
      "Tools for scenario authors: compile sources of your own, look at what they "
      "build.",
      "scenario_tool"};
  // Each subcommand with the action its `define` returned, in `k_commands` order; `find` and the
  // dispatch loop in `run` search this list.
  std::vector<std::pair<CLI::App*, CommandAction>> commands;
  CLI::App* help = nullptr;
  // Bound to the positional argument of `help`; it stays empty when `help` is given alone.
  std::string help_topic;

  CommandLine() {
    app.set_version_flag("--version", std::string("scenario_tool ") + SCENARIO_VERSION,
                         "print the version and exit");
    app.set_help_flag("-h,--help", "print this help and exit");
    app.footer(std::string("Run 'scenario_tool help COMMAND' or 'scenario_tool COMMAND --help' "
                           "for a command's options.\n") +
               k_exit_status);
    // At most one command per run. Zero is allowed so that `--help` or `--version` alone can
    // parse; `run` reports a missing command itself.
    app.require_subcommand(0, 1);
    for (const Command& command : k_commands) {
      CLI::App* sub = app.add_subcommand(command.name, command.summary);
      // What a command does not know is reported in the tool's own words (see `leftover`).
      sub->allow_extras();
      // The footer is read only after `define` has run, because `define` may set its own footer.
      // Appending earlier would let that call overwrite the exit-status text.
      commands.emplace_back(sub, command.define(*sub));
      // The command's footer tells what it does at length; the exit status closes every help.
      sub->footer(sub->get_footer() + "\n\n" + k_exit_status);
    }
    help = app.add_subcommand("help", "print the options of a command: scenario_tool help compile");
    help->add_option("COMMAND", help_topic, "the command");
  }

  // Searches only the commands of `k_commands`, never `help`, which is why `run` tests for "help"
  // separately.
  CLI::App* find(const std::string& name) const {
    for (const auto& [sub, action] : commands) {
      if (sub->get_name() == name) {
        return sub;
      }
    }
    return nullptr;
  }
};

/// An argument the command has no place for, as a usage error.
void refuse_leftover(const CLI::App& sub) {
  // The arguments that `allow_extras` let through; only the first one is reported.
  const std::vector<std::string> left = sub.remaining();
  if (left.empty()) {
    return;
  }
  const std::string& first = left.front();
  // A lone "-" counts as an argument. An option keeps only its name, so "--foo=1" is reported as
  // "unknown option --foo".
  if (first.size() > 1 && first[0] == '-') {
    throw UsageError("unknown option " + first.substr(0, first.find('=')));
  }
  throw UsageError("unexpected argument '" + first + "'");
}

/// True when the command line asks for JSON: then every outcome, a wrong command line or a
/// file that cannot be read included, is one JSON object on standard output.
bool wants_json(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // Everything after "--" is positional, so a "--json" there does not count.
    if (arg == "--") {
      break;
    }
    if (arg == "--json") {
      return true;
    }
  }
  return false;
}

void json_failure(std::ostream& out, const char* kind, const std::string& message, int status) {
  // The two lists are always present and empty in a failure report. The message goes through
  // `utf8_text` before it is stored.
  const nlohmann::json report = {{"error", utf8_text(message)},
                                 {"error_kind", kind},
                                 {"exit_status", status},
                                 {"written", nlohmann::json::array()},
                                 {"diagnostics", nlohmann::json::array()}};
  // With the `replace` handler, invalid UTF-8 in the message is replaced instead of making the
  // dump throw.
  out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int usage_error(std::ostream& out, std::ostream& err, bool json, const std::string& command,
                const std::string& message) {
  const std::string who = command.empty() ? "scenario_tool" : "scenario_tool " + command;
  // The text form is written to the error stream even when JSON is asked for; the JSON object then
  // goes to the output stream as well.
  err << who << ": " << shown(message) << "\n(see '" << who << " --help')\n";
  if (json) {
    json_failure(out, "usage", message, 2);
  }
  return 2;
}

}  // namespace

int run(const std::vector<std::string>& args) {
  return run(args, std::cout, std::cerr);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line;
  // A bare invocation prints the main help to the error stream and counts as a wrong command line.
  if (args.empty()) {
    err << line.app.help();
    return 2;
  }
  const std::string& first = args.front();
  const bool known = line.find(first) != nullptr || first == "help";
  const bool json = wants_json(args);
  // A first word that is neither a command nor an option is refused here, with the main help. For
  // example, "scenario_tool frob" returns 2. Words starting with '-' go on to the parser.
  if (!known && first.rfind('-', 0) != 0) {
    err << "scenario_tool: unknown command '" << shown(first) << "'\n" << line.app.help();
    if (json) {
      json_failure(out, "usage", "unknown command '" + first + "'", 2);
    }
    return 2;
  }
  // Empty for `help` or a leading option, so messages then name just the tool.
  const std::string command = known && first != "help" ? first : "";
  // CLI11's `parse` of a vector takes the arguments from its back, so they are handed over in
  // reverse order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    line.app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    // `exit` prints the help or the version and returns the status CLI11 gives these requests.
    return line.app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return line.app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return line.app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // Any other parse error, such as a bad option value, is a usage error with status 2.
    return usage_error(out, err, json, command, e.what());
  }
  if (line.help->parsed()) {
    if (line.help_topic.empty()) {
      out << line.app.help();
      return 0;
    }
    // `help help` or an unknown name is not found, because `find` skips `help`, and so becomes a
    // usage error.
    const CLI::App* topic = line.find(line.help_topic);
    if (topic == nullptr) {
      return usage_error(out, err, json, "", "unknown command '" + line.help_topic + "'");
    }
    out << topic->help("scenario_tool");
    return 0;
  }
  // At most one command is parsed, because of `require_subcommand(0, 1)`.
  for (const auto& [sub, action] : line.commands) {
    if (!sub->parsed()) {
      continue;
    }
    try {
      // Leftovers are checked before the action runs, so an unknown option stops a command before
      // it reads or writes anything.
      refuse_leftover(*sub);
      return action(out, err);
    } catch (const UsageError& error) {
      return usage_error(out, err, json, command, error.what());
    } catch (const std::exception& error) {
      err << "scenario_tool " << command << ": " << shown(error.what()) << '\n';
      if (json) {
        json_failure(out, "failure", error.what(), 1);
      }
      return 1;
    }
  }
  // Reached when parsing succeeded but no command was named.
  return usage_error(out, err, json, "", "name a command");
}

}  // namespace scenario::tool
