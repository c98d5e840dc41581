/*
 * Maps editor URIs to file paths and back, and pairs a scenario's line source "NAME_linea.txt"
 * with a train source "NAME_CODE-.txt" in the same folder. source_kind_of tells the two apart by
 * file name alone. pair_of takes a source file and the folder's file names and finds the partner.
 * When none fits, it names the file the partner would be and marks it as not found.
 */
#include "scenario_tool/lsp/source_pair.h"

#include <algorithm>

#include "scenario_tool/explain/reference_link.h"

namespace scenario::tool::lsp {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view k_line_suffix = "_linea.txt";
constexpr std::string_view k_train_suffix = "-.txt";

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool is_line_name(std::string_view name) {
  // The name must have something before the suffix, so "_linea.txt" alone is not a line source.
  return name.size() > k_line_suffix.size() && name.ends_with(k_line_suffix);
}

bool is_train_name(std::string_view name) {
  return name.size() > k_train_suffix.size() && name.ends_with(k_train_suffix) &&
         !is_line_name(name);
}

/// The first of `names` that `fits`, open ones first.
std::optional<std::string> first_fitting(const std::vector<std::string>& names,
                                         const std::vector<std::string>& open, const auto& fits) {
  // Open documents are tried before the folder's names. Each pool is sorted, so the choice does
  // not depend on the order names were listed in.
  for (const std::vector<std::string>* pool : {&open, &names}) {
    std::vector<std::string> sorted = *pool;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
      if (fits(name)) {
        return name;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> path_of_uri(std::string_view uri) {
  constexpr std::string_view k_scheme = "file://";
  if (!uri.starts_with(k_scheme)) {
    return std::nullopt;
  }
  uri.remove_prefix(k_scheme.size());
  // file://host/path: only the local host (empty or "localhost") names a file here.
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos || (slash != 0 && uri.substr(0, slash) != "localhost")) {
    return std::nullopt;
  }
  uri.remove_prefix(slash);
  std::string path;
  // Percent escapes are decoded, so "a%20b" becomes "a b". A '%' not followed by two hex digits is
  // kept as it is, and a '?' or '#' ends the path.
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size() && hex_value(uri[i + 1]) >= 0 &&
        hex_value(uri[i + 2]) >= 0) {
      path.push_back(static_cast<char>(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2])));
      i += 2;
    } else if (uri[i] == '?' || uri[i] == '#') {
      break;
    } else {
      path.push_back(uri[i]);
    }
  }
  // A URI that decodes to a NUL character gives no path.
  if (path.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return fs::path(path);
}

std::string uri_of_path(const fs::path& path) {
  return file_address(path.string());
}

SourceKind source_kind_of(const fs::path& file) {
  const std::string name = file.filename().string();
  if (is_line_name(name)) {
    return SourceKind::line_source;
  }
  return is_train_name(name) ? SourceKind::train_source : SourceKind::none;
}

std::optional<SourcePair> pair_of(const fs::path& file, const std::vector<std::string>& names,
                                  const std::vector<std::string>& open) {
  const fs::path folder = file.parent_path();
  const std::string name = file.filename().string();
  SourcePair pair;
  if (is_line_name(name)) {
    const std::string prefix = name.substr(0, name.size() - k_line_suffix.size()) + "_";
    pair.line = file;
    pair.line_found = true;
    const auto train = first_fitting(names, open, [&](const std::string& n) {
      // A train name must start with "NAME_" and have at least one character of code before
      // "-.txt". For "ROMA_linea.txt", "ROMA_R1-.txt" fits but "ROMA_-.txt" does not.
      return is_train_name(n) && n.starts_with(prefix) &&
             n.size() > prefix.size() + k_train_suffix.size();
    });
    pair.train_found = train.has_value();
    // With no train found, the pair still names "NAME_CODE-.txt" in the folder, marked as not
    // found.
    pair.train = folder / (train ? *train : prefix + "CODE-.txt");
    return pair;
  }
  if (!is_train_name(name)) {
    return std::nullopt;
  }
  pair.train = file;
  pair.train_found = true;
  std::string best;
  // Only the folder's names are searched here, and the longest fitting line name wins, so
  // "A_B_C1-.txt" pairs with "A_B_linea.txt" over "A_linea.txt".
  for (const std::string& n : names) {
    const std::string prefix =
        is_line_name(n) ? n.substr(0, n.size() - k_line_suffix.size()) + "_" : std::string();
    if (!prefix.empty() && name.starts_with(prefix) &&
        name.size() > prefix.size() + k_train_suffix.size() && n.size() > best.size()) {
      best = n;
    }
  }
  pair.line_found = !best.empty();
  // When no line source fits, its name is formed from the text before the first underscore of the
  // train name.
  pair.line = folder / (pair.line_found ? best : name.substr(0, name.find('_')) + "_linea.txt");
  return pair;
}

}  // namespace scenario::tool::lsp
