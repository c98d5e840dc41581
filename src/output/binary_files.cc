#include "output/binary_files.h"

#include "model/file_names.h"
#include "model/model_error.h"
#include "output/byte_sink.h"

namespace scenario {

std::string encode_profile(const LineProfile& profile) {
  const std::vector<ProfileTag>& tags = profile.tags();
  const std::vector<double>& values = profile.values();
  std::size_t size = 0;
  for (ProfileTag tag : tags) {
    size += tag == ProfileTag::real ? 10 : tag == ProfileTag::integer ? 4 : 2;
  }
  std::string out;
  out.reserve(size);
  ByteSink sink(out);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    sink.u16(static_cast<std::uint16_t>(tags[i]));
    if (tags[i] == ProfileTag::integer) {
      sink.i16(static_cast<std::int16_t>(values[i]));
    } else if (tags[i] == ProfileTag::real) {
      sink.f64(values[i]);
    }
  }
  return out;
}

std::string encode_table(const ScenarioTable& table) {
  std::string out;
  out.reserve(k_slot_count * k_record_bytes_without_text + 256);
  ByteSink sink(out);
  for (const ScenarioEntry& e : table) {
    const std::string text =
        e.text.size() > k_max_text_bytes ? e.text.substr(0, k_max_text_bytes) : e.text;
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
  return out;
}

std::string encode_grid(const TrackGrid& grid) {
  std::string out;
  out.reserve(grid.cells().size() * k_cell_bytes);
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
  return out;
}

std::vector<std::string> write_binary_files(const BuildState& state, const Workspace& workspace) {
  if (!state.track_grid.exists()) {
    throw ModelError("the grid does not exist (no line length was read)");
  }
  std::vector<std::string> written;
  if (state.with_profile != 0) {
    if (!state.line_profile.exists()) {
      throw ModelError("the profile does not exist (no line length was read)");
    }
    const std::string name = profile_file_name(state.scenario_name);
    workspace.files.replace_file(workspace.path_of(name), encode_profile(state.line_profile));
    written.push_back(name);
  }
  const std::string table = table_file_name(state.scenario_name, state.train_code);
  workspace.files.replace_file(workspace.path_of(table), encode_table(state.scenario_table));
  written.push_back(table);
  const std::string grid = grid_file_name(state.scenario_name, state.train_code);
  workspace.files.replace_file(workspace.path_of(grid), encode_grid(state.track_grid));
  written.push_back(grid);
  return written;
}

}  // namespace scenario
