#include "scenario_tool/decompile/decompile.h"

#include <algorithm>
#include <set>

#include "output/binary_files.h"
#include "platform/windows_1252.h"
#include "scenario_tool/decompile/built_differences.h"

namespace scenario::tool {
namespace {

/// Compares what a writer produces with the bytes of a file, without holding both.
class ComparingOutput final : public ByteOutput {
 public:
  explicit ComparingOutput(std::string_view expected) : expected_(expected) {}
  void write(std::string_view bytes) override {
    check(position_, bytes);
    position_ += bytes.size();
  }
  void write_at(std::uint64_t offset, std::string_view bytes) override { check(offset, bytes); }
  bool equal() const { return same_ && written_ == expected_.size() && end_ == expected_.size(); }

 private:
  void check(std::uint64_t at, std::string_view bytes) {
    written_ += bytes.size();
    end_ = std::max<std::uint64_t>(end_, at + bytes.size());
    same_ = same_ && at + bytes.size() <= expected_.size() &&
            expected_.substr(static_cast<std::size_t>(at), bytes.size()) == bytes;
  }

  std::string_view expected_;
  std::uint64_t position_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t end_ = 0;
  bool same_ = true;
};

/// True when a source's bytes are also valid UTF-8 beyond ASCII, which a compile that guesses the
/// encoding would read as UTF-8 and convert.
bool reads_as_utf8(const std::string& bytes) {
  const bool beyond_ascii = std::any_of(bytes.begin(), bytes.end(),
                                        [](char c) { return static_cast<unsigned char>(c) > 127; });
  return beyond_ascii && is_utf8(bytes);
}

CompileOutcome rebuild(const RecoveredSources& sources, const SourceTexts& texts,
                       bool windows_1252) {
  CompileRequest request;
  request.line = SourceInput{texts.line, line_source_file(sources)};
  request.train = SourceInput{texts.train, train_source_file(sources)};
  request.scenario_name = sources.scenario_name;
  request.train_code = sources.train_code;
  request.options.with_profile = sources.with_plan;
  request.options.keep_going = true;  // the files are compared whatever the compile reports
  request.options.encoding =
      windows_1252 ? SourceEncoding::windows_1252 : SourceEncoding::automatic;
  return compile_scenario(request);
}

/// The files of a compile compared with the files read: the kinds that differ.
std::vector<BinaryKind> differing_files(const BuiltFiles& built, const CompileOutcome& outcome) {
  if (!outcome.may_write()) {
    std::vector<BinaryKind> all = {BinaryKind::table, BinaryKind::grid};
    if (built.profile_bytes) {
      all.insert(all.begin(), BinaryKind::profile);
    }
    return all;
  }
  std::vector<BinaryKind> kinds;
  for (const BinaryFile& file : binary_files_of(outcome.state)) {
    const bool profile = file.name.ends_with("_linea.dat");
    const BinaryKind kind = profile                       ? BinaryKind::profile
                            : file.name.ends_with(".sim") ? BinaryKind::table
                                                          : BinaryKind::grid;
    const std::string& expected = kind == BinaryKind::profile ? *built.profile_bytes
                                  : kind == BinaryKind::table ? built.table_bytes
                                                              : built.grid_bytes;
    ComparingOutput compare(expected);
    file.write(compare);
    if (!compare.equal()) {
      kinds.push_back(kind);
    }
  }
  return kinds;
}

/// The speed markers of 180 km/h the automatic pass does not place again when the sources hold
/// the markers in `authored`, and the cells where it places one the files do not hold.
struct MarkerCheck {
  std::vector<std::int64_t> missing;
  std::vector<std::int64_t> extra;
};

MarkerCheck check_markers(const TrackGrid& read, const TrackGrid& rebuilt,
                          const std::vector<std::int64_t>& ambiguous,
                          const std::set<std::int64_t>& authored) {
  MarkerCheck check;
  if (!rebuilt.exists() || rebuilt.upper() != read.upper()) {
    return check;
  }
  for (std::int64_t c : ambiguous) {
    const TrackCell& r = rebuilt.at(c);
    if (authored.count(c) == 0 && !(r.kind == k_kind_speed_marker && r.value_a == 180)) {
      check.missing.push_back(c);
    }
  }
  for (std::int64_t c = 0; c <= read.upper(); ++c) {
    if (rebuilt.at(c).kind == k_kind_speed_marker && read.at(c).kind != k_kind_speed_marker) {
      check.extra.push_back(c);
    }
  }
  return check;
}

void set_marker_points(const TrackGrid& grid, RecoveredSources& sources,
                       const std::vector<MarkerPointRecord>& certain,
                       const std::set<std::int64_t>& authored) {
  sources.marker_points = certain;
  for (std::int64_t c : authored) {
    sources.marker_points.push_back(marker_point_at(grid, c));
  }
  std::sort(sources.marker_points.begin(), sources.marker_points.end(),
            [](const MarkerPointRecord& a, const MarkerPointRecord& b) { return a.cell < b.cell; });
  order_train_records(grid, sources);
}

/// Notes for the top of both sources: that they do not rebuild the files, and where.
std::vector<std::string> difference_notes(const Decompiled& d) {
  std::vector<std::string> notes;
  if (d.needs_windows_1252) {
    notes.push_back(
        "decompile: compile these sources with --encoding=windows-1252: their texts are "
        "Windows-1252 bytes that also read as UTF-8");
  }
  if (d.rebuilt) {
    return notes;
  }
  notes.push_back("decompile: these sources do not rebuild the scenario's files byte for byte: " +
                  std::to_string(d.differing_places) +
                  " places differ (read -> rebuilt); what the sources cannot express there:");
  constexpr std::size_t k_most_notes = 40;
  for (std::size_t i = 0; i < d.differences.size() && i < k_most_notes; ++i) {
    const Difference& diff = d.differences[i];
    notes.push_back("decompile: " + place_text(diff.place) + ": " + diff.what + ": " + diff.reason);
  }
  if (d.differing_places > k_most_notes) {
    notes.push_back("decompile: and " + std::to_string(d.differing_places - k_most_notes) +
                    " more places: see the report of scenario_tool decompile");
  }
  return notes;
}

/// Compiles the texts and records how their files compare with the files read.
void prove(const BuiltFiles& built, Decompiled& d) {
  const CompileOutcome outcome = rebuild(d.sources, d.texts, d.needs_windows_1252);
  ++d.rebuilds;
  d.rebuild_errors.clear();
  for (const Diagnostic& diagnostic : outcome.diagnostics) {
    if (diagnostic.severity == Severity::error) {
      d.rebuild_errors.push_back(diagnostic);
    }
  }
  d.differing_files = differing_files(built, outcome);
  d.rebuilt = d.differing_files.empty();
  d.differences.clear();
  d.differing_places = 0;
  if (!d.rebuilt) {
    const BuiltDifferences found =
        built_differences(built, outcome, d.sources.limits, k_max_differences);
    d.differences = found.differences;
    d.differing_places = found.places;
  }
}

}  // namespace

BuiltFiles built_files(std::string table_bytes, std::string grid_bytes,
                       std::optional<std::string> profile_bytes) {
  BuiltFiles built;
  built.table = decode_table(table_bytes);
  built.grid = decode_grid(grid_bytes);
  check_grid_against_table(built.grid, built.table);
  if (profile_bytes) {
    built.plan = decode_profile(*profile_bytes);
    check_profile_against_table(*built.plan, built.table);
  }
  built.table_bytes = std::move(table_bytes);
  built.grid_bytes = std::move(grid_bytes);
  built.profile_bytes = std::move(profile_bytes);
  return built;
}

std::optional<BuiltFiles> built_files(const CompileOutcome& outcome) {
  if (!outcome.may_write()) {
    return std::nullopt;
  }
  std::optional<std::string> profile;
  if (outcome.options.with_profile) {
    profile = encode_profile(outcome.state.line_profile);
  }
  return built_files(encode_table(outcome.state.scenario_table),
                     encode_grid(outcome.state.track_grid), std::move(profile));
}

Decompiled decompile(const BuiltFiles& built) {
  Decompiled d;
  const PlanAccess plan = built.plan ? plan_access(*built.plan) : PlanAccess{};
  d.sources = recover_sources(built.grid, built.table, plan);

  // Which speed markers of 180 km/h are marker points: none at first; each compile whose pass
  // leaves one out makes it a marker point, and one whose pass places a marker where the files
  // hold none (a window's first free cell taken by what was an author's marker) makes the
  // nearest left-out marker before it one.
  const std::vector<MarkerPointRecord> certain = d.sources.marker_points;
  const std::vector<std::int64_t> ambiguous = ambiguous_markers(built.grid);
  std::set<std::int64_t> authored;
  constexpr int k_most_rounds = 12;
  for (int round = 0; round < k_most_rounds && !ambiguous.empty(); ++round) {
    set_marker_points(built.grid, d.sources, certain, authored);
    d.texts = source_texts(d.sources, {});
    const CompileOutcome outcome = rebuild(d.sources, d.texts, false);
    ++d.rebuilds;
    const MarkerCheck check =
        check_markers(built.grid, outcome.state.track_grid, ambiguous, authored);
    const std::size_t before = authored.size();
    authored.insert(check.missing.begin(), check.missing.end());
    for (std::int64_t extra : check.extra) {
      for (auto it = ambiguous.rbegin(); it != ambiguous.rend(); ++it) {
        if (*it < extra && *it >= extra - 24 && authored.count(*it) == 0) {
          authored.insert(*it);
          break;
        }
      }
    }
    if (authored.size() == before) {
      break;
    }
  }
  set_marker_points(built.grid, d.sources, certain, authored);
  d.markers_left_out = ambiguous.size() - authored.size();

  d.texts = source_texts(d.sources, {});
  d.needs_windows_1252 = reads_as_utf8(d.texts.line) || reads_as_utf8(d.texts.train);
  prove(built, d);
  const std::vector<std::string> notes = difference_notes(d);
  if (!notes.empty()) {
    // The notes stand before the general sections, where the readers pass over every field;
    // the sources written are compiled once more, so that what is claimed is what was checked.
    d.texts = source_texts(d.sources, notes);
    prove(built, d);
  }
  return d;
}

}  // namespace scenario::tool
