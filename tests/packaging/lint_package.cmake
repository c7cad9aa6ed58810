# SPDX-License-Identifier: MIT
# The Debian package as a distribution would check it: `lintian` finds no error and no
# warning in it, and the desktop entry, the AppStream metadata and the manual page it carries
# pass their own validators (desktop-file-validate, appstreamcli, man's warnings).
#
#   cmake -DBUILD=<build folder> -DOUT=... -P lint_package.cmake
file(REMOVE_RECURSE ${OUT})
foreach(tool lintian desktop-file-validate appstreamcli man)
  string(MAKE_C_IDENTIFIER "${tool}" variable)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    message(FATAL_ERROR "${tool} is not installed: bash tools/setup.sh --dev installs it")
  endif()
endforeach()
execute_process(COMMAND cpack -G DEB -B ${OUT}/package WORKING_DIRECTORY ${BUILD}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}): ${output}\n${errors}")
endif()
file(GLOB package ${OUT}/package/curbside_*.deb)

# Informational tags are listed for whoever reads the log, and fail nothing.
execute_process(COMMAND ${lintian} --fail-on error,warning --display-info --tag-display-limit 0
                        ${package}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "lintian ${package}:\n${output}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian found errors or warnings in the package (${result})")
endif()

execute_process(COMMAND dpkg-deb -x ${package} ${OUT}/root)
set(share ${OUT}/root/usr/share)
file(GLOB desktop ${share}/applications/*.desktop)
file(GLOB metainfo ${share}/metainfo/*.metainfo.xml)
foreach(check IN ITEMS "${desktop_file_validate};${desktop}"
                       "${appstreamcli};validate;--no-net;${metainfo}"
                       "${man};--warnings;-l;${share}/man/man6/curbside.6.gz")
  execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  # man prints its warnings on stderr and the page on stdout.
  if(NOT result EQUAL 0 OR (check MATCHES "man" AND errors))
    message(FATAL_ERROR "${check} failed (${result}):\n${output}\n${errors}")
  endif()
endforeach()
