#pragma once

#include <stdexcept>
#include <string>

namespace scenario::tool {

/// A command line that does not fit the command's use (exit status 2).
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace scenario::tool
