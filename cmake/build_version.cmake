# SPDX-License-Identifier: MIT
# Writes the header that tells the program its version and the git commit it is built from
# (with "-dirty" when the tree has changes not yet committed, none outside a git checkout).
# It runs at every build, so a new commit shows without configuring again, and rewrites the
# header only when its text changes, so a build with nothing new compiles nothing.
#
#   cmake -DSOURCE=<top of the tree> -DVERSION=1.0.0 -DOUT=<header> -P build_version.cmake
set(commit "")
find_program(GIT git)
if(GIT AND EXISTS ${SOURCE}/.git)
  # --exclude=* leaves tags out: the commit's own name, whatever has been tagged.
  execute_process(COMMAND ${GIT} -C ${SOURCE} describe --always --dirty --abbrev=12 --exclude=*
                  RESULT_VARIABLE result OUTPUT_VARIABLE described ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(result EQUAL 0 AND described MATCHES "^[0-9a-f]+(-dirty)?$")
    set(commit "${described}")
  endif()
endif()
set(text "// Written by cmake/build_version.cmake at each build.\n"
         "#pragma once\n"
         "#define CURBSIDE_VERSION \"${VERSION}\"\n"
         "#define CURBSIDE_COMMIT \"${commit}\"\n")
string(CONCAT text ${text})
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
