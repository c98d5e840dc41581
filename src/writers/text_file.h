#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/workspace.h"

namespace scenario {

/// A writer's text table holds entries 0 to 1000; a document therefore has at most 1000 lines,
/// since the end sentinel needs the entry after the last one.
inline constexpr std::size_t k_text_table_entries = 1001;
inline constexpr std::size_t k_max_document_lines = k_text_table_entries - 1;

/// The entry that ends a document. Compared exactly: any other spelling is an ordinary line.
inline constexpr std::string_view k_end_sentinel = "riferimento fine del file";

/// The lines of one document (UTF-8) from entry 0 on, the end sentinel after them, then empty.
using TextTable = std::array<std::string, k_text_table_entries>;

/// A table holding `lines` and the end sentinel after the last one. Throws std::length_error when
/// there are more than 1000 lines, as the sentinel would not fit.
TextTable fill_text_table(std::span<const std::string_view> lines);

/// The bytes of the text file: each entry before the end sentinel in Windows-1252, followed by
/// CR LF, no byte-order mark. A table without the sentinel gives all its entries, 0 to 1000.
std::string text_file_bytes(const TextTable& table);

/// The bytes of a text file of `lines` (UTF-8): each in Windows-1252, followed by CR LF, no
/// byte-order mark. A character the code page lacks becomes "?".
std::string text_lines_bytes(std::span<const std::string> lines);

/// The text file writing routine: replaces the file `name` of the workspace folder by the table's
/// text in one atomic step, whatever the file held before. Throws FileError.
void write_text_file(const Workspace& workspace, const std::string& name, const TextTable& table);

}  // namespace scenario
