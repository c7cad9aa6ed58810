# The Debian package: `cpack -G DEB` in the build folder makes one, whose
# control file names the fonts' package and the libraries the program links,
# which holds no fonts of its own, and whose program, unpacked anywhere, starts
# headless from another working directory and reaches the menu.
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

execute_process(COMMAND dpkg-deb -x ${packages} ${OUT}/root RESULT_VARIABLE result)
execute_process(
  COMMAND ${OUT}/root/usr/bin/curbside --headless --script ${SCRIPT} --data-dir ${OUT}/data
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
