# Writes OUTPUT, a C++ source that holds the viewer page's files as the strings declared in
# view_web.h: cmake -DOUTPUT=view_web.cc -DHTML=view.html -DCSS=view.css -DJS=a.js,b.js -P this
# (the script files are joined in the order given). Each byte becomes a character constant, so
# no text in the files can end a literal early.

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/embed.cmake)

set(body "")
embed(k_view_html "${HTML}" "")
embed(k_view_css "${CSS}" "</style")
embed(k_view_js "${JS}" "</script")
file(WRITE "${OUTPUT}.new" "// Written by embed_web.cmake from the viewer page's files; edit those, not this.
#include \"scenario_tool/view/view_web.h\"

namespace scenario::tool {
${body}
}  // namespace scenario::tool
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
