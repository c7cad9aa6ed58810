# SPDX-License-Identifier: MIT
# Records a mission of the mission fixture (or with no FIXTURE, the game) played
# by a script (after the menu's choice of MODE, when given), replays the
# recording in another data folder whose saves differ, and compares the two
# state dumps byte for byte; the replay must leave that folder's saves alone.
# With TIME_TEXT, the text at that path (a finish time) is printed from both.
# With REFUSALS, damaged, cut-short and another build's recordings must each be
# refused with their one line and a non-zero exit.
#
#   cmake -DCURBSIDE=... [-DFIXTURE=...] -DSCRIPT=... [-DMODE=...] -DOUT=...
#         [-DTIME_TEXT=PATH] [-DREFUSALS=ON] -P record_and_replay.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/recorded ${OUT}/replayed)
file(READ ${SCRIPT} mission)
if(MODE)
  file(WRITE ${OUT}/play.script
    "set key Cash int 150\n"
    "set run GameConstants gameMode ${MODE}\n"
    "set run GameConstants currentParkingLevel 0\n"
    "set run GameConstants currentRampMission 0\n"
    "load Game\n"
    "${mission}")
else()
  file(WRITE ${OUT}/play.script "${mission}")
endif()
if(FIXTURE)
  set(fixture --headless --assets ${FIXTURE})
  set(start --scene MissionPersistent)
else()  # the game itself, from its splash screen
  set(fixture --headless)
  set(start)
endif()

function(run_checked)
  execute_process(COMMAND ${CURBSIDE} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors TIMEOUT 100)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "curbside ${ARGN}\nexited with ${result}\n${output}\n${errors}")
  endif()
endfunction()

run_checked(${fixture} ${start} --script ${OUT}/play.script
            --data-dir ${OUT}/recorded --dump-state ${OUT}/recorded/dump.json
            --record ${OUT}/run.replay)
# The player whose folder watches the replay has saves of their own.
file(WRITE ${OUT}/own.script "set key Cash int 9999\nset key XPPoints int 77\n")
run_checked(${fixture} ${start} --script ${OUT}/own.script --frames 1
            --data-dir ${OUT}/replayed)
run_checked(${fixture} --replay ${OUT}/run.replay --data-dir ${OUT}/replayed
            --dump-state ${OUT}/replayed/dump.json)

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/recorded/dump.json
                        ${OUT}/replayed/dump.json RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  execute_process(COMMAND diff ${OUT}/recorded/dump.json ${OUT}/replayed/dump.json
                  OUTPUT_VARIABLE diff)
  message(FATAL_ERROR "the replay's state dump differs from the recorded run's:\n${diff}")
endif()

file(WRITE ${OUT}/print.script "expect key Cash 9999\nexpect key XPPoints 77\n")
execute_process(COMMAND ${CURBSIDE} ${fixture} ${start} --frames 1
                        --script ${OUT}/print.script --data-dir ${OUT}/replayed
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the replay changed the player's saves: ${errors}")
endif()

if(TIME_TEXT)
  foreach(side recorded replayed)
    file(READ ${OUT}/${side}/dump.json dump)
    string(JSON frame GET "${dump}" frame)
    set(time "")
    string(JSON count LENGTH "${dump}" texts)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON path GET "${dump}" texts ${i} path)
      if(path STREQUAL TIME_TEXT)
        string(JSON time GET "${dump}" texts ${i} text)
      endif()
    endforeach()
    if(time STREQUAL "")
      message(FATAL_ERROR "the ${side} run shows no ${TIME_TEXT}")
    endif()
    message(STATUS "${side}: finish time ${time} s, frame ${frame}")
  endforeach()
endif()

if(REFUSALS)
  file(READ ${OUT}/run.replay recording)
  string(LENGTH "${recording}" size)
  math(EXPR half "${size} / 2")
  string(SUBSTRING "${recording}" 0 ${half} cut)
  file(WRITE ${OUT}/cut.replay "${cut}")
  string(REPLACE "named throttle" "named nitro" damaged "${recording}")
  file(WRITE ${OUT}/damaged.replay "${damaged}")
  file(WRITE ${OUT}/version.replay "curbside-replay 99\n")
  # Another build: the same program with other scene data.
  file(COPY ${FIXTURE}/ DESTINATION ${OUT}/other_assets)
  file(APPEND ${OUT}/other_assets/scenes/Game.json " ")
  run_checked(--headless --assets ${OUT}/other_assets --scene MissionPersistent
              --script ${OUT}/play.script --data-dir ${OUT}/other --record ${OUT}/other.replay)

  set(failures "")
  foreach(case
      "cut|the replay is cut short (it has no end line)"
      "damaged|the replay is damaged: its checksum does not match"
      "version|the replay has format version 99; this build reads 1"
      "other|the replay was recorded by another build of the game")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 line)
    execute_process(COMMAND ${CURBSIDE} ${fixture} --replay ${OUT}/${name}.replay
                            --data-dir ${OUT}/refused RESULT_VARIABLE result
                    ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
    string(FIND "${errors}" "${line}" at)
    string(REGEX MATCHALL "\n" newlines "${errors}")
    list(LENGTH newlines lines)
    if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$" OR at EQUAL -1 OR NOT lines EQUAL 1)
      set(failures "${failures}\n${name}: exit ${result}, stderr: ${errors}")
    endif()
  endforeach()
  if(failures)
    message(FATAL_ERROR "recordings not refused as they should be:${failures}")
  endif()
endif()
