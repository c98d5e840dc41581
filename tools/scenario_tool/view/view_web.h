#pragma once

#include <string_view>

namespace scenario::tool {

/// The viewer page's own files (web/view.html, web/view.css, web/view.js), embedded at build
/// time so that the tool writes a page without finding them on disk.
extern const std::string_view k_view_html;
extern const std::string_view k_view_css;
extern const std::string_view k_view_js;

}  // namespace scenario::tool
