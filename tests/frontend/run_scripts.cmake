# SPDX-License-Identifier: MIT
# Plays one or more scripts with the curbside program, headless, one run each
# in turn on the same saved data (a later run sees what an earlier one saved).
#
#   cmake -DCURBSIDE=... -DOUT=... "-DSCRIPTS=a.script;b.script" -P run_scripts.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(run 0)
foreach(script IN LISTS SCRIPTS)
  math(EXPR run "${run} + 1")
  execute_process(
    COMMAND ${CURBSIDE} --headless --script ${script} --data-dir ${OUT} --dump-state ${OUT}/dump${run}.json
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${script}: curbside exited with ${result}\n${output}\n${errors}")
  endif()
endforeach()
