#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace scenario::tool {

/// A command line that does not fit the command's use.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

/// The arguments of one subcommand, split into options with a value, flags and the rest.
struct ParsedArgs {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;

  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
  std::optional<std::string> value(const std::string& option) const;
};

/// What a subcommand accepts: options that take a value ("--out DIR") and flags ("--json").
struct ArgSpec {
  std::set<std::string> with_value;
  std::set<std::string> flags;
};

/// Splits `args` by `spec`. "--name=value" is accepted too. Throws UsageError for an unknown
/// option, a missing value or an option given twice.
ParsedArgs parse_args(const std::vector<std::string>& args, const ArgSpec& spec);

}  // namespace scenario::tool
