# SPDX-License-Identifier: MIT
# A short drive of the mission fixture recorded headless and played back in a
# window (the offscreen driver, real time): the game ends in the same state as
# the recorded run, frame, play time, saves, run state and texts alike. The
# window's sound device may differ, so the audio sources are not compared.
#
#   cmake -DCURBSIDE=... -DFIXTURE=... -DOUT=... -P replay_in_window.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/recorded ${OUT}/replayed)
file(WRITE ${OUT}/drive.script
  "set run GameConstants gameMode Parking\n"
  "set run GameConstants currentParkingLevel 0\n"
  "load Game\n"
  "wait until active /Cars/Car0 2\n"
  "hold throttle 0.5\n"
  "wait 0.8\n"
  "release throttle\n"
  "key down LeftArrow\n"
  "wait 0.2\n"
  "key up LeftArrow\n")
execute_process(
  COMMAND ${CURBSIDE} --headless --assets ${FIXTURE} --scene MissionPersistent
          --script ${OUT}/drive.script --data-dir ${OUT}/recorded
          --dump-state ${OUT}/recorded/dump.json --record ${OUT}/drive.replay
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the recorded run exited with ${result}\n${output}\n${errors}")
endif()

set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{ASAN_OPTIONS} "detect_leaks=0")  # the GL driver's own, at exit
execute_process(
  COMMAND ${CURBSIDE} --assets ${FIXTURE} --replay ${OUT}/drive.replay
          --data-dir ${OUT}/replayed --dump-state ${OUT}/replayed/dump.json
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result EQUAL 2 AND errors MATCHES "OpenGL|display")
  message(STATUS "no OpenGL context with the offscreen driver: skipped\n${errors}")
  return()
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "the replay in a window exited with ${result}\n${output}\n${errors}")
endif()

file(READ ${OUT}/recorded/dump.json recorded)
file(READ ${OUT}/replayed/dump.json replayed)
foreach(member frame playTime scene savedKeys runState texts cars)
  string(JSON want ERROR_VARIABLE missing GET "${recorded}" ${member})
  string(JSON have ERROR_VARIABLE missing2 GET "${replayed}" ${member})
  if(NOT missing STREQUAL missing2 OR NOT want STREQUAL have)
    message(FATAL_ERROR "the replay in a window ends with another ${member}:\n${have}\nrecorded:\n${want}")
  endif()
endforeach()
