#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "readback/scenario_facts.h"

namespace scenario::tool {

/// A place on the line that a text names, as a metre from the start.
struct Place {
  std::int64_t metre = 0;
  std::string label;  // "km 324.950", "213,950 m", "station ANCONA"
};

/// Why a text names no place: what it was read as and what the line holds.
struct NoPlace {
  std::string reason;
};

/// The place `text` names on the line of `facts`:
///  - a position in metres from the start: "213950 m", "213,950 m";
///  - a kilometre of the line: "324.950", "324,950", "km 324.950", "324+950" (read through the
///    progressive entries; on a line without them, kilometres from the start);
///  - a station's name or a location board's text, letter case and accents aside (a name given
///    whole first, else the only one it is part of).
/// A kilometre the line reads twice gives its first position.
std::variant<Place, NoPlace> find_place(const ScenarioFacts& facts, std::string_view text);

/// The place `text` names, for the command line's `option` ("--at"): a ToolError that names the
/// option and says why it names none, and that nothing was written.
Place place_of_option(const ScenarioFacts& facts, const std::string& option,
                      const std::string& text);

/// "213,950" for 213950: metres as the pictures write them.
std::string metres_text(std::int64_t metres);

}  // namespace scenario::tool
