/*
 * Splits a command line into positional arguments, flags and options with values, using the two
 * name sets of ArgSpec.
 */
#include "scenario_tool/args.h"

namespace scenario::tool {

std::optional<std::string> ParsedArgs::value(const std::string& option) const {
  const auto it = values.find(option);
  if (it == values.end()) {
    return std::nullopt;
  }
  return it->second;
}

ParsedArgs parse_args(const std::vector<std::string>& args, const ArgSpec& spec) {
  ParsedArgs parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--", and for any word not starting with "--" ("-x", "-" or "file"), the argument is
    // positional.
    if (options_ended || arg.size() < 2 || arg.rfind("--", 0) != 0) {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inline_value;
    // Splits at the first '=', so "--out=a=b" gives "a=b", and "--out=" gives an empty value.
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    if (spec.flags.count(name) != 0) {
      if (inline_value) {
        throw UsageError(name + " takes no value");
      }
      // A repeated flag just inserts the same name again without error.
      parsed.flags.insert(name);
    } else if (spec.with_value.count(name) != 0) {
      if (parsed.values.count(name) != 0) {
        throw UsageError(name + " is given twice");
      }
      if (inline_value) {
        parsed.values[name] = *inline_value;
      } else if (i + 1 < args.size()) {
        // The next argument is taken even if it starts with "--", so in "--out --json" the value
        // is "--json".
        parsed.values[name] = args[++i];
      } else {
        throw UsageError(name + " needs a value");
      }
    } else {
      throw UsageError("unknown option " + name);
    }
  }
  return parsed;
}

}  // namespace scenario::tool
