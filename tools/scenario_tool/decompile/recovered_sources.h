#pragma once

// The records of the two sources read back from a built scenario: every value a record must
// carry to build the cells, slots and metres the scenario holds, and, where no record can build
// them, what the sources cannot express there. `decompile` writes them as sources and proves them
// by compiling them again; `diff` compares the records of two builds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "output/binary_decoders.h"
#include "readback/scenario_facts.h"

namespace scenario::tool {

/// Cells of the grid, slots of the table or metres of the plan, from `first` to `last`.
struct BuiltPlace {
  BinaryKind file = BinaryKind::grid;
  std::int64_t first = 0;
  std::int64_t last = 0;

  bool covers(BinaryKind f, std::int64_t index) const {
    return f == file && index >= first && index <= last;
  }
};

/// What the sources cannot express at a place, and why.
struct Inexpressible {
  BuiltPlace place;
  std::string reason;
};

/// One progressive entry as the line source writes it: "uno", "due" or "tre", its first and
/// second number and its flag (a flag of 1 adds 100 to the second number when it is read).
struct ProgressiveEntry {
  std::string_view word;
  std::int64_t first = 0;
  std::int64_t second = 0;
  std::int64_t flag = 0;
};

struct LineGeneral {
  std::int64_t length = 0;
  std::array<ProgressiveEntry, 3> progressive{};  // in the order written
  std::int64_t background_uno = 0;
  std::int64_t background_due = 0;
  std::int64_t background_tre = 0;
  std::int64_t repetition_start = 0;
  std::int64_t repetition_end = 0;
  int repetition_codes = 4;  // the digit of the keyword: 4 or 9
};

/// A value from `position` on: a gradient (per mille), a speed limit (km/h) or an adhesion.
struct StretchPoint {
  std::int64_t position = 0;
  std::int64_t value = 0;
  std::int64_t first_cell = 0;  // the cells it holds over
  std::int64_t last_cell = 0;
};

struct CurveRecord {
  std::int64_t start = 0;
  std::int64_t length = 0;
  int curve_class = 1;
  bool left = false;
};

/// A mountain span; `separator` marks the empty span that keeps the next one from joining the
/// one before it (a span that starts 150 m or less after the previous one ends takes type 3).
struct MountainSpan {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
  std::int64_t tipo = 0;
  bool separator = false;
  std::int64_t first_cell = 0;
  std::int64_t last_cell = 0;
};

/// A speed-indicator board: posizione, then vas, vbs, vcs, strisces, vad, vbd, vcd, strisced.
struct SpeedBoardRecord {
  std::int64_t position = 0;
  std::array<std::int64_t, 8> values{};
  std::int64_t cell = 0;
};

struct LocationBoardRecord {
  std::int64_t position = 0;
  std::string text;  // Windows-1252
  int slot = 0;
  std::int64_t cell = 0;
};

struct TrainGeneral {
  std::int64_t braked_mass = 0;
  std::int64_t cars = 0;
  std::int64_t sand = 0;
  std::int64_t hours = 0;
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
};

/// A station: its sixteen numbers in the record's order (position, type, length, the ten values,
/// hours, minutes, seconds) and its name.
struct StationRecord {
  std::array<std::int64_t, 16> values{};
  std::string name;  // Windows-1252
  int slot = 0;
  std::optional<std::int64_t> marker_cell;
  std::vector<std::int64_t> approach_cells;
  std::int64_t position() const { return values[0]; }
};

/// A signal: posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo.
struct SignalRecord {
  std::array<std::int64_t, 11> values{};
  std::int64_t cell = 0;
  std::int64_t position() const { return values[0]; }
  std::int64_t aspect() const { return 3 * values[1] + values[6]; }  // sx x 3 + dx
};

/// A slowdown: x, v, l, f_tt, f_ta, d_v.
struct SlowdownRecord {
  std::array<std::int64_t, 6> values{};
  std::int64_t start_cell = 0;
  std::int64_t end_cell = 0;
  std::optional<std::int64_t> board_cell;
};

/// A marker point: a speed marker with its value, or a marker without value for 0.
struct MarkerPointRecord {
  std::int64_t position = 0;
  std::int64_t value = 0;
  std::int64_t cell = 0;
};

/// The train source's records after its general values, speed limits and adhesion, in the order
/// written.
struct TrainItem {
  enum class Kind : std::uint8_t { station, slowdown, signal, marker_point };
  Kind kind = Kind::station;
  std::size_t index = 0;  // into the list of its kind
  /// Written before it: why it stands out of its section or out of position order.
  std::string note;
};

/// Everything the two sources say, read back from a built scenario.
struct RecoveredSources {
  std::string scenario_name;  // as file names take them (UTF-8 where the table's bytes allow)
  std::string train_code;
  bool with_plan = false;

  LineGeneral line;
  std::vector<CurveRecord> curves;
  std::vector<StretchPoint> gradients;
  std::vector<MountainSpan> mountains;
  std::vector<SpeedBoardRecord> speed_boards;
  std::vector<LocationBoardRecord> location_boards;  // in the order written (slots 80, 79, ...)
  std::string location_board_note;  // when that order is not the order along the line

  TrainGeneral train;
  std::vector<StretchPoint> adhesion;
  std::vector<StretchPoint> speed_limits;
  std::vector<StationRecord> stations;
  std::vector<SlowdownRecord> slowdowns;
  std::vector<SignalRecord> signals;
  std::vector<MarkerPointRecord> marker_points;
  std::vector<TrainItem> train_order;

  /// What no record can build, by place.
  std::vector<Inexpressible> limits;
};

/// The records of a built scenario. `plan` may be left without a point function (built without
/// a profile). Speed markers of 180 km/h that the automatic pass may have placed are left out;
/// `decompile` decides which of them are marker points (see `ambiguous_markers`).
RecoveredSources recover_sources(const TrackGrid& grid, const ScenarioTable& table,
                                 const PlanAccess& plan);

/// The cells holding a speed marker of 180 km/h: the automatic pass places such markers, and the
/// files do not tell them from a marker point of that value.
std::vector<std::int64_t> ambiguous_markers(const TrackGrid& grid);

/// A marker point for the speed marker or marker without value in `cell`.
MarkerPointRecord marker_point_at(const TrackGrid& grid, std::int64_t cell);

/// Puts the train source's records in the order that rebuilds the approach codes (see
/// recover_train.cc) and notes the records that stand out of their section.
void order_train_records(const TrackGrid& grid, RecoveredSources& sources);

}  // namespace scenario::tool
