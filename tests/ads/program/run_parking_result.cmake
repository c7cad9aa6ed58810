# SPDX-License-Identifier: MIT
# Plays a parking level of the mission fixture with the curbside program,
# headless, over a simulated network that always fills, and judges the ads in
# the state dump: the result screen's Big banner and interstitial, closed by
# the player, then Next.
#
#   cmake -DCURBSIDE=... -DFIXTURE=... -DSCRIPT=... -DADS=... -DOUT=... -P run_parking_result.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${CURBSIDE} --headless --assets ${FIXTURE} --scene MissionPersistent --ads ${ADS}
          --script ${SCRIPT} --data-dir ${OUT} --dump-state ${OUT}/dump.json
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "curbside exited with ${result}\n${output}\n${errors}")
endif()
file(READ ${OUT}/dump.json dump)

# The calls of the run, in order, must hold these in this order.
set(expected
  "Initialize"
  "Load AppOpen open" "Load Banner top-high" "Load Interstitial inter-high" "Load Rewarded video-high"
  "Load Banner big"
  "Show AppOpen open"
  "Hide Banner big"
  "Show Banner big"
  "Show Interstitial inter-high"
  "Load Interstitial inter-high"
  "Load Interstitial inter-high")
string(JSON count LENGTH "${dump}" ads calls)
math(EXPR last "${count} - 1")
set(at 0)
list(LENGTH expected wanted)
foreach(i RANGE ${last})
  string(JSON call GET "${dump}" ads calls ${i})
  if(at LESS wanted)
    list(GET expected ${at} next)
    if(call STREQUAL next)
      math(EXPR at "${at} + 1")
    endif()
  endif()
endforeach()
if(at LESS wanted)
  list(GET expected ${at} missing)
  string(JSON calls GET "${dump}" ads calls)
  message(FATAL_ERROR "the ad calls lack '${missing}' in order: ${calls}")
endif()

string(JSON showing GET "${dump}" ads showing)
if(NOT showing STREQUAL "")
  message(FATAL_ERROR "an ad is still on screen: ${showing}")
endif()
string(JSON banners GET "${dump}" ads visibleBanners)
if(NOT banners MATCHES "\"big\"")
  message(FATAL_ERROR "the Big banner is not on screen: ${banners}")
endif()
string(JSON log GET "${dump}" log)
foreach(line "Big Banner" "admob Show Banner " "HandleAdClosed event received" "Closed app open ad")
  if(NOT log MATCHES "\"${line}\"")
    message(FATAL_ERROR "the log lacks '${line}': ${log}")
  endif()
endforeach()
string(JSON shown GET "${dump}" runState AdmobManager isShowingAd)
message(STATUS "ads in order; isShowingAd at the end: ${shown}")
