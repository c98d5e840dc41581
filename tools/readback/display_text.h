#pragma once

#include <string>
#include <string_view>

namespace scenario::tool {

/// Bytes that name something (a file name, a value from the command line) as UTF-8: kept when
/// they are UTF-8, otherwise read as Windows-1252, the code page of the sources and the table.
std::string utf8_text(std::string_view bytes);

/// Text for a terminal or a CSV cell: `utf8_text`, with every control character but the tab (C0,
/// DEL and C1) written as "\x1b" and the like, so that nothing in it is obeyed and a carriage
/// return or line feed cannot start a line.
std::string shown(std::string_view bytes);

/// A text of the scenario table (Windows-1252) for a terminal or a CSV cell.
std::string shown_1252(std::string_view text);

/// A CSV cell: the text in quotes, its quotes doubled. The text is already `shown` (no control
/// character is left).
std::string csv_quoted(std::string_view text);

/// The first `limit` bytes of `text` (cut before a UTF-8 character that would cross the limit),
/// then, when something was cut, "..." and the whole length: "aaaaaaaa... (300000000 bytes)".
/// For a message that quotes a value and must stay short whatever the value holds.
std::string first_bytes(std::string_view text, std::size_t limit = 40);

}  // namespace scenario::tool
