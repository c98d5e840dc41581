#pragma once

#include <string_view>

namespace scenario::tool {

/// The watch's part of the page (web/watch.js, web/watch.css), embedded at build time: it shows the
/// build's findings over the picture and reloads the page when the stamp names a newer build.
extern const std::string_view k_watch_js;
extern const std::string_view k_watch_css;

}  // namespace scenario::tool
