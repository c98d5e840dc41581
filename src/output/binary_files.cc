#include "output/binary_files.h"

#include <string_view>

#include "model/file_names.h"
#include "model/model_error.h"
#include "output/byte_sink.h"

namespace scenario {

void write_profile(const LineProfile& profile, ByteOutput& out) {
  const LineProfile::Tags& tags = profile.tags();
  const LineProfile::Values& values = profile.values();
  ByteSink sink(out);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    sink.u16(static_cast<std::uint16_t>(tags[i]));
    if (tags[i] == ProfileTag::integer) {
      sink.i16(static_cast<std::int16_t>(values[i]));
    } else if (tags[i] == ProfileTag::real) {
      sink.f64(values[i]);
    }
  }
  sink.flush();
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

std::vector<std::string> write_binary_files(const BuildState& state, const Workspace& workspace) {
  if (!state.track_grid.exists()) {
    throw ModelError("the grid does not exist (no line length was read)");
  }
  const bool with_profile = state.with_profile != 0;
  std::vector<std::string> names;
  std::vector<FileToReplace> files;
  if (with_profile) {
    if (!state.line_profile.exists()) {
      throw ModelError("the profile does not exist (no line length was read)");
    }
    names.push_back(profile_file_name(state.scenario_name));
    files.push_back({workspace.path_of(names.back()),
                     [&](ByteOutput& out) { write_profile(state.line_profile, out); }});
  }
  names.push_back(table_file_name(state.scenario_name, state.train_code));
  files.push_back({workspace.path_of(names.back()),
                   [&](ByteOutput& out) { write_table(state.scenario_table, out); }});
  names.push_back(grid_file_name(state.scenario_name, state.train_code));
  files.push_back({workspace.path_of(names.back()),
                   [&](ByteOutput& out) { write_grid(state.track_grid, out); }});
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
