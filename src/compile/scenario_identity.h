#pragma once

#include <stdexcept>
#include <string>

namespace scenario {

/// A scenario name or train code that cannot be used: says which and what to give instead.
class IdentityError : public std::runtime_error {
 public:
  explicit IdentityError(const std::string& what) : std::runtime_error(what) {}
};

/// The scenario name and the train code that name every file of a scenario.
struct ScenarioIdentity {
  std::string name;
  std::string code;
};

/// The identity of the sources `line_file` (NAME_linea.txt) and `train_file` (NAME_CODE-.txt),
/// each part taken from the file's name (its last component) unless given. Throws IdentityError
/// when a part cannot be taken from its file name, or cannot name files (see `check_identity`).
ScenarioIdentity identity_of_sources(const std::string& line_file, const std::string& train_file,
                                     const std::string& given_name, const std::string& given_code);

/// Refuses an identity that cannot name the scenario's files or be stored in its table: empty, a
/// '/', a NUL, a character Windows-1252 lacks, or a file name longer than the file system takes.
/// Throws IdentityError.
void check_identity(const ScenarioIdentity& identity);

}  // namespace scenario
