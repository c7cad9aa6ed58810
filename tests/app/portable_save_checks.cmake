# SPDX-License-Identifier: MIT
# Portable saves through the program: values saved by a run are exported,
# the store is wiped, the file is imported and the game reads the same values;
# a bad file is refused with one line naming the key and the reason, and the
# store stays as it was.
#
#   cmake -DCURBSIDE=... -DOUT=... -P portable_save_checks.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(failures "")

function(run_game data script)
  execute_process(COMMAND ${CURBSIDE} --headless --data-dir ${data} --script ${script}
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
  if(NOT result EQUAL 0)
    set(failures "${failures}\nrun of ${script}: exit ${result}: ${errors}" PARENT_SCOPE)
  endif()
endfunction()

# save(export|import DATA FILE RESULT_VAR ERRORS_VAR)
function(save action data file result_var errors_var)
  execute_process(COMMAND ${CURBSIDE} --data-dir ${data} --${action}-save ${file}
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output TIMEOUT 60)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

# A player's progress, the editor's keys among it; the first-run values come
# from the menu.
file(WRITE ${OUT}/progress.script "wait until active /MainMenu 5
frames 2
set key Cash int 4321
set key Car3 int 1
set key CurrentCar int 3
set key Controller int 2
set key QualityLevel int 3
set key Sound float 0.1
set key Layout2_Wheel_X float 141.25
set key Layout2_Wheel_Size float 1.35
set key Layout0_Mirror int 1
")
run_game(${OUT}/first ${OUT}/progress.script)
save(export ${OUT}/first ${OUT}/save.json result errors)
file(READ ${OUT}/save.json saved)
if(NOT result EQUAL 0 OR NOT saved MATCHES "\"Sound\": {\"type\": \"float\", \"value\": 0.1}"
   OR NOT saved MATCHES "\"Play1\": {\"type\": \"int\", \"value\": 1}")
  set(failures "${failures}\nexport: exit ${result}: ${errors}\n${saved}")
endif()

# Wiped: a fresh folder takes the file, and the game plays on its values.
save(import ${OUT}/second ${OUT}/save.json result errors)
if(NOT result EQUAL 0)
  set(failures "${failures}\nimport: exit ${result}: ${errors}")
endif()
file(WRITE ${OUT}/check.script "expect key Cash 4321
expect key Car3 1
expect key Sound 0.1
expect key Layout2_Wheel_Size 1.35
expect key Play1 1
")
run_game(${OUT}/second ${OUT}/check.script)
save(export ${OUT}/second ${OUT}/again.json result errors)
file(READ ${OUT}/again.json again)
if(NOT again STREQUAL saved)
  set(failures "${failures}\nround trip: the second export differs:\n${again}")
endif()

# Each bad file: exit 1, one line with its reason, and the store unchanged.
string(REPLACE "\"Cash\": {\"type\": \"int\", \"value\": 4321}" "\"Cash\": {\"type\": \"float\", \"value\": 4321}"
       wrong_type "${saved}")
string(REPLACE "\"Cash\":" "\"Cashh\": {\"type\": \"int\", \"value\": 1},\n    \"Cash\":" unknown_key "${saved}")
string(SUBSTRING "${saved}" 0 100 truncated)
string(REPLACE "\"version\": 1" "\"version\": 2" newer "${saved}")
string(REPLACE "\"value\": 3}" "\"value\": 7}" out_of_range "${saved}")
set(cases wrong_type unknown_key truncated newer out_of_range)
set(wrong_type_line "key \"Cash\": saved as an integer, not a float")
set(unknown_key_line "key \"Cashh\": not a key the game saves")
set(truncated_line "cut short: malformed JSON")
set(newer_line "written by a newer version of the game (save format 2; this one reads 1)")
set(out_of_range_line "key \"QualityLevel\": holds 7; it must be from 1 to 3")
foreach(case IN LISTS cases)
  file(WRITE ${OUT}/${case}.json "${${case}}")
  save(import ${OUT}/second ${OUT}/${case}.json result errors)
  string(REGEX MATCHALL "\n" newlines "${errors}")
  list(LENGTH newlines lines)
  string(FIND "${errors}" "cannot import ${OUT}/${case}.json: " named)
  string(FIND "${errors}" "${${case}_line}" at)
  if(NOT result EQUAL 1 OR NOT lines EQUAL 1 OR named EQUAL -1 OR at EQUAL -1)
    set(failures "${failures}\n${case}: exit ${result}, stderr: ${errors}")
  endif()
  save(export ${OUT}/second ${OUT}/after_${case}.json result errors)
  file(READ ${OUT}/after_${case}.json after)
  if(NOT after STREQUAL saved)
    set(failures "${failures}\n${case}: the store changed:\n${after}")
  endif()
endforeach()

# A value the game could not have written is still the player's: exported as
# it is, with a line saying an import refuses it, never left out.
file(WRITE ${OUT}/negative.script "wait until active /MainMenu 5
frames 2
set key Cash int -5
")
run_game(${OUT}/negative ${OUT}/negative.script)
save(export ${OUT}/negative ${OUT}/negative.json result errors)
file(READ ${OUT}/negative.json negative)
if(NOT result EQUAL 0 OR NOT negative MATCHES "\"Cash\": {\"type\": \"int\", \"value\": -5}"
   OR NOT errors MATCHES "key \"Cash\" exported as it is, but an import refuses it")
  set(failures "${failures}\nexport of a value out of range: exit ${result}: ${errors}\n${negative}")
endif()

# Either runs alone: a run asked for beside it is refused, not ignored.
execute_process(COMMAND ${CURBSIDE} --import-save ${OUT}/save.json --headless --data-dir ${OUT}/second
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
if(NOT result EQUAL 2 OR NOT errors MATCHES "--import-save runs alone")
  set(failures "${failures}\nimport beside a run: exit ${result}: ${errors}")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
