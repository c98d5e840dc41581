#pragma once

#include <cstdint>
#include <string>

#include "model/build_state.h"
#include "platform/workspace.h"
#include "readers/field_reader.h"

namespace scenario {

/// The state of one run of the source reader, shared by its line and train phases.
struct ReaderContext {
  BuildState& state;
  const Workspace& workspace;

  // Line phase.
  std::int32_t current_gradient = 0;
  std::int32_t next_board_slot = 80;
  std::int32_t gradient_cell = 0;
  std::int32_t profile_metre = 2;

  // Train phase.
  std::int32_t speed_cell = 0;
  std::int32_t current_speed = 0;
  std::int32_t adhesion_cell = 0;
  std::int32_t current_adhesion = 0;
  std::int32_t station_slot = 1;

  std::string line_source_path() const;
  std::string train_source_path() const;

  /// Reads the keyword field of a record into `current_field` and remembers its line.
  void read_keyword(FieldReader& reader, SourceKind source) {
    state.current_field = reader.read_text();
    state.trace.current = SourcePlace{source, reader.field_line()};
  }
};

/// How the line phase ended.
enum class LinePhaseEnd : std::uint8_t {
  go_on,  // the line source is closed and deleted; the train phase follows
  stop    // the whole run ends here (a code was set, the train source is not touched)
};

/// The line phase: opens the line source, reads its general section and its geometry and
/// lineside records, and at its end closes and deletes it and completes the fills.
LinePhaseEnd read_line_source(ReaderContext& context);

/// The train phase: opens the train source, reads it to its end or to an exit, and deletes it.
void read_train_source(ReaderContext& context);

}  // namespace scenario
