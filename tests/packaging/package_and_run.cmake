# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build folder makes one, whose
# control file names the fonts' package and the libraries the program links,
# which holds no fonts of its own, which puts the program in /usr/games with
# the desktop's files beside it (entry, icons, metadata, manual page, copyright
# and changelog), and whose program, unpacked anywhere, starts headless from
# another working directory and reaches the menu.
#
#   cmake -DBUILD=<build folder> -DSCRIPT=<script> -DOUT=... -P package_and_run.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/elsewhere)
unset(ENV{CURBSIDE_ASSET_DIR})
execute_process(COMMAND cpack -G DEB -B ${OUT}/package WORKING_DIRECTORY ${BUILD}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}): ${output}\n${errors}")
endif()
file(GLOB packages ${OUT}/package/curbside_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "not one package but ${count}: ${packages}")
endif()

execute_process(COMMAND dpkg-deb --field ${packages} Depends OUTPUT_VARIABLE depends)
foreach(needed IN ITEMS fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0
                        libsqlite3-0 libbullet libgl1 libegl1)
  if(NOT depends MATCHES "${needed}")
    message(FATAL_ERROR "the package does not depend on ${needed}: ${depends}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents)
if(contents MATCHES "\\.ttf")
  message(FATAL_ERROR "the package carries fonts of its own")
endif()

foreach(field IN ITEMS Section Maintainer Homepage Version)
  execute_process(COMMAND dpkg-deb --field ${packages} ${field} OUTPUT_VARIABLE value)
  string(STRIP "${value}" value)
  message(STATUS "${field}: ${value}")
  if(value STREQUAL "" OR value MATCHES "example")
    message(FATAL_ERROR "the package's ${field} is missing or a placeholder: '${value}'")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -x ${packages} ${OUT}/root RESULT_VARIABLE result)
set(usr ${OUT}/root/usr)
set(expected games/curbside share/doc/curbside/copyright share/doc/curbside/changelog.Debian.gz
    share/man/man6/curbside.6.gz share/metainfo/org.curbside_game.curbside.metainfo.xml
    share/applications/org.curbside_game.curbside.desktop)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/curbside.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${usr}/${file})
    message(FATAL_ERROR "the package has no /usr/${file}")
  endif()
endforeach()
if(EXISTS ${usr}/bin)
  message(FATAL_ERROR "the package puts a program in /usr/bin, not only /usr/games")
endif()
file(STRINGS ${usr}/share/applications/org.curbside_game.curbside.desktop entry)
foreach(line IN ITEMS "StartupWMClass=curbside" "Exec=curbside" "Icon=curbside")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}: ${entry}")
  endif()
endforeach()
# The manual page lists every option of --help.
execute_process(COMMAND ${usr}/games/curbside --help OUTPUT_VARIABLE help)
execute_process(COMMAND gzip -dc ${usr}/share/man/man6/curbside.6.gz OUTPUT_VARIABLE page)
string(REGEX MATCHALL "\n  --[a-z-]+" options "${help}")
foreach(option IN LISTS options)
  string(STRIP "${option}" option)
  string(REPLACE "-" "\\\\-" escaped "${option}")
  if(NOT page MATCHES "fB${escaped}\\\\fR")
    message(FATAL_ERROR "the manual page does not list ${option}")
  endif()
endforeach()

execute_process(
  COMMAND ${usr}/games/curbside --headless --script ${SCRIPT} --data-dir ${OUT}/data
          --dump-state ${OUT}/dump.json
  WORKING_DIRECTORY ${OUT}/elsewhere
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the packaged game exited with ${result}\n${output}\n${errors}")
endif()
file(READ ${OUT}/dump.json dump)
string(JSON scene GET "${dump}" scene)
if(NOT scene STREQUAL "MainMenu")
  message(FATAL_ERROR "the packaged game is on the scene '${scene}', not the menu")
endif()
