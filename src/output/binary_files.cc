#include "output/binary_files.h"

#include <algorithm>
#include <string_view>

#include "model/file_names.h"
#include "model/model_error.h"
#include "output/byte_sink.h"

namespace scenario {

namespace {

// Each row of the profile file holds metres 0 and 1 (their starting points, or empty), the
// computed metres as doubles, then the metres not computed, empty. Both rows hold the same tags.

void write_row_start(const LineProfile& profile, std::int16_t metre_1_value, ByteSink& sink) {
  const std::int16_t starting_values[2] = {0, metre_1_value};
  for (std::int64_t metre = 0; metre <= std::min<std::int64_t>(profile.last_metre(), 1); ++metre) {
    if (metre < profile.starting_metres()) {
      sink.u16(static_cast<std::uint16_t>(ProfileTag::integer));
      sink.i16(starting_values[metre]);
    } else {
      sink.u16(static_cast<std::uint16_t>(ProfileTag::empty));
    }
  }
}

void write_row_end(const LineProfile& profile, ByteSink& sink) {
  for (std::int64_t metre = std::max<std::int64_t>(profile.next_metre(), 2);
       metre <= profile.last_metre(); ++metre) {
    sink.u16(static_cast<std::uint16_t>(ProfileTag::empty));
  }
}

/// The bytes of one row: a tag of 2 bytes per metre, 2 more for a starting point, 8 for a
/// computed metre.
std::uint64_t row_bytes(const LineProfile& profile) {
  const std::int64_t metres = std::int64_t{profile.last_metre()} + 1;
  const std::int64_t starting = std::min<std::int64_t>(profile.starting_metres(), metres);
  const std::int64_t computed = std::max<std::int64_t>(profile.next_metre() - 2, 0);
  return static_cast<std::uint64_t>(2 * metres + 2 * starting + 8 * computed);
}

}  // namespace

// Row 1 needs the steps of row 0, so both rows are computed in one walk of the plan: row 0 is
// appended and row 1 stored from its offset, known beforehand, through a buffer of its own; the
// plan is never held whole (bench/README.md has the measurements behind this).
void write_profile(const LineProfile& profile, ByteOutput& out) {
  ByteSink row_0(out);
  ByteSink row_1(out, row_bytes(profile));
  write_row_start(profile, 0, row_0);
  write_row_start(profile, 1, row_1);
  for_each_computed_metre(profile, [&](const PlanPoint& point) {
    row_0.u16(static_cast<std::uint16_t>(ProfileTag::real));
    row_0.f64(point.x);
    row_1.u16(static_cast<std::uint16_t>(ProfileTag::real));
    row_1.f64(point.y);
  });
  write_row_end(profile, row_0);
  write_row_end(profile, row_1);
  row_0.flush();
  row_1.flush();
}

void write_table(const ScenarioTable& table, ByteOutput& out) {
  ByteSink sink(out);
  for (const ScenarioEntry& e : table) {
    // The length is a 16-bit field: a longer text is cut there, so the length always matches.
    const std::string_view text = std::string_view(e.text).substr(0, k_max_text_bytes);
    sink.u8(e.flag_a);
    sink.i32(e.num_1);
    sink.i32(e.num_2);
    sink.i32(e.num_3);
    sink.u8(e.flag_b);
    sink.u16(static_cast<std::uint16_t>(text.size()));
    sink.bytes(text);
    sink.i16(e.word_1);
    sink.i16(e.word_2);
    sink.i16(e.word_3);
    sink.i16(e.word_4);
    sink.i16(e.word_5);
    sink.u8(e.byte_1);
    sink.u8(e.byte_2);
    sink.u8(e.byte_3);
    sink.u8(e.byte_4);
    sink.i32(e.num_4);
  }
  sink.flush();
}

void write_grid(const TrackGrid& grid, ByteOutput& out) {
  ByteSink sink(out);
  for (const TrackCell& c : grid.cells()) {
    sink.u8(c.kind);
    sink.i16(c.value_a);
    sink.i16(c.value_b);
    sink.i16(c.value_c);
    sink.i16(c.value_d);
    sink.u8(c.open_delay);
    sink.u8(c.approach);
    sink.u8(c.terrain);
    sink.u8(c.speed_limit);
    sink.u8(c.gradient);
    sink.u8(c.adhesion);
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
  return encoded(profile, write_profile);
}
std::string encode_table(const ScenarioTable& table) {
  return encoded(table, write_table);
}
std::string encode_grid(const TrackGrid& grid) {
  return encoded(grid, write_grid);
}

std::string binary_set_outcome(const BinarySetError& error) {
  if (!error.earlier_kept()) {
    return "the earlier binary files could not all be put back: the folder may hold files of "
           "two builds";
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
