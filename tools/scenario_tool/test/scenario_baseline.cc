/*
 * Turns a compile outcome into a baseline record, converts that record to and from JSON, and
 * compares a stored record with a new summary. `summarise` hashes each encoded file the compile
 * may write and counts diagnostics by code. It also keeps the first-line text of the first finding
 * of each code and of the first error. `record_changes` uses those texts to name the earliest
 * finding that appeared or grew. `record_from_json` checks types and rethrows JSON library errors
 * as `std::runtime_error`, so callers catch a single exception type.
 */
#include "scenario_tool/test/scenario_baseline.h"

#include <limits>
#include <set>
#include <stdexcept>

#include "output/binary_files.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/test/sha256.h"

namespace scenario::tool {
namespace {

// The fixed order in which file changes are reported.
constexpr const char* k_file_kinds[] = {"profile", "table", "grid"};

// Example: "table" gives "scenario-table file", and "grid" gives "grid file".
std::string file_word(const std::string& kind) {
  return kind == "table" ? "scenario-table file" : kind + " file";
}

// A zero code is shown bare, without a position. Otherwise code 16 at position 17230 gives "16 at
// 17230 m".
std::string code_text(std::int32_t code, std::int32_t position) {
  if (code == 0) {
    return "0";
  }
  return std::to_string(code) + " at " + std::to_string(position) + " m";
}

std::int32_t int32_of(const nlohmann::json& json, const char* key) {
  const nlohmann::json& value = json.at(key);
  // The value is read as 64-bit before narrowing, so out-of-range values are rejected instead of
  // wrapped. A missing key throws from `at()`, and `record_from_json` converts that exception.
  if (!value.is_number_integer() ||
      value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
      value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
    throw std::runtime_error(std::string("\"") + key + "\" is not a 32-bit whole number");
  }
  return value.get<std::int32_t>();
}

}  // namespace

BuildSummary summarise(const CompileOutcome& outcome) {
  BuildSummary summary;
  BuildRecord& r = summary.record;
  r.build_error = outcome.result.build_error;
  // The position is zeroed when there is no build error, so two error-free builds always compare
  // equal on position.
  r.build_error_position =
      outcome.result.build_error != 0 ? outcome.result.build_error_position : 0;
  r.stamp_error = outcome.result.stamp_error;
  // Hashes are kept only when `may_write()` holds. Otherwise `files` stays empty, and a comparison
  // reports previously written files as no longer written.
  if (outcome.may_write()) {
    const BuildState& state = outcome.state;
    if (outcome.options.with_profile) {
      r.files["profile"] = sha256_hex(encode_profile(state.line_profile));
    }
    r.files["table"] = sha256_hex(encode_table(state.scenario_table));
    r.files["grid"] = sha256_hex(encode_grid(state.track_grid));
  }
  const ShownSources sources = shown_sources(outcome);
  for (std::size_t i = 0; i < outcome.diagnostics.size(); ++i) {
    const Diagnostic& d = outcome.diagnostics[i];
    const std::string code(d.code());
    // True only for the first error-severity diagnostic, because `summary.first_error` is set on
    // that same pass.
    const bool first_error = d.severity == Severity::error && !summary.first_error;
    // The count grows for every diagnostic, but text is formatted only when it will be kept.
    if (r.findings[code]++ == 0 || first_error) {
      std::string text = format_diagnostic(d, sources, false);
      // Keeps the first line only. When there is no newline, `find` returns npos, `min` clamps it
      // to the size, and nothing is erased.
      text.erase(std::min(text.find('\n'), text.size()));
      if (first_error) {
        summary.first_error = FirstFinding{i, text};
      }
      // When the first error is not the first of its code, the code already has an entry and
      // `try_emplace` leaves it unchanged.
      summary.first_of_code.try_emplace(code, FirstFinding{i, std::move(text)});
    }
  }
  return summary;
}

nlohmann::json record_json(const BuildRecord& record) {
  return {{"build_error", record.build_error},
          {"build_error_position", record.build_error_position},
          {"stamp_error", record.stamp_error},
          {"sha256", record.files},
          {"findings", record.findings}};
}

BuildRecord record_from_json(const nlohmann::json& json) {
  if (!json.is_object()) {
    throw std::runtime_error("not a JSON object");
  }
  BuildRecord r;
  try {
    r.build_error = int32_of(json, "build_error");
    r.build_error_position = int32_of(json, "build_error_position");
    r.stamp_error = int32_of(json, "stamp_error");
    // Any kind key is accepted here, but `record_changes` looks only at the three fixed kinds.
    for (const auto& [kind, digest] : json.at("sha256").items()) {
      if (!digest.is_string()) {
        throw std::runtime_error("the SHA-256 of the " + kind + " file is not a text");
      }
      r.files[kind] = digest.get<std::string>();
    }
    for (const auto& [code, count] : json.at("findings").items()) {
      // Rejects negative, fractional and non-numeric counts.
      if (!count.is_number_unsigned()) {
        throw std::runtime_error("the count of " + code + " is not a whole number");
      }
      r.findings[code] = count.get<std::size_t>();
    }
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error(error.what());
  }
  return r;
}

std::vector<std::string> record_changes(const BuildRecord& before,
                                        const BuildSummary& now_summary) {
  const BuildRecord& now = now_summary.record;
  std::vector<std::string> changes;
  // Code and position are compared together. Example: an error moving from 17230 m to 17300 m
  // reports "build code 16 at 17230 m -> 16 at 17300 m".
  if (before.build_error != now.build_error ||
      before.build_error_position != now.build_error_position) {
    changes.push_back("build code " + code_text(before.build_error, before.build_error_position) +
                      " -> " + code_text(now.build_error, now.build_error_position));
  }
  if (before.stamp_error != now.stamp_error) {
    changes.push_back("stamping error " + std::to_string(before.stamp_error) + " -> " +
                      std::to_string(now.stamp_error));
  }
  for (const char* kind : k_file_kinds) {
    const auto b = before.files.find(kind);
    const auto n = now.files.find(kind);
    // A kind written in neither record produces no line.
    if (b == before.files.end() && n == now.files.end()) {
      continue;
    }
    if (b == before.files.end()) {
      changes.push_back(file_word(kind) + " now written");
    } else if (n == now.files.end()) {
      changes.push_back(file_word(kind) + " no longer written");
    } else if (b->second != n->second) {
      changes.push_back(file_word(kind) + " changed");
    }
  }
  // The union of codes from both sides, kept sorted by `std::set`, so per-code lines come in code
  // order. A code absent on one side counts as 0.
  std::set<std::string> codes;
  for (const auto& [code, count] : before.findings) {
    codes.insert(code);
  }
  for (const auto& [code, count] : now.findings) {
    codes.insert(code);
  }
  const FirstFinding* first = nullptr;
  for (const std::string& code : codes) {
    const auto b = before.findings.find(code);
    const auto n = now.findings.find(code);
    const std::size_t was = b == before.findings.end() ? 0 : b->second;
    const std::size_t is = n == now.findings.end() ? 0 : n->second;
    if (was == is) {
      continue;
    }
    changes.push_back(code + " " + std::to_string(was) + " -> " + std::to_string(is));
    // Only codes that appeared or grew name a finding, and the one found earliest in the compile
    // (lowest index) wins. `at()` finds the code because `summarise` stores an entry for every
    // code it counts.
    if (is > was) {
      const FirstFinding& f = now_summary.first_of_code.at(code);
      if (first == nullptr || f.index < first->index) {
        first = &f;
      }
    }
  }
  // Example: the findings are unchanged but the build code goes from 0 to 16. No count line names
  // a finding, so the first error is shown instead, if the compile reported one.
  if (first == nullptr && before.build_error != now.build_error && now.build_error != 0) {
    // The same findings, but the build now stops: name the first error.
    if (now_summary.first_error) {
      first = &*now_summary.first_error;
    }
  }
  if (first != nullptr) {
    // Appended last, so the "first:" item always closes the list.
    changes.push_back("first: " + first->text);
  }
  return changes;
}

}  // namespace scenario::tool
