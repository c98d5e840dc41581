/*
 * Finds what the Markdown reference says about one finding code. reference_paragraph splits the
 * text into lines and looks for the heading whose computed anchor matches. It then cuts the
 * section up to the next heading into blocks at blank lines and keeps from each block only the
 * parts that name the code in backquotes. The kept parts are joined with a blank line between
 * them. codes_named_in gives every backquoted word shaped like a code.
 */
#include "scenario_tool/explain/reference.h"

#include <cctype>
#include <regex>

namespace scenario::tool {
namespace {

// A final newline adds no empty last line, so "a\nb\n" gives "a" and "b"; a carriage return stays
// at the end of its line.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// Any line starting with '#' counts as a heading, whatever its level.
bool is_heading(std::string_view line) {
  return line.starts_with('#');
}

// A line of only spaces, tabs and carriage returns counts as blank, so the blank lines of CR LF
// text count too.
bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool names(std::string_view text, std::string_view quoted) {
  return text.find(quoted) != std::string_view::npos;
}

std::string joined(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

/// The parts of one block (lines between blank lines) that name `quoted`.
std::string parts_naming(const std::vector<std::string_view>& block, std::string_view quoted) {
  if (block.empty()) {
    return "";
  }
  if (block.front().starts_with('|')) {
    // A table: its header and separator, then each row that names the code.
    std::vector<std::string_view> rows(block.begin(), block.begin() + (block.size() < 2 ? 1 : 2));
    bool any = false;
    for (std::size_t i = 2; i < block.size(); ++i) {
      if (names(block[i], quoted)) {
        rows.push_back(block[i]);
        any = true;
      }
    }
    return any ? joined(rows) : "";
  }
  // A list, perhaps led by the record's line: the lead, then each item that names the code.
  std::vector<std::string_view> lead;
  std::vector<std::vector<std::string_view>> items;
  for (std::string_view line : block) {
    // An item starts with "- "; the lines after it belong to it until the next item, and lines
    // before the first item are the lead.
    if (line.starts_with("- ")) {
      items.push_back({line});
    } else if (!items.empty()) {
      items.back().push_back(line);
    } else {
      lead.push_back(line);
    }
  }
  // A block without list items is kept whole or dropped whole.
  if (items.empty()) {
    return names(joined(block), quoted) ? joined(block) : "";
  }
  // The lead is kept with every matching item, and on its own when only the lead names the code.
  std::vector<std::string_view> chosen = lead;
  bool any = names(joined(lead), quoted);
  for (const auto& item : items) {
    if (names(joined(item), quoted)) {
      chosen.insert(chosen.end(), item.begin(), item.end());
      any = true;
    }
  }
  return any ? joined(chosen) : "";
}

}  // namespace

std::string heading_anchor(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes are read as unsigned so isalnum gets a valid argument; in the default C locale
    // non-ASCII bytes are dropped.
    if (std::isalnum(byte) || c == '-' || c == '_') {
      anchor += static_cast<char>(std::tolower(byte));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

std::string reference_paragraph(std::string_view reference, std::string_view anchor,
                                std::string_view code) {
  const std::string quoted = "`" + std::string(code) + "`";
  const std::vector<std::string_view> lines = lines_of(reference);
  std::size_t i = 0;
  // If no heading has the anchor, i ends at lines.size(), the loop below never runs, and the
  // result is empty.
  while (i < lines.size() &&
         !(is_heading(lines[i]) &&
           heading_anchor(lines[i].substr(lines[i].find_first_not_of("# "))) == anchor)) {
    ++i;
  }
  std::string found;
  std::vector<std::string_view> block;
  // i runs one past the last line, so the final block is handled as if a heading followed it.
  for (++i; i <= lines.size(); ++i) {
    const bool end = i == lines.size() || is_heading(lines[i]);
    if (end || is_blank(lines[i])) {
      const std::string part = parts_naming(block, quoted);
      // Parts are separated by one extra newline, and an empty part adds nothing.
      found += found.empty() || part.empty() ? part : "\n" + part;
      block.clear();
      if (end) {
        break;
      }
      continue;
    }
    block.push_back(lines[i]);
  }
  return found;
}

std::vector<std::string> codes_named_in(std::string_view reference) {
  // Group 1 is the code without its backquotes: "E" and digits, or lower-case words joined by at
  // least one hyphen, so a single word such as `note` does not match.
  static const std::regex k_code("`(E[0-9]+|[a-z][a-z0-9]*(-[a-z0-9]+)+)`");
  std::vector<std::string> codes;
  const std::string text(reference);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), k_code);
       it != std::sregex_iterator(); ++it) {
    codes.push_back((*it)[1].str());
  }
  return codes;
}

}  // namespace scenario::tool
