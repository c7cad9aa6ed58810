# SPDX-License-Identifier: MIT
# The window's size from the command line: `--window WxH` gives a picture of
# that size under the offscreen driver, and a malformed size is refused with
# status 2 and one line.
#
#   cmake -DCURBSIDE=... -DOUT=... -P run_window_size.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
# Under the sanitizers: the GL driver is unloaded at exit, and what it keeps for
# the process's life can then be named by no module, so no suppression matches.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(
  COMMAND ${CURBSIDE} --window 400x240 --frames 2 --screenshot ${OUT}/shot.png --data-dir ${OUT}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result EQUAL 2)
  message(STATUS "no OpenGL context with the offscreen driver: skipped the picture\n${errors}")
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "curbside exited with ${result}\n${output}\n${errors}")
else()
  # A PNG's width and height are the two big-endian words after its IHDR tag.
  file(READ ${OUT}/shot.png size HEX OFFSET 16 LIMIT 8)
  if(NOT size STREQUAL "00000190000000f0")
    message(FATAL_ERROR "the picture is not 400x240: IHDR size ${size}")
  endif()
endif()
foreach(bad IN ITEMS 400 0x240 400x 40x40 400x240x3 -400x240)
  execute_process(COMMAND ${CURBSIDE} --headless --window ${bad} --frames 1 --data-dir ${OUT}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 2 OR NOT errors MATCHES "--window needs a size")
    message(FATAL_ERROR "--window ${bad}: status ${result}, said: ${errors}")
  endif()
endforeach()
