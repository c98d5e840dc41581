/*
 * Derives a scenario's name and train code from its two source file names unless they are given,
 * then vets both before they are used to name files. identity_of_sources strips "_linea.txt" from
 * the line file's last component to get the name. It then expects the train file to be that name,
 * an underscore, the code and "-.txt", so the name must be settled before the code. check_identity
 * runs last on every path, so a given name or code is vetted just like a derived one. Each refusal
 * is an IdentityError that names the option to give instead.
 */
#include "compile/scenario_identity.h"

#include <cstdio>
#include <filesystem>

#include "model/file_names.h"
#include "platform/replacement_names.h"
#include "platform/windows_1252.h"

namespace scenario {

ScenarioIdentity identity_of_sources(const std::string& line_file, const std::string& train_file,
                                     const std::string& given_name, const std::string& given_code) {
  ScenarioIdentity identity;
  constexpr std::string_view k_line_suffix = "_linea.txt";
  constexpr std::string_view k_train_suffix = "-.txt";
  if (!given_name.empty()) {
    identity.name = given_name;
  } else {
    const std::string file = std::filesystem::path(line_file).filename().string();
    // The size test refuses a file named "_linea.txt" alone, which would leave an empty name;
    // "ANCONA_linea.txt" gives "ANCONA".
    if (!file.ends_with(k_line_suffix) || file.size() == k_line_suffix.size()) {
      throw IdentityError("cannot take the scenario name from '" + file +
                          "' (expected NAME_linea.txt); give --scenario NAME");
    }
    identity.name = file.substr(0, file.size() - k_line_suffix.size());
  }
  if (!given_code.empty()) {
    identity.code = given_code;
  } else {
    const std::string file = std::filesystem::path(train_file).filename().string();
    const std::string prefix = identity.name + "_";
    // "<=" refuses a file holding only the prefix and suffix, such as "ANCONA_-.txt", which would
    // leave an empty code. With name "ANCONA", "ANCONA_R123-.txt" (16 characters) drops the
    // 7-character prefix and the 5-character suffix, leaving the code "R123".
    if (!file.starts_with(prefix) || !file.ends_with(k_train_suffix) ||
        file.size() <= prefix.size() + k_train_suffix.size()) {
      throw IdentityError("cannot take the train code from '" + file + "' (expected " + prefix +
                          "CODE-.txt); give --train-code CODE");
    }
    identity.code = file.substr(prefix.size(), file.size() - prefix.size() - k_train_suffix.size());
  }
  check_identity(identity);
  return identity;
}

void check_identity(const ScenarioIdentity& identity) {
  // Both parts pass this test before either is checked against the code page.
  for (const std::string* text : {&identity.name, &identity.code}) {
    if (text->empty() || text->find('/') != std::string::npos ||
        text->find('\0') != std::string::npos) {
      throw IdentityError(
          "the scenario name and train code go into file names: they must not be empty or hold "
          "'/'");
    }
  }
  // The table stores both in Windows-1252 and computes the integrity codes from those bytes: a
  // character the code page lacks could only become '?', which would tell names apart no more.
  struct Name {
    const std::string& text;
    const char* what;
    const char* option;
  };
  for (const Name& given : {Name{identity.name, "the scenario name", "--scenario"},
                            Name{identity.code, "the train code", "--train-code"}}) {
    // The name is checked before the code, and only the first missing character of the first
    // failing part is reported, written as U+ and at least four hex digits.
    if (const auto missing = first_character_without_windows_1252_code(given.text)) {
      char code_point[16];
      std::snprintf(code_point, sizeof code_point, "U+%04X", static_cast<unsigned>(*missing));
      throw IdentityError(std::string(given.what) + " holds the character " + code_point +
                          ", which Windows-1252 (the code page of the scenario table) lacks; "
                          "give " +
                          given.option + " with characters it has");
    }
  }
  // The binary files' names, with what their replacement makes beside them, must fit.
  if (const std::string why = names_too_long(binary_file_names(identity.name, identity.code));
      !why.empty()) {
    throw IdentityError("the scenario name and train code make " + why +
                        "; give a shorter --scenario or --train-code");
  }
}

}  // namespace scenario
