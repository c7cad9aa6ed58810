# SPDX-License-Identifier: MIT
# Command lines the program must refuse, or runs it must fail, each with one
# line on stderr and a non-zero exit, --version, and a run past the file size
# limit that must go on with its values in memory instead of dying.
#
#   cmake -DCURBSIDE=... -DVERSION=<the project's> -DOUT=... -P command_line_checks.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data ${OUT}/a-folder)
file(WRITE ${OUT}/a-file "")
file(WRITE ${OUT}/cut_short.script "# ends after the run's --frames\nframes 100\nexpect key Cash 1\n")
set(data --data-dir ${OUT}/data)

set(failures "")
# expect_refusal(NAME EXIT_CODE STDERR_PART ARGS...)
function(expect_refusal name code part)
  execute_process(COMMAND ${CURBSIDE} ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE errors
                  OUTPUT_QUIET TIMEOUT 60)
  string(FIND "${errors}" "${part}" at)
  string(REGEX MATCHALL "\n" newlines "${errors}")
  list(LENGTH newlines lines)
  if(NOT result STREQUAL "${code}" OR at EQUAL -1)
    set(failures "${failures}\n${name}: exit ${result}, stderr: ${errors}" PARENT_SCOPE)
  elseif(NOT lines EQUAL 1)
    set(failures "${failures}\n${name}: ${lines} lines on stderr: ${errors}" PARENT_SCOPE)
  endif()
endfunction()

# A bad option or value is one line that names it and points to --help, not the whole usage.
expect_refusal(unknown_option 2 "curbside: unknown option '--florp'; try --help" --headless --florp)
expect_refusal(missing_value 2 "curbside: --frames needs a value; try --help" --headless --frames)
expect_refusal(seconds_nan 2 "--seconds needs a number of seconds, not 'nan'" --headless --seconds nan ${data})
expect_refusal(seconds_inf 2 "--seconds needs a number of seconds, not 'inf'" --headless --seconds inf ${data})
# Runs that would never end in any useful time are refused before they start.
expect_refusal(seconds_huge 2 "--seconds 1e308 is longer than a run may last" --headless --seconds 1e308 ${data})
expect_refusal(frames_huge 2 "--frames 9223372036854775807 is longer than a run may last"
               --headless --frames 9223372036854775807 ${data})
string(REPEAT "wait 3600\n" 25 long_waits)
file(WRITE ${OUT}/long.script "${long_waits}")
expect_refusal(script_longer_than_a_day 2 "the script may wait 25 hours, longer than a run may last"
               --headless ${data} --script ${OUT}/long.script)
# A device at the path is written in place, never replaced.
expect_refusal(dump_to_a_full_device 1 "cannot write the state dump to /dev/full: No space left on device"
               --headless --frames 1 ${data} --dump-state /dev/full)
# An empty name is refused rather than taken for the default folder, and a
# missing asset folder is said before anything reads from it.
execute_process(COMMAND ${CURBSIDE} --headless --frames 1 --data-dir ""
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
if(NOT result EQUAL 2 OR NOT errors MATCHES "--data-dir needs a value, not an empty one")
  set(failures "${failures}\ndata_dir_empty: exit ${result}, stderr: ${errors}")
endif()
expect_refusal(assets_missing 2 "the asset folder ${OUT}/no-assets is not there"
               --headless --frames 1 ${data} --assets ${OUT}/no-assets)
# A pipe in the place of the data folder's log or saves would hold the start
# for ever: the run goes on without the log, and on its values in memory.
file(MAKE_DIRECTORY ${OUT}/piped)
execute_process(COMMAND mkfifo ${OUT}/piped/curbside.log ${OUT}/piped/prefs.db)
execute_process(COMMAND ${CURBSIDE} --headless --frames 1 --data-dir ${OUT}/piped
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 30)
if(NOT result EQUAL 0 OR NOT errors MATCHES "cannot write the log to ${OUT}/piped/curbside.log: it is not a regular file; the run goes on without it"
   OR NOT errors MATCHES "prefs.db is not a regular file")
  set(failures "${failures}\npipes_in_the_data_folder: exit ${result}, stderr: ${errors}")
endif()
# A log that cannot be written is said once (among the log's own lines on
# stderr), and the run fails.
execute_process(COMMAND ${CURBSIDE} --headless --frames 400 ${data} --log /dev/full
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
string(REGEX MATCHALL "cannot write the log to /dev/full: No space left on device" said "${errors}")
list(LENGTH said times)
if(NOT result EQUAL 1 OR NOT times EQUAL 1)
  set(failures "${failures}\nlog_to_a_full_device: exit ${result}, said ${times} times: ${errors}")
endif()
expect_refusal(data_dir_under_a_file 2 "cannot use the data folder ${OUT}/a-file/saves"
               --headless --frames 1 --data-dir ${OUT}/a-file/saves)
expect_refusal(data_dir_is_a_file 2 "cannot use the data folder ${OUT}/a-file: Not a directory"
               --headless --frames 1 --data-dir ${OUT}/a-file)
expect_refusal(log_in_no_folder 2 "cannot write the log to ${OUT}/missing/curbside.log: No such file"
               --headless --frames 1 ${data} --log ${OUT}/missing/curbside.log)
expect_refusal(dump_into_a_folder 2 "--dump-state needs a file name, and ${OUT}/a-folder is a folder"
               --headless --frames 1 ${data} --dump-state ${OUT}/a-folder)
# A folder that cannot be written is found before the run, not after it
# (/proc takes no new file, even from root).
expect_refusal(record_into_a_read_only_folder 2 "--record cannot write /proc/run.replay: the folder /proc cannot be written"
               --headless --frames 1 ${data} --record /proc/run.replay)
expect_refusal(dump_into_a_read_only_folder 2 "--dump-state cannot write /proc/dump.json: the folder /proc cannot be written"
               --headless --frames 1 ${data} --dump-state /proc/dump.json)
expect_refusal(dump_in_no_folder 2 "--dump-state cannot write into ${OUT}/missing: there is no such folder"
               --headless --frames 1 ${data} --dump-state ${OUT}/missing/dump.json)
# A script that cannot run is refused before the run, as a bad command line is;
# one that fails while it runs exits with 1.
file(WRITE ${OUT}/malformed.script "wait 1\nflorp 3\n")
expect_refusal(script_malformed 2 "malformed.script:2: unknown command 'florp'"
               --headless --frames 5 ${data} --script ${OUT}/malformed.script)
expect_refusal(script_missing 2 "${OUT}/missing.script: cannot read the script"
               --headless --frames 5 ${data} --script ${OUT}/missing.script)
expect_refusal(script_cut_short 1 "script failed: ${OUT}/cut_short.script:2: the run ended"
               --headless --frames 5 ${data} --script ${OUT}/cut_short.script)

# --version: CMake's version of the project, the commit when the build knew it, and the
# hash of the program's own file, which another program file does not share.
function(version_of program out)
  execute_process(COMMAND ${program} --version RESULT_VARIABLE result OUTPUT_VARIABLE text
                  ERROR_VARIABLE errors TIMEOUT 30)
  if(NOT result EQUAL 0 OR errors OR NOT text MATCHES
     "^curbside ${VERSION}\n(commit [0-9a-f]+(-dirty)?\n)?program file ([0-9a-f]+)\n$")
    set(failures "${failures}\nversion: exit ${result}, stdout: ${text}, stderr: ${errors}"
        PARENT_SCOPE)
  endif()
  set(${out} "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()
version_of(${CURBSIDE} hash)
file(COPY_FILE ${CURBSIDE} ${OUT}/other-curbside)
file(APPEND ${OUT}/other-curbside "another build")
version_of(${OUT}/other-curbside other_hash)
string(LENGTH "${hash}" hash_length)
if(NOT hash_length EQUAL 16 OR hash STREQUAL other_hash)
  set(failures "${failures}\nversion: the program file's hash ${hash}, another's ${other_hash}")
endif()

# Past the file size limit a write fails instead of killing the game with
# SIGXFSZ: the run ends normally, its values are kept in memory, and the log
# tells of the failed writes.
find_program(PRLIMIT prlimit)
if(PRLIMIT)
  set(saves "wait until active /MainMenu 5\n")
  foreach(i RANGE 1 40)
    string(APPEND saves "set key Key${i} int ${i}\n")
  endforeach()
  string(APPEND saves "expect key Key40 40\n")
  file(WRITE ${OUT}/many_saves.script "${saves}")
  file(MAKE_DIRECTORY ${OUT}/limited)
  execute_process(COMMAND ${PRLIMIT} --fsize=65536 ${CURBSIDE} --headless --data-dir ${OUT}/limited
                          --script ${OUT}/many_saves.script
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
  file(READ ${OUT}/limited/curbside.log log)
  if(NOT result EQUAL 0)
    set(failures "${failures}\nfile_size_limit: exit ${result}: ${errors}")
  elseif(NOT log MATCHES "could not save \"Key[0-9]+\"" OR NOT log MATCHES "gave up saving [0-9]+ values at exit")
    set(failures "${failures}\nfile_size_limit: the log does not tell of the failed writes: ${log}")
  endif()
else()
  message(WARNING "prlimit not found: the file size limit case was skipped")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
