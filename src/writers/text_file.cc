#include "writers/text_file.h"

#include <algorithm>
#include <stdexcept>

#include "platform/windows_1252.h"

namespace scenario {

TextTable fill_text_table(std::span<const std::string_view> lines) {
  if (lines.size() > k_max_document_lines) {
    throw std::length_error("a document holds at most 1000 lines, it has " +
                            std::to_string(lines.size()));
  }
  TextTable table;
  std::size_t index = 0;
  for (std::string_view line : lines) {
    table[index++] = std::string(line);
  }
  table[index] = std::string(k_end_sentinel);
  return table;
}

std::string text_lines_bytes(std::span<const std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += utf8_to_windows_1252(line);
    bytes += "\r\n";
  }
  return bytes;
}

std::string text_file_bytes(const TextTable& table) {
  const auto sentinel = std::find(table.begin(), table.end(), k_end_sentinel);
  return text_lines_bytes(std::span<const std::string>(table.begin(), sentinel));
}

void write_text_file(const Workspace& workspace, const std::string& name, const TextTable& table) {
  // Written whole to a temporary file and renamed over the old one: a file of an earlier run is
  // replaced entirely, and a failed write leaves that earlier file as it was.
  workspace.files.replace_file(workspace.path_of(name), text_file_bytes(table));
}

}  // namespace scenario
