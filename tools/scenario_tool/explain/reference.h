#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scenario::tool {

/// docs/source-formats.md, the reference of the two source formats, as the tool was built with it.
extern const std::string_view k_reference_text;

/// The anchor of a Markdown heading's text, as web pages that show Markdown make it: letters,
/// digits, '-' and '_' kept in lower case, spaces made '-', anything else dropped
/// ("Train source `NAME_CODE-.txt`" -> "train-source-name_code-txt").
std::string heading_anchor(std::string_view heading);

/// The paragraphs of `reference` under the heading whose anchor is `anchor` (up to the next
/// heading) that name `code` in backquotes: a paragraph, a table row (after the table's header),
/// or a list item (after the record's line that leads the list). Empty when none does.
std::string reference_paragraph(std::string_view reference, std::string_view anchor,
                                std::string_view code);

/// Every word in backquotes in `reference` that has the shape of a finding's code: "E" and a
/// number, or lower-case words joined by '-' ("gradient-range").
std::vector<std::string> codes_named_in(std::string_view reference);

}  // namespace scenario::tool
