# SPDX-License-Identifier: MIT
# The touch-layout editor across a restart of the program: the throttle is
# dragged to a new place in the menu's settings, and the next run's play
# screen drives from there, and no longer from where it stood.
#
#   cmake -DCURBSIDE=... -DOUT=... -DADS=... -P touch_layout_checks.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(failures "")

# At 1280x720 a reference unit is 2/3 of a pixel: the throttle (210x280,
# 60 in from the bottom-right corner) has its centre at 1170, 133.
file(WRITE ${OUT}/edit.script "wait until active /MainMenu 5
press /Canvas/MainPanel/Settings
press /Canvas/Settings/Box/EditControls
expect active /Canvas/LayoutEditor
pointer down -1 1170 133
frames 1
pointer move -1 1020 233
frames 1
pointer move -1 870 333
frames 1
pointer up -1 870 333
frames 1
press /Canvas/LayoutEditor/Bar/Done
expect active /Canvas/Settings
expect key Layout0_Throttle_X -450
expect key Layout0_Throttle_Y 300
")

# play(NAME SCRIPT): runs it; the speed shown at the end goes into NAME_speed.
function(play name script)
  execute_process(COMMAND ${CURBSIDE} --headless --window 1280x720 --data-dir ${OUT}/data --ads ${ADS}
                          ${ARGN} --script ${script} --dump-state ${OUT}/${name}.json
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
  if(NOT result EQUAL 0)
    set(failures "${failures}\n${name}: exit ${result}: ${errors}" PARENT_SCOPE)
    return()
  endif()
  file(READ ${OUT}/${name}.json dump)
  string(JSON count LENGTH "${dump}" texts)
  math(EXPR last "${count} - 1")
  set(speed "")
  foreach(i RANGE ${last})
    string(JSON path GET "${dump}" texts ${i} path)
    if(path STREQUAL "/Canvas/Hud/SpeedPanel/Speed")
      string(JSON speed GET "${dump}" texts ${i} text)
    endif()
  endforeach()
  set(${name}_speed "${speed}" PARENT_SCOPE)
endfunction()

play(edit ${OUT}/edit.script)
foreach(place old new)
  if(place STREQUAL "old")
    set(at "1170 133")
  else()
    set(at "870 333")
  endif()
  file(WRITE ${OUT}/${place}.script "frames 30\npointer down 0 ${at}\nwait 1.5\n")
  play(${place} ${OUT}/${place}.script --scene Game)
endforeach()
if(NOT old_speed STREQUAL "0 km/h")
  set(failures "${failures}\nthe throttle's old place still drives: ${old_speed}")
endif()
if(new_speed STREQUAL "0 km/h" OR NOT new_speed MATCHES "^[0-9]+ km/h$")
  set(failures "${failures}\nthe throttle's new place does not drive: '${new_speed}'")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
