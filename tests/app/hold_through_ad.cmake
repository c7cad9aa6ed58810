# SPDX-License-Identifier: MIT
# The hold-through-ad script in an offscreen window with a screenshot at the
# end, as a bug report's run would be: the car must be well under way after it.
#
#   cmake -DCURBSIDE=... -DSCRIPT=... -DADS=... -DOUT=... -P hold_through_ad.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{ASAN_OPTIONS} "detect_leaks=0")  # the GL driver's own, at exit
execute_process(
  COMMAND ${CURBSIDE} --scene Game --script ${SCRIPT} --ads ${ADS} --data-dir ${OUT}
          --window 320x180 --screenshot ${OUT}/end.png
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result EQUAL 2)
  message(STATUS "no OpenGL context with SDL's offscreen driver: skipped")
  return()
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "curbside exited with ${result}\n${output}\n${errors}")
endif()
file(READ ${OUT}/held.json dump)
string(JSON count LENGTH "${dump}" cars)
math(EXPR last "${count} - 1")
set(speed "")
foreach(i RANGE ${last})
  string(JSON player GET "${dump}" cars ${i} player)
  if(player)
    string(JSON speed GET "${dump}" cars ${i} speed)
  endif()
endforeach()
if(speed STREQUAL "" OR speed LESS 30)
  message(FATAL_ERROR "the held throttle was lost: the car goes ${speed} km/h")
endif()
message(STATUS "the car goes ${speed} km/h")
