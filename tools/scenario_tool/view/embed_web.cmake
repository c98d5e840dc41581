# Writes OUTPUT, a C++ source that holds the viewer page's files as the strings declared in
# view_web.h: cmake -DOUTPUT=view_web.cc -DHTML=view.html -DCSS=view.css -DJS=a.js,b.js -P this
# (the script files are joined in the order given). Each byte becomes a character constant, so
# no text in the files can end a literal early.

function(embed name paths closing_tag)
  string(REPLACE "," ";" paths "${paths}")
  set(hex "")
  foreach(path ${paths})
    file(READ "${path}" text)
    if(closing_tag)
      string(TOLOWER "${text}" lower)
      string(FIND "${lower}" "${closing_tag}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${path} holds '${closing_tag}', which would end its inline element")
      endif()
    endif()
    file(READ "${path}" part HEX)
    string(APPEND hex "${part}")
  endforeach()
  string(REPEAT "[0-9a-f]" 48 line)
  string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," hex "${hex}")
  string(REPLACE "\n" "\n    " hex "${hex}")
  set(names "")
  foreach(path ${paths})
    get_filename_component(name_only "${path}" NAME)
    list(APPEND names "${name_only}")
  endforeach()
  list(JOIN names ", " names)
  set(body "${body}
// ${names}
constexpr char ${name}_bytes[] = {
    ${hex}};
const std::string_view ${name}{${name}_bytes, sizeof ${name}_bytes};
" PARENT_SCOPE)
endfunction()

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
