#pragma once

#include <string>

namespace scenario::tool {

/// The colours of the pictures (colours.def), by name.
enum class Colour {
#define COLOUR(name, light, dark, what) name,
#include "scenario_tool/colours.def"
#undef COLOUR
};

/// "#1f4e9c": the colour on a light background.
const char* light(Colour colour);

/// The colours as CSS custom properties for the page: ":root{--c-speed:#1f4e9c;...}" and the
/// dark ones on a screen that prefers a dark colour scheme.
std::string colours_css();

}  // namespace scenario::tool
