# SPDX-License-Identifier: MIT
# Plays a level, watches it again from its result screen (the script), and
# compares the result figures of the run and of the watched level: they must
# be the same, to the last digit.
#
#   cmake -DCURBSIDE=... -DSCRIPT=... -DADS=... -DOUT=... -P watch_level.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${CURBSIDE} --headless --script ${SCRIPT} --ads ${ADS} --data-dir ${OUT}
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "curbside exited with ${result}\n${output}\n${errors}")
endif()

# The texts of the result screen's box, as "path=text" lines.
function(result_figures file out)
  file(READ ${file} dump)
  string(JSON count LENGTH "${dump}" texts)
  math(EXPR last "${count} - 1")
  set(figures "")
  foreach(i RANGE ${last})
    string(JSON path GET "${dump}" texts ${i} path)
    if(path MATCHES "^/Canvas/Hud/Complete/Box/")
      string(JSON text GET "${dump}" texts ${i} text)
      string(APPEND figures "${path}=${text}\n")
    endif()
  endforeach()
  set(${out} "${figures}" PARENT_SCOPE)
endfunction()

result_figures(${OUT}/played.json played)
result_figures(${OUT}/watched.json watched)
if(NOT played MATCHES "Bonus=[0-9]")
  message(FATAL_ERROR "the run's result screen shows no time:\n${played}")
endif()
if(NOT played STREQUAL watched)
  message(FATAL_ERROR "the watched level ends on other figures\nplayed:\n${played}\nwatched:\n${watched}")
endif()
message(STATUS "the same figures:\n${played}")
