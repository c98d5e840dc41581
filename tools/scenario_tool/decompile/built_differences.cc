/*
 * Finds where a compile's rebuilt table, grid and plan differ from the decoded files read.
 * built_differences walks table slots, then grid cells, then plan metres, and hands each differing
 * place to a Collector. The Collector counts every place but keeps only the first `most`, each
 * with a reason taken from the sources' limits. Plan metres are merged into runs, while cells and
 * slots stay single.
 */
#include "scenario_tool/decompile/built_differences.h"

#include <bit>
#include <type_traits>

#include "output/binary_files.h"
#include "output/record_layout.h"
#include "readback/describe.h"
#include "readback/display_text.h"

namespace scenario::tool {
namespace {

/// A member's value as text: a number, or a text in quotes.
template <typename T>
std::string value_text(const T& value) {
  // Strings are shown through shown_1252 in quotes; every other member type must be accepted by
  // std::to_string.
  if constexpr (std::is_same_v<T, std::string>) {
    return "\"" + shown_1252(value) + "\"";
  } else {
    return std::to_string(value);
  }
}

/// The members that differ between two records of one type, in file order.
template <typename Record>
std::string changes(const Record& from, const Record& to) {
  // The first pass records the read record's names and values; the second walks `to` in the same
  // member order, so index i pairs like members. An empty result means every member prints alike.
  std::vector<std::string> before;
  std::vector<std::string> names;
  for_each_member(from, [&](const MemberInfo& info, const auto& member) {
    names.emplace_back(info.name);
    before.push_back(value_text(member));
  });
  std::string text;
  std::size_t i = 0;
  for_each_member(to, [&](const MemberInfo&, const auto& member) {
    const std::string after = value_text(member);
    if (after != before[i]) {
      text += (text.empty() ? "" : "; ") + names[i] + " " + before[i] + " -> " + after;
    }
    ++i;
  });
  return text;
}

/// What the sources cannot express at `index` of `file`: the first limit that covers it, or a
/// word on the file.
std::string reason_at(const std::vector<Inexpressible>& limits, BinaryKind file,
                      std::int64_t index) {
  // Only the first index of a place is tested, so a run of metres takes the reason of its first
  // metre.
  for (const Inexpressible& limit : limits) {
    if (limit.place.covers(file, index)) {
      return limit.reason;
    }
  }
  switch (file) {
    case BinaryKind::grid:
      return "no record of the sources builds this cell as it is";
    case BinaryKind::table:
      return "no record of the sources writes these members";
    case BinaryKind::profile:
      return "no curve record gives these points";
  }
  return "";
}

// Counts every differing place in `places` but stores at most `most` differences; reasons are
// looked up only for the stored ones.
class Collector {
 public:
  Collector(const std::vector<Inexpressible>& limits, std::size_t most)
      : limits_(limits), most_(most) {}

  void add(BinaryKind file, std::int64_t first, std::int64_t last, std::string what) {
    ++out_.places;
    if (out_.differences.size() < most_) {
      out_.differences.push_back(
          {{file, first, last}, std::move(what), reason_at(limits_, file, first)});
    }
  }
  BuiltDifferences take() { return std::move(out_); }

 private:
  const std::vector<Inexpressible>& limits_;
  std::size_t most_;
  BuiltDifferences out_;
};

void compare_grids(const TrackGrid& read, const TrackGrid& rebuilt, Collector& out) {
  // A missing or differently sized rebuilt grid is one difference over the whole read grid, so
  // cells are compared only when both grids have the same upper index.
  if (!rebuilt.exists() || rebuilt.upper() != read.upper()) {
    out.add(BinaryKind::grid, 0, read.upper(),
            "the rebuilt grid has " +
                std::to_string(rebuilt.exists() ? rebuilt.cells().size() : 0) +
                " cells, the grid read " + std::to_string(read.cells().size()));
    return;
  }
  for (std::int64_t c = 0; c <= read.upper(); ++c) {
    if (!(read.at(c) == rebuilt.at(c))) {
      out.add(BinaryKind::grid, c, c, changes(read.at(c), rebuilt.at(c)));
    }
  }
}

void compare_tables(const ScenarioTable& read, const ScenarioTable& rebuilt, Collector& out) {
  for (std::size_t slot = 0; slot < read.size(); ++slot) {
    if (!(read[slot] == rebuilt[slot])) {
      const auto s = static_cast<std::int64_t>(slot);
      out.add(BinaryKind::table, s, s, changes(read[slot], rebuilt[slot]));
    }
  }
}

bool same_element(const PlanElement& a, const PlanElement& b) {
  // Values compare by their 64-bit pattern rather than by ==, so two values count as the same only
  // when every bit matches.
  return a.tag == b.tag &&
         std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value);
}

/// Runs of metres whose point differs, each named once.
void compare_plans(const DecodedPlan& read, const DecodedPlan& rebuilt, Collector& out) {
  // Different metre counts give one difference spanning the read plan; the run search below needs
  // both plans to have the same length.
  if (rebuilt.metres() != read.metres()) {
    out.add(BinaryKind::profile, 0, read.last_metre(),
            "the rebuilt plan has metres 0 to " + std::to_string(rebuilt.last_metre()) +
                ", the plan read 0 to " + std::to_string(read.last_metre()));
    return;
  }
  std::optional<std::int64_t> first;
  // Adds the open run ending at `last` and clears it; the text shows x and y only at the run's
  // first metre. Does nothing when no run is open.
  auto close = [&](std::int64_t last) {
    if (first) {
      out.add(BinaryKind::profile, *first, last,
              "x and y differ (" + std::string(profile_tag_name(read.at(0, *first).tag)) + " " +
                  std::to_string(read.at(0, *first).value) + ", " +
                  std::to_string(read.at(1, *first).value) + " -> " +
                  profile_tag_name(rebuilt.at(0, *first).tag) + " " +
                  std::to_string(rebuilt.at(0, *first).value) + ", " +
                  std::to_string(rebuilt.at(1, *first).value) + " at the first)");
      first.reset();
    }
  };
  for (std::int64_t m = 0; m < read.metres(); ++m) {
    const bool same = same_element(read.at(0, m), rebuilt.at(0, m)) &&
                      same_element(read.at(1, m), rebuilt.at(1, m));
    if (!same && !first) {
      first = m;
    } else if (same) {
      // A matching metre ends any open run at the previous metre: if metres 3 to 5 differ and 6
      // matches, the place is metres 3 to 5.
      close(m - 1);
    }
  }
  // Closes a run that reaches the last metre, since no matching metre ended it.
  close(read.last_metre());
}

}  // namespace

// One index gives the singular noun, as in "table slot 85"; a range gives the plural, as in "grid
// cells 10 to 12".
std::string place_text(const BuiltPlace& place) {
  const std::string first = std::to_string(place.first);
  const std::string range =
      place.first == place.last ? first : first + " to " + std::to_string(place.last);
  switch (place.file) {
    case BinaryKind::grid:
      return (place.first == place.last ? "grid cell " : "grid cells ") + range;
    case BinaryKind::table:
      return (place.first == place.last ? "table slot " : "table slots ") + range;
    case BinaryKind::profile:
      return (place.first == place.last ? "plan metre " : "plan metres ") + range;
  }
  return range;
}

std::string member_changes(const TrackCell& from, const TrackCell& to) {
  return changes(from, to);
}

std::string member_changes(const ScenarioEntry& from, const ScenarioEntry& to) {
  return changes(from, to);
}

BuiltDifferences built_differences(const BuiltFiles& built, const CompileOutcome& rebuilt,
                                   const std::vector<Inexpressible>& limits, std::size_t most) {
  Collector out(limits, most);
  // Without a compiled grid nothing is compared: the whole read grid is one difference, and the
  // table and plan are not checked.
  if (!rebuilt.compiled || !rebuilt.state.track_grid.exists()) {
    out.add(BinaryKind::grid, 0, built.grid.upper(), "the sources build no grid");
    return out.take();
  }
  // The order table, grid, plan decides which places fill the first `most` differences.
  compare_tables(built.table, rebuilt.state.scenario_table, out);
  compare_grids(built.grid, rebuilt.state.track_grid, out);
  if (built.plan) {
    if (rebuilt.state.line_profile.exists()) {
      // The rebuilt profile is encoded and decoded so it is compared in the same decoded form as
      // the plan read.
      compare_plans(*built.plan, decode_profile(encode_profile(rebuilt.state.line_profile)), out);
    } else {
      out.add(BinaryKind::profile, 0, built.plan->last_metre(), "the sources build no plan");
    }
  }
  return out.take();
}

}  // namespace scenario::tool
