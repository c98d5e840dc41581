# Writes OUTPUT, a C++ source that holds the watch's part of the page as the strings declared in
# watch_web.h: cmake -DOUTPUT=watch_web.cc -DJS=watch.js -DCSS=watch.css -P this

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/embed.cmake)

set(body "")
embed(k_watch_js "${JS}" "</script")
embed(k_watch_css "${CSS}" "</style")
file(WRITE "${OUTPUT}.new" "// Written by embed_watch_web.cmake from the watch's page files; edit those, not this.
#include \"scenario_tool/watch/watch_web.h\"

namespace scenario::tool {
${body}
}  // namespace scenario::tool
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
