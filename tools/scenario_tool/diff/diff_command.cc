/*
 * Implements the diff command. define_diff registers two folder arguments and a --json flag into a
 * shared DiffOptions, then returns an action that reads both folders with read_compared, compares
 * their built files with diff_scenarios, and prints the result as text or as one JSON object. The
 * exit status is 0 when the builds are equal and 1 otherwise; a wrong command line is left to the
 * command-line parser.
 */
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "readback/display_text.h"
#include "readback/scenario_files.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/decompile/built_differences.h"
#include "scenario_tool/diff/compared_scenario.h"
#include "scenario_tool/diff/scenario_diff.h"

namespace scenario::tool {
namespace {

struct DiffOptions {
  std::string a;
  std::string b;
  bool json = false;
};

// Each place becomes an object holding its file kind's name and its inclusive first and last
// index.
nlohmann::json places_json(const std::vector<BuiltPlace>& places) {
  nlohmann::json out = nlohmann::json::array();
  for (const BuiltPlace& p : places) {
    out.push_back({{"file", binary_kind_name(p.file)}, {"first", p.first}, {"last", p.last}});
  }
  return out;
}

nlohmann::json change_json(const RecordChange& c) {
  // The change's text goes through utf8_text before it is stored as a JSON string.
  return {{"change", utf8_text(c.text)},
          {"from_m", c.from_m},
          {"to_m", c.to_m},
          {"places", places_json(c.places)}};
}

nlohmann::json diff_json(const ComparedScenario& a, const ComparedScenario& b,
                         const ScenarioDiff& d) {
  nlohmann::json changes = nlohmann::json::array();
  for (const RecordChange& c : d.changes) {
    changes.push_back(change_json(c));
  }
  nlohmann::json unexplained = nlohmann::json::array();
  for (const MemberDifference& m : d.unexplained) {
    unexplained.push_back({{"place", place_text(m.place)},
                           {"file", binary_kind_name(m.place.file)},
                           {"first", m.place.first},
                           {"last", m.place.last},
                           {"differs", utf8_text(m.what)}});
  }
  // "unexplained_places" is the full count, which can exceed the number of entries listed in
  // "unexplained".
  return {{"a", a.described},
          {"b", b.described},
          {"equal", d.equal()},
          {"changes", changes},
          {"automatic_markers", places_json(d.automatic_markers.places)},
          {"unexplained", unexplained},
          {"unexplained_places", d.unexplained_places}};
}

void print_diff(const ComparedScenario& a, const ComparedScenario& b, const ScenarioDiff& d,
                std::ostream& out) {
  out << "A: " << a.described << "\nB: " << b.described << '\n';
  // Equal builds print only the two sources' descriptions and this line.
  if (d.equal()) {
    out << "no difference: every file is the same byte for byte\n";
    return;
  }
  for (const RecordChange& c : d.changes) {
    out << shown(c.text) << '\n';
    if (!c.places.empty()) {
      out << "    " << places_text(c.places) << '\n';
    }
  }
  if (!d.automatic_markers.places.empty()) {
    out << d.automatic_markers.text << ":\n    " << places_text(d.automatic_markers.places) << '\n';
  }
  if (d.unexplained_places != 0) {
    out << "members that differ where no record explains them (A -> B):\n";
    for (const MemberDifference& m : d.unexplained) {
      out << "    " << place_text(m.place) << ": " << shown(m.what) << '\n';
    }
    // Only some unexplained places may be listed; the rest are counted, e.g. 40 places with 25
    // listed adds "and 15 more places".
    if (d.unexplained_places > d.unexplained.size()) {
      out << "    and " << d.unexplained_places - d.unexplained.size() << " more places\n";
    }
  }
  // Summary line, e.g. "1 record changed, 3 places no record explains", with singular and plural
  // chosen by count.
  out << d.changes.size() << (d.changes.size() == 1 ? " record changed" : " records changed");
  if (d.unexplained_places != 0) {
    out << ", " << d.unexplained_places << (d.unexplained_places == 1 ? " place" : " places")
        << " no record explains";
  }
  out << '\n';
}

int diff_command(const DiffOptions& options, std::ostream& out) {
  const ComparedScenario a = read_compared(options.a);
  const ComparedScenario b = read_compared(options.b);
  const ScenarioDiff d = diff_scenarios(a.built, b.built);
  if (options.json) {
    // dump indents by two spaces and keeps non-ASCII characters as they are; the replace handler
    // substitutes invalid UTF-8 instead of throwing.
    out << diff_json(a, b, d).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    print_diff(a, b, d, out);
  }
  return d.equal() ? 0 : 1;
}

}  // namespace

CommandAction define_diff(CLI::App& app) {
  // Held in a shared_ptr so the returned action keeps the options alive and sees the values parsed
  // after define_diff returns.
  auto options = std::make_shared<DiffOptions>();
  app.footer(
      "Example:\n"
      "  scenario_tool diff built-before built-after\n"
      "A and B are folders, each holding a built scenario's files or its two sources (compiled\n"
      "in memory). Names each record added, removed or changed, in the sources' terms, with the\n"
      "cells, slots and metres that follow from it, then the members that differ where no record\n"
      "explains them. Exit status: 0 when the builds are the same, 1 when they differ, 2 a\n"
      "wrong command line.");
  app.add_option("A", options->a, "the folder of the first scenario")->required();
  app.add_option("B", options->b, "the folder of the second scenario")->required();
  app.add_flag("--json", options->json, "print the changes as one JSON object");
  // The second stream passed to the action is not used.
  return [options](std::ostream& out, std::ostream&) { return diff_command(*options, out); };
}

}  // namespace scenario::tool
