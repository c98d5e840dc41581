#pragma once

#include <charconv>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "model/build_state.h"
#include "platform/posix_file_system.h"
#include "platform/workspace.h"
#include "support/test_support.h"

namespace scenario::testing {

using Writer = void (*)(const BuildState&, const Workspace&);

/// One document as the program writes it: its file name, its bytes and its lines.
struct WrittenDocument {
  std::string file_name;
  std::string bytes;
  std::vector<std::string> lines;  // Windows-1252, without their CR LF
};

/// Splits a text file at CR LF; every line, the last included, must end with CR LF, and no lone
/// CR or LF may stand inside a line.
inline std::vector<std::string> split_crlf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last CR LF: " << bytes.substr(start);
      break;
    }
    std::string line = bytes.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << lines.size() + 1;
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

/// Runs `writer` for this scenario in an empty folder and reads back the one file it leaves.
inline WrittenDocument write_document(Writer writer) {
  TempFolder folder;
  BuildState state;
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  writer(state, Workspace{real_file_system(), folder.path()});
  const std::vector<std::string> names = folder_entries(folder.path());
  EXPECT_EQ(names.size(), 1u);
  if (names.size() != 1) {
    return {};
  }
  WrittenDocument document{names[0], read_bytes(folder / names[0]), {}};
  document.lines = split_crlf(document.bytes);
  return document;
}

/// The fields of a record line, split at its commas (the keyword first).
inline std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) {
      return fields;
    }
    start = comma + 1;
  }
}

/// A field as a whole number (blanks around it allowed); fails the test when it is not one.
inline long long number_of(const std::string& field) {
  const std::size_t begin = field.find_first_not_of(' ');
  long long value = 0;
  const char* first = field.data() + (begin == std::string::npos ? field.size() : begin);
  const char* last = field.data() + field.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || end == first) {
    ADD_FAILURE() << "not a number: \"" << field << "\"";
    return 0;
  }
  EXPECT_EQ(std::string(end, last).find_first_not_of(' '), std::string::npos) << field;
  return value;
}

/// The lines that begin with `keyword` followed by a comma or a class suffix.
inline std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                               const std::string& keyword) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind(keyword, 0) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

}  // namespace scenario::testing
