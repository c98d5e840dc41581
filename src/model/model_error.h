#pragma once

#include <stdexcept>
#include <string>

namespace scenario {

/// A use of the model that cannot be carried out: a grid or profile used before it exists, or an
/// index outside it. The source reader turns it into its failure path; elsewhere it ends the build.
class ModelError : public std::runtime_error {
 public:
  explicit ModelError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace scenario
