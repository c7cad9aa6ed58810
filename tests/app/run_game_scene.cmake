# SPDX-License-Identifier: MIT
# Plays the real gameplay scene with the curbside program, headless, and judges
# the state dump: the script must pass and the debug log must stay empty (a
# scene fault is a log line; the ad network does not come up within the run,
# so the ads add no lines of their own). With DISTANCE_FROM, the parking guide's figure
# must have dropped by at least DISTANCE_DROP metres from that run's figure,
# which shows the car drove towards the bay.
#
#   cmake -DCURBSIDE=... -DSCRIPT=... -DOUT=... [-DDISTANCE_FROM=DUMP -DDISTANCE_DROP=M]
#         -P run_game_scene.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${CURBSIDE} --headless --scene Game --script ${SCRIPT} --data-dir ${OUT}
          --dump-state ${OUT}/dump.json --ads ${CMAKE_CURRENT_LIST_DIR}/fixtures/ads_not_ready.json
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "curbside exited with ${result}\n${output}\n${errors}")
endif()
file(READ ${OUT}/dump.json dump)
string(JSON lines LENGTH "${dump}" log)
if(NOT lines EQUAL 0)
  string(JSON log GET "${dump}" log)
  message(FATAL_ERROR "the debug log is not empty: ${log}")
endif()

# The metres the parking guide shows in a dump, or -1 without a figure.
function(guide_distance dump out)
  set(metres -1)
  string(JSON count LENGTH "${dump}" texts)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON path GET "${dump}" texts ${i} path)
    string(JSON value GET "${dump}" texts ${i} text)
    if(path MATCHES "^/Canvas/Hud/Guide/" AND value MATCHES "^([0-9]+)m$")
      set(metres ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${metres} PARENT_SCOPE)
endfunction()

if(DISTANCE_FROM)
  file(READ ${DISTANCE_FROM} before)
  guide_distance("${before}" from)
  guide_distance("${dump}" to)
  if(from LESS 0 OR to LESS 0)
    message(FATAL_ERROR "no guide distance in the dumps (${from}, ${to})")
  endif()
  math(EXPR drop "${from} - ${to}")
  if(drop LESS DISTANCE_DROP)
    message(FATAL_ERROR "the car came only ${drop} m closer to the bay (${from} m to ${to} m)")
  endif()
  message(STATUS "guide distance ${from} m -> ${to} m")
endif()
