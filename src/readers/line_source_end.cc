#include <cstdint>

#include "readers/line_source.h"

namespace scenario {

void end_line_source(LineSource& source) {
  BuildState& state = source.state;
  ReaderContext& context = source.context;
  source.context.workspace.files.remove_file(source.path);

  // The last gradient holds up to cell U - 3; the last three cells keep a gradient byte of 0.
  // At least one cell is written; cells past the grid's end are skipped.
  const std::int32_t upper = state.track_grid.upper();
  do {
    write_gradient_cell(source);
  } while (context.gradient_cell < upper - 2);

  // The plan runs straight on to metre M - 2; metres M - 1 and M stay empty unless a curve
  // reached them.
  if (state.with_profile != 0) {
    LineProfile& profile = state.line_profile;
    const std::int32_t last = profile.last_metre();
    if (context.profile_metre <= last - 2) {
      profile.straight_to(last - 2);
      context.profile_metre = last - 1;
    }
  }
}

}  // namespace scenario
