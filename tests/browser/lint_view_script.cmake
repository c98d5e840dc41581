# Lints the viewer page's script with ESLint as the page runs it: its files joined in order into
# one script (they share one scope there), so that a name used in one file and defined in another
# is checked too. cmake -DSCRIPTS=a.js,b.js -DCONFIG=.eslintrc.json -DWORK=folder -P this
string(REPLACE "," ";" SCRIPTS "${SCRIPTS}")
set(joined "")
foreach(script ${SCRIPTS})
  file(READ "${script}" text)
  get_filename_component(name "${script}" NAME)
  string(APPEND joined "// ---- ${name}\n${text}")
endforeach()
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/view_script.js" "${joined}")
find_program(ESLINT eslint REQUIRED)
# Debian's ESLint finds its modules under /usr/share/nodejs whichever Node.js runs it.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${ESLINT} --no-eslintrc --config "${CONFIG}" view_script.js
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ESLint found faults in the viewer's script (lines of ${WORK}/view_script.js, "
                      "each file starting after its '// ---- NAME' line)")
endif()
