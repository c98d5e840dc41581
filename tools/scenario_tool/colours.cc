/*
 * Builds the colour tables from colours.def through the COLOUR X-macro, so k_rows and the Colour
 * enum expand the same list in the same order. That shared order lets light() index rows by the
 * enum value.
 */
#include "scenario_tool/colours.h"

#include <string_view>

namespace scenario::tool {
namespace {

struct Row {
  std::string_view name;
  const char* light;
  const char* dark;
};

constexpr Row k_rows[] = {
#define COLOUR(name, light, dark, what) {#name, light, dark},
#include "scenario_tool/colours.def"
#undef COLOUR
};

std::string custom_properties(bool dark) {
  std::string out = ":root{";
  for (const Row& row : k_rows) {
    std::string name(row.name);
    for (char& c : name) {
      // CSS names use hyphens: a colour named "speed_limit" becomes "--c-speed-limit".
      c = c == '_' ? '-' : c;
    }
    out += "--c-" + name + ":" + (dark ? row.dark : row.light) + ";";
  }
  return out + "}";
}

}  // namespace

const char* light(Colour colour) {
  return k_rows[static_cast<std::size_t>(colour)].light;
}

std::string colours_css() {
  // Printed pages keep the light colours.
  return custom_properties(false) + "\n@media screen and (prefers-color-scheme: dark){" +
         custom_properties(true) + "}\n";
}

}  // namespace scenario::tool
