/*
 * Adds the explain command, which looks a finding code up in the registry. For a known code it
 * prints the summary, how the severity behaves, where the reference describes it and the matching
 * part of the built-in reference text. Without a code it lists every finding; an unknown code gets
 * the nearest findings on standard error and status 1.
 */
#include <CLI/CLI.hpp>

#include "model/finding_registry.h"
#include "readback/display_text.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/explain/reference.h"

namespace scenario::tool {
namespace {

// Used only as the path in the printed Reference line; the paragraph itself comes from
// k_reference_text.
constexpr const char* k_reference_file = "docs/source-formats.md";

const char* severity_word(Severity severity) {
  switch (severity) {
    case Severity::note:
      return "a note";
    case Severity::warning:
      return "a warning";
    case Severity::error:
      return "an error";
  }
  // Reached only for a value outside the three cases, which then reads as an error.
  return "an error";
}

void print_entry(const FindingEntry& entry, std::ostream& out) {
  out << entry.code << ": " << entry.summary << '\n';
  // A non-zero build_code is checked before severity, so build errors never print the -W advice.
  if (entry.build_code != 0) {
    out << "An error of the build (code " << entry.build_code << ")"
        << (entry.positioned ? ", told with a position in metres" : "")
        << "; it stops the reading, and nothing is written without --keep-going.\n";
  } else if (entry.severity == Severity::error) {
    out << "An error: nothing is written.\n";
  } else {
    out << "By default " << severity_word(entry.severity) << "; -W " << entry.code
        << "=error makes it an error, -W " << entry.code << "=off silences it.\n";
  }
  out << "Reference: " << k_reference_file << "#" << entry.anchor << "\n";
  // When no part under the anchor names the code, nothing is printed after the Reference line.
  const std::string paragraph = reference_paragraph(k_reference_text, entry.anchor, entry.code);
  if (!paragraph.empty()) {
    out << '\n' << paragraph;
  }
}

int explain(const std::string& code, std::ostream& out, std::ostream& err) {
  if (code.empty()) {
    for (const FindingEntry& entry : all_findings()) {
      out << entry.code << ": " << entry.summary << '\n';
    }
    return 0;
  }
  if (const FindingEntry* entry = find_finding(code)) {
    print_entry(*entry, out);
    return 0;
  }
  err << "scenario_tool explain: no finding has the code '" << shown(code) << "'; the nearest:\n";
  for (const FindingEntry* entry : nearest_findings(code)) {
    err << "  " << entry->code << ": " << entry->summary << '\n';
  }
  return 1;
}

}  // namespace

CommandAction define_explain(CLI::App& app) {
  // The code string is shared with the action; it stays empty when no CODE is given, and explain
  // takes that as a request to list every code.
  auto code = std::make_shared<std::string>();
  app.footer(
      "Prints what a finding's code means (the code in brackets after a diagnostic, such as\n"
      "gradient-range or E16), its default severity and its paragraph of the reference.\n"
      "Without a code, lists every code.");
  app.add_option("CODE", *code, "the finding's code");
  return [code](std::ostream& out, std::ostream& err) { return explain(*code, out, err); };
}

}  // namespace scenario::tool
