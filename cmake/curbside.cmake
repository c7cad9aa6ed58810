# SPDX-License-Identifier: MIT
# Shared helpers for every target of the project.

# The source tree's assets, compiled into the tests and benchmarks only: the
# program finds its assets beside itself when it runs (src/app/asset_folder.h).
set(CURBSIDE_ASSET_DIR ${CMAKE_SOURCE_DIR}/assets)
# Our own code only: third-party headers come in as SYSTEM includes, which the
# compilers do not warn about. g++ 12 reports false -Wrestrict overlaps in
# std::string concatenation at -O3. Under clang -Wconversion covers sign changes too.
set(CURBSIDE_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wpedantic -Werror
    -Wno-missing-field-initializers $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# A unity build compiles several sources as one: to g++ a class of one of them that holds a type
# from its anonymous namespace then looks like a header's class, which it is not.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND CURBSIDE_WARNINGS -Wno-subobject-linkage)
endif()
# The release build hardened as Debian builds its packages (dpkg-buildflags): checked buffer
# functions, stack protection, and the symbol table resolved and made read-only at start.
# Not with the sanitizers, which replace those functions, nor for the browser, which has no
# such loader.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT CURBSIDE_SANITIZE AND NOT EMSCRIPTEN)
  include(CheckCXXCompilerFlag)
  set(CURBSIDE_HARDENING -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "CURBSIDE_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      list(APPEND CURBSIDE_HARDENING ${flag})
    endif()
  endforeach()
  set(CURBSIDE_HARDENING_LINK -Wl,-z,relro -Wl,-z,now)
endif()
if(CURBSIDE_SANITIZE)
  # float-cast-overflow is not part of the compiler's "undefined" set: named here.
  set(CURBSIDE_SAN_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
endif()
if(CURBSIDE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang 14's function check cannot be emitted for some inline functions
  # ("Cannot represent a difference across sections").
  list(APPEND CURBSIDE_SAN_FLAGS -fno-sanitize=function)
endif()
if(CURBSIDE_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets link its driver.
  list(APPEND CURBSIDE_SAN_FLAGS -fsanitize=fuzzer-no-link)
endif()

# Each layer's headers are reachable only as "<layer>/header.h", and only by the
# targets that link that layer: a game file that includes an engine header does
# not find it. The include root of a layer is a folder in the build tree that
# holds a single link named after the layer.
function(curbside_layer_include_root layer out)
  set(root ${CMAKE_BINARY_DIR}/layer_include/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(curbside_apply_flags target)
  target_compile_options(${target} PRIVATE ${CURBSIDE_WARNINGS} ${CURBSIDE_SAN_FLAGS}
                                           ${CURBSIDE_HARDENING})
  target_link_options(${target} PRIVATE ${CURBSIDE_HARDENING_LINK})
  if(CURBSIDE_SANITIZE)
    target_link_options(${target} PRIVATE ${CURBSIDE_SAN_FLAGS})
  endif()
endfunction()

# curbside_layer(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [SEES ...])
# A static library for src/NAME. DEPS are other layers or imported targets.
# SEES are game folders whose headers this one includes without linking them:
# the game folders call each other, and programs link them as one group.
function(curbside_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE_DEPS;SEES" ${ARGN})
  curbside_layer_include_root(${name} root)
  set(seen_roots)
  foreach(other IN LISTS L_SEES)
    curbside_layer_include_root(${other} other_root)
    list(APPEND seen_roots ${other_root})
  endforeach()
  if(NOT L_SOURCES)
    # A layer with headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root} ${seen_roots})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${root} ${seen_roots})
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  curbside_apply_flags(${name})
endfunction()

# Links the game folders, which call each other, as one group, and after them
# the layers whose code the platform headers they include is in.
function(curbside_link_game target)
  if(NOT ARGN)
    return()
  endif()
  list(JOIN ARGN "," group)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
  foreach(impl services physics audio engine)
    if(TARGET ${impl} AND NOT impl IN_LIST ARGN)
      target_link_libraries(${target} PRIVATE ${impl})
    endif()
  endforeach()
endfunction()

include(GoogleTest)

# curbside_test(NAME SOURCES ... [DEPS ...] [GAME ...] [TIMEOUT s] [LABELS ...]
#               [ENVIRONMENT VAR=VALUE ...])
# GAME: the game folders it links. The test program's main (tests/support)
# registers the types named in registered_types.cpp of the test folder. Each
# test case is a ctest test of its own, "NAME.Suite.Case", listed from the
# program when ctest runs it; TIMEOUT is each case's.
function(curbside_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;DEPS;GAME;LABELS;ENVIRONMENT" ${ARGN})
  if("WHOLE" IN_LIST T_DEPS)
    message(FATAL_ERROR "${name}: name the game folders it links after GAME")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/registered_types.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  curbside_link_game(${name} ${T_GAME})
  target_compile_definitions(${name} PRIVATE CURBSIDE_ASSET_DIR="${CURBSIDE_ASSET_DIR}"
    CURBSIDE_TEST_DIR="${CMAKE_SOURCE_DIR}/tests" CURBSIDE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  curbside_apply_flags(${name})
  set(environment SDL_AUDIODRIVER=dummy CURBSIDE_ASSET_DIR=${CURBSIDE_ASSET_DIR} ${T_ENVIRONMENT})
  # The discovery script takes a list value with its separators escaped.
  string(REPLACE ";" "\\;" environment "${environment}")
  set(properties TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
  if(T_LABELS)
    string(REPLACE ";" "\\;" labels "${T_LABELS}")
    list(APPEND properties LABELS "${labels}")
  endif()
  # NO_PRETTY_VALUES: a parameterised case is named by its index or name, not
  # by a dump of its value's bytes (which may hold addresses).
  gtest_discover_tests(${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES
                       DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()

# curbside_bench(NAME SOURCES ... [DEPS ...] [GAME ...])
function(curbside_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS;GAME" ${ARGN})
  if("WHOLE" IN_LIST B_DEPS)
    message(FATAL_ERROR "${name}: name the game folders it links after GAME")
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  curbside_link_game(${name} ${B_GAME})
  target_compile_definitions(${name} PRIVATE CURBSIDE_ASSET_DIR="${CURBSIDE_ASSET_DIR}"
    CURBSIDE_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
  curbside_apply_flags(${name})
endfunction()

# The sources of a layer are the .cpp files of its folder (sub-folders included).
# A backend file for one build only says so in its name: "*_web.cpp" is built
# for the browser alone, "*_desktop.cpp" everywhere else.
function(curbside_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(EMSCRIPTEN)
    list(FILTER found EXCLUDE REGEX "_desktop\\.cpp$")
  else()
    list(FILTER found EXCLUDE REGEX "_web\\.cpp$")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One test program per layer from every *_test.cpp of the folder.
function(curbside_layer_tests name)
  cmake_parse_arguments(T "" "TIMEOUT" "DEPS;GAME;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(found)
    if(NOT T_TIMEOUT)
      set(T_TIMEOUT 300)
    endif()
    curbside_test(${name} SOURCES ${found} DEPS ${T_DEPS} GAME ${T_GAME} TIMEOUT ${T_TIMEOUT}
                  LABELS ${T_LABELS} ENVIRONMENT ${T_ENVIRONMENT})
  endif()
endfunction()
