# SPDX-License-Identifier: MIT
# The installed game: `cmake --install` into a fresh prefix, then the program
# started from the prefix in another working directory finds its own assets and
# fonts there. Headless, it goes from the splash screen to the menu; in the
# window (offscreen driver), with the system's font folders hidden, it draws
# its texts with the prefix's fonts. With the prefix's assets moved away it
# refuses to start with one line rather than reading the source tree's.
#
#   cmake -DBUILD=<build folder> -DSCRIPT=<script> -DOUT=... -P install_and_run.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/elsewhere ${OUT}/no_fonts)
set(prefix ${OUT}/prefix)
unset(ENV{CURBSIDE_ASSET_DIR})
unset(ENV{CURBSIDE_FONT_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}): ${errors}")
endif()
set(game ${prefix}/bin/curbside)
foreach(file IN ITEMS ${game} ${prefix}/share/curbside/assets/scenes/Splash.json
                      ${prefix}/share/curbside/assets/ads/network.json)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(
  COMMAND ${game} --headless --script ${SCRIPT} --data-dir ${OUT}/data --dump-state ${OUT}/dump.json
  WORKING_DIRECTORY ${OUT}/elsewhere
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${result}\n${output}\n${errors}")
endif()
file(READ ${OUT}/dump.json dump)
string(JSON scene GET "${dump}" scene)
if(NOT scene STREQUAL "MainMenu")
  message(FATAL_ERROR "the installed game is on the scene '${scene}', not the menu")
endif()

if(EXISTS ${prefix}/share/curbside/assets/fonts/DejaVuSans.ttf)
  set(ENV{SDL_VIDEODRIVER} offscreen)
  set(ENV{SDL_AUDIODRIVER} dummy)
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")  # the GL driver's leftovers at exit
  set(ENV{XDG_DATA_DIRS} ${OUT}/no_fonts)
  set(ENV{XDG_DATA_HOME} ${OUT}/no_fonts)
  set(ENV{HOME} ${OUT}/no_fonts)
  execute_process(
    COMMAND ${game} --frames 3 --screenshot ${OUT}/shot.png --data-dir ${OUT}/window_data
            --dump-state ${OUT}/window_dump.json
    WORKING_DIRECTORY ${OUT}/elsewhere
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  if(result EQUAL 2)
    message(STATUS "no OpenGL context with the offscreen driver: skipped the fonts\n${errors}")
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed game's window run exited with ${result}\n${errors}")
  else()
    file(READ ${OUT}/window_dump.json dump)
    string(JSON log GET "${dump}" log)
    if(log MATCHES "Texts can't be drawn")
      message(FATAL_ERROR "the installed game found no font of its own: ${log}")
    endif()
  endif()
else()
  message(STATUS "the build machine had no DejaVu Sans: no fonts installed to check")
endif()

file(RENAME ${prefix}/share ${prefix}/share-moved)
execute_process(COMMAND ${game} --headless --frames 1 --data-dir ${OUT}/data
                WORKING_DIRECTORY ${OUT}/elsewhere
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 2 OR NOT errors MATCHES "cannot find the game's assets.*--assets DIR")
  message(FATAL_ERROR "without its assets the game exited with ${result}: ${errors}")
endif()
