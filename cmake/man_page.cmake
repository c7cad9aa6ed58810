# SPDX-License-Identifier: MIT
# Writes the manual page curbside.6.gz from the program's own --help text, so the two never
# disagree: the usage line becomes the synopsis, each "  --option ARG   what it does" entry
# (with the lines indented under it) an item of OPTIONS, and a line of its own ending in ":"
# ("Exit status:") starts a section of that name whose entries are listed the same way.
#
#   cmake -DPROGRAM=<curbside> -DOUT=<file.6.gz> -DVERSION=1.0.0 -DSUMMARY=... -P man_page.cmake
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE result OUTPUT_VARIABLE help
                ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT help MATCHES "^Usage: ")
  message(FATAL_ERROR "${PROGRAM} --help failed (${result}): ${errors}")
endif()

# Text made safe for roff: backslashes and hyphens escaped, a leading dot or quote defused.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "--window WxH" as bold option words and italic arguments; "0" or "2" stays bold.
function(roff_term term out)
  string(REPLACE " " ";" words "${term}")
  set(parts)
  foreach(word IN LISTS words)
    roff_text("${word}" word)
    if(word MATCHES "^\\\\-" OR NOT parts)
      list(APPEND parts "\\fB${word}\\fR")
    else()
      list(APPEND parts "\\fI${word}\\fR")
    endif()
  endforeach()
  list(JOIN parts " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

roff_text("${SUMMARY}" summary)
set(description "Curbside is a 3D car game. Pick a car in the garage, then drive numbered \
parking missions through the city, stunt ramp tracks with checkpoints, or a drag race against a \
computer-driven car. Missions pay cash and experience; cash buys more cars. Free roam among the \
city's traffic is there too.
.PP
Arrows or WASD drive, space is the handbrake, shift the nitro; Escape, P or a controller's Start \
pauses. The menu works with the mouse, a finger, the keyboard or a game controller. Without \
options the game opens its window on the splash screen.")
set(head ".TH CURBSIDE 6 \"\" \"curbside ${VERSION}\" \"Games\"\n.SH NAME\ncurbside \\- ${summary}\n")
set(page "")

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(section "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Usage: curbside (.*)$")
    roff_text("${CMAKE_MATCH_1}" rest)
    string(APPEND head ".SH SYNOPSIS\n.B curbside\n${rest}\n.SH DESCRIPTION\n${description}\n")
  elseif(line MATCHES "^ *$")
    continue()
  elseif(line MATCHES "^([^ ].*):$")
    string(TOUPPER "${CMAKE_MATCH_1}" heading)
    roff_text("${heading}" heading)
    string(APPEND page ".SH ${heading}\n")
    set(section "${heading}")
  elseif(line MATCHES "^  ([^ ]+( [^ ]+)?)  +([^ ].*)$")
    if(section STREQUAL "")
      string(APPEND page ".SH OPTIONS\n")
      set(section OPTIONS)
    endif()
    # An option's argument is italic; elsewhere ("right trigger") the whole term is bold.
    if(section STREQUAL "OPTIONS")
      roff_term("${CMAKE_MATCH_1}" term)
    else()
      roff_text("${CMAKE_MATCH_1}" term)
      set(term "\\fB${term}\\fR")
    endif()
    roff_text("${CMAKE_MATCH_3}" text)
    string(APPEND page ".TP\n${term}\n${text}\n")
  elseif(line MATCHES "^   +([^ ].*)$")
    roff_text("${CMAKE_MATCH_1}" text)
    string(APPEND page "${text}\n")
  else()
    string(STRIP "${line}" text)
    roff_text("${text}" text)
    string(APPEND page ".PP\n${text}\n")
  endif()
endforeach()
string(APPEND page ".SH FILES\n.TP\n\\fI$XDG_DATA_HOME/curbside\\fR (else \\fI~/.local/share/curbside\\fR)\n"
       "Saved progress, settings, the debug log and the replays of completed levels.\n"
       ".SH ENVIRONMENT\n.TP\n\\fBCURBSIDE_ASSET_DIR\\fR\nThe folder to read the game's assets from, as \\fB\\-\\-assets\\fR does.\n"
       ".TP\n\\fBSDL_VIDEODRIVER\\fR=offscreen\nDraws without a display, for \\fB\\-\\-screenshot\\fR.\n")

get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME_WLE)
set(plain ${dir}/${name})
file(WRITE ${plain} "${head}${page}")
# -n: no name or time stamp in the header, so every build gives the same bytes.
execute_process(COMMAND gzip -9nc ${plain} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${plain}")
endif()
