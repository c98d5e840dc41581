#include "scenario_tool/watch/watch_loop.h"

#include <algorithm>

namespace scenario::tool {
namespace {

bool any_matters(const std::vector<std::filesystem::path>& changed,
                 const std::function<bool(const std::filesystem::path&)>& matters) {
  return std::any_of(changed.begin(), changed.end(), matters);
}

}  // namespace

void run_watch_loop(const WaitForChanges& wait,
                    const std::function<bool(const std::filesystem::path&)>& matters,
                    const std::function<void()>& build, const std::function<bool()>& go_on,
                    const WatchTiming& timing) {
  using Clock = std::chrono::steady_clock;
  build();
  while (go_on()) {
    if (!any_matters(wait(std::chrono::milliseconds(-1)), matters)) {
      continue;
    }
    // The burst goes on while files of interest keep changing, up to the longest wait; changes
    // to other files (the page written beside the sources) neither end nor lengthen it.
    const Clock::time_point last_chance = Clock::now() + timing.longest;
    Clock::time_point quiet_from = Clock::now() + timing.quiet;
    for (Clock::time_point now = Clock::now(); now < std::min(quiet_from, last_chance);
         now = Clock::now()) {
      // Rounded up: a wait that ends before the quiet time is over would only wait again.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(std::min(quiet_from, last_chance) - now);
      const bool changed = any_matters(wait(std::max(left, std::chrono::milliseconds(1))), matters);
      if (!go_on()) {
        return;
      }
      if (changed) {
        quiet_from = Clock::now() + timing.quiet;
      }
    }
    build();
  }
}

}  // namespace scenario::tool
