#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "readers/field_reader.h"
#include "readers/reader_context.h"

namespace scenario {

/// The open line source: its whole text in memory and the reader over it. Closing it is nothing
/// more than dropping it; deleting it removes the file.
struct LineSource {
  LineSource(ReaderContext& reader_context, std::string source_path, std::string source_text)
      : context(reader_context),
        state(reader_context.state),
        path(std::move(source_path)),
        text(std::move(source_text)),
        reader(text) {
    context.watch(reader);
  }
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  ReaderContext& context;
  BuildState& state;
  std::string path;
  std::string text;  // declared before `reader`, which looks into it
  FieldReader reader;

  void read_keyword() { context.read_keyword(reader, SourceKind::line_source); }
};

/// What the reading does after a record.
enum class LineStep : std::uint8_t {
  next,         // go on with the next field
  end_of_line,  // the line reading ends here; the end of the line source runs, then the train
  stop          // the line source is deleted and a code is set: the whole run ends
};

/// Deletes the line source and sets `code`: an exit that ends the whole run.
LineStep stop_reading(LineSource& source, std::int32_t code);

/// Reads the general section, from the field after "[generale]" to the closing bracketed field
/// (or the end of the file). Returns `stop` when a record ended the run.
LineStep read_general_section(LineSource& source);

/// Sets up the geometry part: the progressive entries put in order, the mountain record, the
/// board slot, the gradient and plan counters and the plan's two starting metres.
void start_geometry(LineSource& source);

/// The records of the geometry and lineside part, each called after its keyword field.
LineStep read_gradient(LineSource& source);
LineStep read_curve(LineSource& source);
LineStep read_mountain(LineSource& source);
LineStep read_speed_board(LineSource& source);
LineStep read_location_board(LineSource& source);

/// Writes the gradient in force into the next unwritten cell; cells past the grid's end (only
/// reached by out-of-order records) are skipped, but the counter still advances.
void write_gradient_cell(LineSource& source);

/// Refuses a record whose position lies too close to the grid's end (code 15, with the
/// position). Returns true when the record may be applied.
bool passes_position_check(LineSource& source, std::int32_t position);

/// Refuses a point item whose cell falls outside the grid (code 15, with the position), like a
/// failed position check. Returns true when the cell lies in the grid.
bool cell_in_grid(LineSource& source, std::int64_t cell, std::int32_t position);

/// Deletes the line source and completes the gradient bytes and the plan to the grid's and the
/// plan's end.
void end_line_source(LineSource& source);

}  // namespace scenario
