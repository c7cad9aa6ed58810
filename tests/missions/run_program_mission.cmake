# SPDX-License-Identifier: MIT
# Plays one mission of the mission fixture with the curbside program, headless,
# the way a player would after the menu: the run state the menu would set, then
# the "Game" scene, then the mission's own script. Judged by the state dump.
#
#   cmake -DCURBSIDE=... -DFIXTURE=... -DSCRIPT=... -DMODE=... -DOUT=...
#         -DEXPECT="Cash=250;XPPoints=10;ParkingLevelUnlocked=1" -P run_program_mission.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(READ ${SCRIPT} mission)
file(WRITE ${OUT}/play.script
  "set key Cash int 150\n"
  "set run GameConstants gameMode ${MODE}\n"
  "set run GameConstants currentParkingLevel 0\n"
  "set run GameConstants currentRampMission 0\n"
  "load Game\n"
  "${mission}")
execute_process(
  COMMAND ${CURBSIDE} --headless --assets ${FIXTURE} --scene MissionPersistent
          --script ${OUT}/play.script --data-dir ${OUT} --dump-state ${OUT}/dump.json
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "curbside exited with ${result}\n${output}\n${errors}")
endif()
file(READ ${OUT}/dump.json dump)
foreach(pair IN LISTS EXPECT)
  string(REPLACE "=" ";" kv ${pair})
  list(GET kv 0 key)
  list(GET kv 1 expected)
  string(JSON actual ERROR_VARIABLE missing GET "${dump}" savedKeys ${key})
  if(missing OR NOT actual STREQUAL expected)
    message(FATAL_ERROR "saved ${key} is '${actual}', expected ${expected}")
  endif()
endforeach()
message(STATUS "${MODE}: ${EXPECT}")
