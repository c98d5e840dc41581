#include "output/binary_files.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "model/file_names.h"
#include "model/model_error.h"
#include "output/byte_sink.h"

namespace scenario {

namespace {

/// One element of the profile file: its tag, then the value the tag names (none when empty).
void put_element(ByteSink& sink, ProfileTag tag, double value) {
  sink.put(static_cast<std::uint16_t>(tag));
  switch (tag) {
#define PROFILE_ELEMENT_VALUE(name, type, offset, tag_value, meaning) \
  case static_cast<ProfileTag>(tag_value):                            \
    sink.put(static_cast<type>(value));                               \
    break;
#include "output/record_members.def"
    default:
      break;
  }
}

// Each row of the profile file holds metres 0 and 1 (their starting points, or empty), the
// computed metres as doubles, then the metres not computed, empty. Both rows hold the same tags.

void write_row_start(const LineProfile& profile, double metre_1_value, ByteSink& sink) {
  const double starting_values[2] = {0.0, metre_1_value};
  for (std::int64_t metre = 0; metre <= std::min<std::int64_t>(profile.last_metre(), 1); ++metre) {
    if (metre < profile.starting_metres()) {
      put_element(sink, ProfileTag::integer, starting_values[metre]);
    } else {
      put_element(sink, ProfileTag::empty, 0.0);
    }
  }
}

void write_row_end(const LineProfile& profile, ByteSink& sink) {
  for (std::int64_t metre = std::max<std::int64_t>(profile.next_metre(), 2);
       metre <= profile.last_metre(); ++metre) {
    put_element(sink, ProfileTag::empty, 0.0);
  }
}

/// The bytes of one element of each kind.
constexpr std::int64_t element_bytes(ProfileTag tag) {
  std::int64_t bytes = 0;
#define PROFILE_ELEMENT_TAG(name, type, offset, meaning) \
  bytes += static_cast<std::int64_t>(sizeof(type));
#define PROFILE_ELEMENT_VALUE(name, type, offset, tag_value, meaning) \
  if (tag == static_cast<ProfileTag>(tag_value)) {                    \
    bytes += static_cast<std::int64_t>(sizeof(type));                 \
  }
#include "output/record_members.def"
  return bytes;
}

/// The bytes of one row: an empty element per metre, a starting point or a computed metre
/// larger by its value.
std::uint64_t row_bytes(const LineProfile& profile) {
  const std::int64_t metres = std::int64_t{profile.last_metre()} + 1;
  const std::int64_t starting = std::min<std::int64_t>(profile.starting_metres(), metres);
  const std::int64_t computed = std::max<std::int64_t>(profile.next_metre() - 2, 0);
  const std::int64_t empty = element_bytes(ProfileTag::empty);
  return static_cast<std::uint64_t>(empty * metres +
                                    (element_bytes(ProfileTag::integer) - empty) * starting +
                                    (element_bytes(ProfileTag::real) - empty) * computed);
}

}  // namespace

// Row 1 needs the steps of row 0, so both rows are computed in one walk of the plan: row 0 is
// appended and row 1 stored from its offset, known beforehand, through a buffer of its own; the
// plan is never held whole (bench/README.md has the measurements behind this).
void write_profile(const LineProfile& profile, ByteOutput& out) {
  ByteSink row_0(out);
  ByteSink row_1(out, row_bytes(profile));
  write_row_start(profile, 0.0, row_0);
  write_row_start(profile, 1.0, row_1);
  for_each_computed_metre(profile, [&](const PlanPoint& point) {
    put_element(row_0, ProfileTag::real, point.x);
    put_element(row_1, ProfileTag::real, point.y);
  });
  write_row_end(profile, row_0);
  write_row_end(profile, row_1);
  row_0.flush();
  row_1.flush();
}

void write_profile(const DecodedPlan& plan, ByteOutput& out) {
  ByteSink sink(out);
  for (const PlanElement& e : plan.elements) {
    put_element(sink, e.tag, e.value);
  }
  sink.flush();
}

void write_table(const ScenarioTable& table, ByteOutput& out) {
  ByteSink sink(out);
  for (const ScenarioEntry& e : table) {
    for_each_member(e, [&sink](const MemberInfo&, const auto& member) {
      if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::string>) {
        // The length is a 16-bit field: a longer text is cut there, so the length always
        // matches.
        const std::string_view text = std::string_view(member).substr(0, k_max_text_bytes);
        sink.put(static_cast<std::uint16_t>(text.size()));
        sink.bytes(text);
      } else {
        sink.put(member);
      }
    });
  }
  sink.flush();
}

void write_grid(const TrackGrid& grid, ByteOutput& out) {
  ByteSink sink(out);
  for (const TrackCell& c : grid.cells()) {
    for_each_member(c, [&sink](const MemberInfo&, auto member) { sink.put(member); });
  }
  sink.flush();
}

namespace {

template <typename Model>
std::string encoded(const Model& model, void (*write)(const Model&, ByteOutput&)) {
  StringOutput out;
  write(model, out);
  return std::move(out.text());
}

}  // namespace

std::string encode_profile(const LineProfile& profile) {
  return encoded<LineProfile>(profile, write_profile);
}
std::string encode_profile(const DecodedPlan& plan) {
  return encoded<DecodedPlan>(plan, write_profile);
}
std::string encode_table(const ScenarioTable& table) {
  return encoded(table, write_table);
}
std::string encode_grid(const TrackGrid& grid) {
  return encoded(grid, write_grid);
}

std::string binary_set_outcome(const BinarySetError& error) {
  if (!error.earlier_kept()) {
    return "the earlier binary files could not all be put back: those named hold the new build, "
           "the others the earlier one";
  }
  if (error.with_profile()) {
    return "nothing was replaced: the earlier profile, table and grid files stay as they were";
  }
  return "nothing was replaced: the earlier table and grid files stay as they were, and so "
         "does an earlier profile file (a build without the profile leaves it alone)";
}

std::vector<BinaryFile> binary_files_of(const BuildState& state) {
  if (!state.track_grid.exists()) {
    throw ModelError("the grid does not exist (no line length was read)");
  }
  std::vector<BinaryFile> files;
  if (state.with_profile != 0) {
    if (!state.line_profile.exists()) {
      throw ModelError("the profile does not exist (no line length was read)");
    }
    files.push_back({profile_file_name(state.scenario_name),
                     [&state](ByteOutput& out) { write_profile(state.line_profile, out); }});
  }
  files.push_back({table_file_name(state.scenario_name, state.train_code),
                   [&state](ByteOutput& out) { write_table(state.scenario_table, out); }});
  files.push_back({grid_file_name(state.scenario_name, state.train_code),
                   [&state](ByteOutput& out) { write_grid(state.track_grid, out); }});
  return files;
}

std::vector<std::string> write_binary_files(const BuildState& state, const Workspace& workspace) {
  std::vector<std::string> names;
  std::vector<FileToReplace> files;
  for (BinaryFile& file : binary_files_of(state)) {
    names.push_back(file.name);
    files.push_back({workspace.path_of(file.name), std::move(file.write)});
  }
  const bool with_profile = state.with_profile != 0;
  try {
    workspace.files.replace_files_with(files);
  } catch (const SetNotRestoredError& error) {
    throw BinarySetError(error, false, with_profile);
  } catch (const FileError& error) {
    throw BinarySetError(error, true, with_profile);
  }
  return names;
}

}  // namespace scenario
