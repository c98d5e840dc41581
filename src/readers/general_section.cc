#include <cstdint>
#include <string>
#include <string_view>

#include "model/rounding.h"
#include "readers/line_source.h"
#include "readers/progressive_ordina.h"

namespace scenario {

namespace {

constexpr std::int32_t k_longest_line = 1'000'000;

bool has_all(std::string_view field, std::string_view a, std::string_view b) {
  return contains_exact(field, a) && contains_exact(field, b);
}

/// The line length sizes the grid (about 7000 metres beyond the line's end) and the plan; a
/// second length record starts both afresh.
LineStep read_length(LineSource& source) {
  BuildState& state = source.state;
  const std::int32_t length = source.reader.read_long();
  state.scenario_table[k_general_slot].num_2 = length;
  if (length > k_longest_line) {
    return stop_reading(source, 1);
  }
  create_grid(state, grid_upper_index(length));
  if (state.with_profile != 0) {
    state.line_profile.create(std::int64_t{length} + 7000);
  }
  return LineStep::next;
}

void read_progressive(LineSource& source, int slot) {
  ScenarioEntry& entry = source.state.scenario_table[static_cast<std::size_t>(slot)];
  entry.num_1 = source.reader.read_long();
  entry.num_2 = source.reader.read_long();
  entry.num_3 = source.reader.read_long();
}

/// Signal repetition: its stretch must lie on the 50-metre raster; the number of codes comes from
/// the keyword ("ripetizione segnali 4 codici"), and no stretch means no codes.
LineStep read_signal_repetition(LineSource& source) {
  ScenarioEntry& entry = source.state.scenario_table[k_train_identity_slot];
  entry.num_1 = source.reader.read_long();
  entry.num_2 = source.reader.read_long();
  if (!is_multiple_of(entry.num_1, 50)) {
    return stop_reading(source, 3);
  }
  if (!is_multiple_of(entry.num_2, 50)) {
    return stop_reading(source, 4);
  }
  const std::string& field = source.state.current_field;
  if (contains_exact(field, "4")) {
    entry.num_3 = 4;
  } else if (contains_exact(field, "9")) {
    entry.num_3 = 9;
  } else {
    return stop_reading(source, 5);
  }
  if (entry.num_2 == 0) {
    entry.num_3 = 0;
  }
  return LineStep::next;
}

/// Tries every general record on the keyword field, in a fixed order; the tests are not
/// exclusive. Only the length is recognised whatever its letter case.
LineStep apply_general_records(LineSource& source) {
  BuildState& state = source.state;
  const std::string& field = state.current_field;
  ScenarioEntry& backgrounds = state.scenario_table[k_line_identity_slot];
  if (contains_ignore_case(field, "lunghezza") && contains_ignore_case(field, "percorso")) {
    if (read_length(source) == LineStep::stop) {
      return LineStep::stop;
    }
  }
  // "tre" fills slot 81, "due" 82, "uno" 83; progressive_ordina puts them in order afterwards.
  if (has_all(field, "progressiva", "tre")) {
    read_progressive(source, 81);
  }
  if (has_all(field, "progressiva", "due")) {
    read_progressive(source, 82);
  }
  if (has_all(field, "progressiva", "uno")) {
    read_progressive(source, 83);
  }
  // The second and third backgrounds cross over: "due" goes to num_3, "tre" to num_2.
  if (has_all(field, "sfondo", "uno")) {
    backgrounds.num_1 = source.reader.read_long();
  }
  if (has_all(field, "sfondo", "due")) {
    backgrounds.num_3 = source.reader.read_long();
  }
  if (has_all(field, "sfondo", "tre")) {
    backgrounds.num_2 = source.reader.read_long();
  }
  if (has_all(field, "ripetizione", "segnali")) {
    return read_signal_repetition(source);
  }
  return LineStep::next;
}

/// The field that closes the section: not a dash field, and bracketed ("[curve]").
bool closes_section(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  const std::string_view trimmed =
      first == std::string_view::npos ? std::string_view{} : field.substr(first);
  return !trimmed.starts_with('-') && contains_exact(trimmed, "[") && contains_exact(trimmed, "]");
}

}  // namespace

LineStep read_general_section(LineSource& source) {
  FieldReader& reader = source.reader;
  for (;;) {
    if (reader.at_end()) {
      return LineStep::next;
    }
    source.read_keyword();
    if (reader.at_end()) {
      return LineStep::next;  // the file's last field is not examined
    }
    // Up to ten fields with a minus sign in a row are passed over, with no end test between
    // them: a run that reaches the end of the file reads past it (failure path).
    for (int skipped = 0; skipped < 10; ++skipped) {
      if (contains_exact(source.state.current_field, "-")) {
        source.read_keyword();
      }
    }
    if (apply_general_records(source) == LineStep::stop) {
      return LineStep::stop;
    }
    if (closes_section(source.state.current_field)) {
      return LineStep::next;
    }
  }
}

void start_geometry(LineSource& source) {
  BuildState& state = source.state;
  ReaderContext& context = source.context;
  progressive_ordina(state.scenario_table);
  state.mountains = MountainRecord{};
  context.next_board_slot = k_first_board_slot;
  context.gradient_cell = 0;
  context.profile_metre = 2;
  if (state.with_profile != 0) {
    // The plan starts at the origin with a first step of one metre along +y.
    state.line_profile.set_integer(0, 0, 0);
    state.line_profile.set_integer(1, 0, 0);
    state.line_profile.set_integer(0, 1, 0);
    state.line_profile.set_integer(1, 1, 1);
  }
}

}  // namespace scenario
