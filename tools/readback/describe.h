#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "output/decoded_plan.h"

namespace scenario::tool {

/// A decoded value: a name and a whole number ("s1" 4, "speed_kmh" 60).
using Field = std::pair<std::string, std::int64_t>;

/// One grid cell that holds an item, decoded for a person.
struct GridItem {
  std::int64_t cell = 0;
  /// The position in metres the cell stands for, by the kind's index rule: items placed with
  /// round(p / 50 + 1) stand for (cell - 1) x 50, a station marker for the station's end
  /// (cell + 1) x 50, everything else for cell x 50.
  std::int64_t position_m = 0;
  std::uint8_t kind = 0;
  std::string name;           // "signal", "speed-indicator board", ...
  std::vector<Field> fields;  // the packed values split as they were packed
  /// The table slot whose text the item names (a station marker's or location board's
  /// value_a), when it is one of the 87. Many items may name one slot: its text is told once,
  /// by `SlotTexts`, never copied into each item.
  std::optional<std::int32_t> slot;
};

/// A stretch of cells with the same value of one member.
struct Run {
  // 64-bit, so that the metres of any cell count (first_cell x 50) cannot overflow.
  std::int64_t first_cell = 0;
  std::int64_t last_cell = 0;
  std::int64_t value = 0;  // already in the member's unit (km/h, per mille, ...)
};

/// A stretch property of the grid, as runs of equal values.
struct Stretch {
  std::string name;        // "speed_limit_kmh", ...
  std::string unit;        // "km/h", ...
  bool skip_zero = false;  // zero runs are gaps, not values (terrain, approach)
  std::vector<Run> runs;
};

/// An item's values split back as they were packed (s1, d1, ... of a signal; vas, vad, ... of a
/// speed-indicator board); nothing for an empty cell's kind 0 but its four raw values.
std::vector<Field> item_fields(const TrackCell& cell);

/// The speed limit in km/h (stored divided by 5) and the gradient in per mille (stored plus 100).
std::int64_t speed_limit_kmh(const TrackCell& cell);
std::int64_t gradient_per_mille(const TrackCell& cell);

/// "empty", "integer" or "real".
const char* profile_tag_name(ProfileTag tag);

/// The position in metres that `cell` stands for when it holds an item of `kind`.
std::int64_t item_position(std::uint8_t kind, std::int64_t cell);

/// The items of the grid, cell by cell. Cell 1's format marker and integrity code are not items.
std::vector<GridItem> grid_items(const TrackGrid& grid);

/// The texts of a table's slots as UTF-8, each converted once, whatever number of items name it.
class SlotTexts {
 public:
  /// Without a table every text is empty.
  explicit SlotTexts(const ScenarioTable* table);
  /// The text of `slot`; empty for a slot without text, or when there is no table.
  const std::string& of(std::int32_t slot) const;

 private:
  std::vector<std::string> texts_;
};

/// Speed limit (km/h), gradient (per mille), adhesion, terrain and approach codes as runs.
std::vector<Stretch> grid_stretches(const TrackGrid& grid);

/// What a slot of the table is used for.
enum class SlotRole : std::uint8_t {
  unused,
  station,
  location_board,
  progressive_entry,
  general_values,
  line_identity,
  train_identity,
  other
};
const char* slot_role_name(SlotRole role);

/// The role of slot `index`. Slots 1 to 80 hold stations (counting up) and board texts (counting
/// down); a used slot there with nothing but a text is a board.
SlotRole slot_role(const ScenarioTable& table, std::size_t index);

/// A slot decoded: its role and its meaningful members by name (and its text).
struct SlotView {
  std::int32_t slot = 0;
  SlotRole role = SlotRole::unused;
  std::vector<Field> fields;
  std::string text;  // UTF-8
};
std::vector<SlotView> table_view(const ScenarioTable& table);

/// "hh:mm:ss" for seconds after midnight (a value outside one day is shown as seconds).
std::string clock_text(std::int64_t seconds);

/// What the plan says in a few numbers.
struct ProfileSummary {
  std::int64_t last_metre = 0;       // M
  std::int64_t line_length_m = 0;    // M - 7000
  std::int64_t computed_metres = 0;  // metres whose two coordinates hold a value
  bool has_points = false;
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  double total_curvature_deg = 0;  // sum of the turns, left and right alike
  double net_turn_deg = 0;         // right turns positive, left negative
  double path_length_m = 0;
};
ProfileSummary summarise_profile(const DecodedPlan& plan);

/// The plan's point at metre `m` if both coordinates hold a value.
std::optional<std::pair<double, double>> profile_point(const DecodedPlan& plan, std::int64_t metre);

}  // namespace scenario::tool
