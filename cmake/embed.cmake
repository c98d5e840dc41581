# embed(NAME PATHS CLOSING_TAG): appends to `body` a C++ definition of the string_view NAME
# holding the files PATHS (comma-separated, joined in the order given). Each byte becomes a
# character constant, so no text in the files can end a literal early. A file that holds
# CLOSING_TAG (letter case ignored; "" for none) is refused: it is inlined into HTML there.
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
