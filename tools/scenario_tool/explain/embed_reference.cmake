# Writes OUTPUT, a C++ source that holds docs/source-formats.md as the string declared in
# reference.h: cmake -DOUTPUT=reference_text.cc -DREFERENCE=source-formats.md -P this

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/embed.cmake)

set(body "")
embed(k_reference_text "${REFERENCE}" "")
file(WRITE "${OUTPUT}.new" "// Written by embed_reference.cmake from the reference page; edit that, not this.
#include \"scenario_tool/explain/reference.h\"

namespace scenario::tool {
${body}
}  // namespace scenario::tool
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
