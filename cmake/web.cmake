# SPDX-License-Identifier: MIT
# The browser build (emscripten, WebAssembly + WebGL 2): the same layers and
# program as the desktop's, over the libraries tools/web_setup.sh builds from
# Debian's sources into build/web-deps. No tests or benchmarks: they run on
# the desktop build; the browser test drives this page from there.
#
# The page lands in CURBSIDE_WEB_PAGE_DIR: index.html, curbside.js,
# curbside.wasm and curbside.data (the assets and the two fonts, packed).

set(CURBSIDE_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH
    "The web libraries built by tools/web_setup.sh")
set(CURBSIDE_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page is written")
list(PREPEND CMAKE_PREFIX_PATH ${CURBSIDE_WEB_DEPS})
list(PREPEND CMAKE_FIND_ROOT_PATH ${CURBSIDE_WEB_DEPS})

find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
# Static builds name their targets "-static"; the layers link the plain names.
foreach(lib SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

# Header-only libraries from the Debian -dev packages. /usr/include itself
# cannot go on the path (the host's C library would shadow emscripten's), so
# a folder of links to the three library folders does.
set(header_links ${CMAKE_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${header_links})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/web_setup.sh")
  endif()
  if(NOT EXISTS ${header_links}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${header_links}/${dir} SYMBOLIC)
  endif()
endforeach()
# Before the C++ library's own headers: what it lacks of C++20 (cmake/web_include).
include_directories(SYSTEM BEFORE ${CMAKE_SOURCE_DIR}/cmake/web_include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${header_links})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${header_links})
# Debian's stb has its code in a shared library; here it is compiled in.
file(WRITE ${CMAKE_BINARY_DIR}/stb_code.c
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(curbside_stb STATIC ${CMAKE_BINARY_DIR}/stb_code.c)
target_include_directories(curbside_stb SYSTEM PUBLIC ${header_links}/stb)
add_library(PkgConfig::STB ALIAS curbside_stb)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION ${CURBSIDE_WEB_DEPS}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${CURBSIDE_WEB_DEPS}/include)
add_library(curbside_bullet INTERFACE)
target_include_directories(curbside_bullet SYSTEM INTERFACE ${CURBSIDE_WEB_DEPS}/include/bullet)
target_link_libraries(curbside_bullet INTERFACE ${CURBSIDE_WEB_DEPS}/lib/libBulletDynamics.a
  ${CURBSIDE_WEB_DEPS}/lib/libBulletCollision.a ${CURBSIDE_WEB_DEPS}/lib/libLinearMath.a)
add_library(Bullet::Bullet ALIAS curbside_bullet)
# WebGL comes with emscripten's own GL library; nothing to find.
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(OpenGL::EGL INTERFACE IMPORTED)

# wasm-ld finds an archive's symbols whatever the order: the game folders'
# link group needs no rescan markers.
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN "" "")

# The game throws and catches (a hook's failure is one log line): wasm's own
# exceptions, which every browser with WebGL 2 has.
set(CURBSIDE_WEB_EXCEPTIONS -fwasm-exceptions)
add_compile_options(${CURBSIDE_WEB_EXCEPTIONS})
# clang 14 takes the C++ library's coroutine types (see cmake/web_include/coroutine)
# with a warning that they move in LLVM 15; EM_ASM's JavaScript names its
# arguments $0, $1.
# (after -Wpedantic, which would turn the latter back on).
list(APPEND CURBSIDE_WARNINGS -Wno-deprecated-experimental-coroutine
     -Wno-dollar-in-identifier-extension)
add_link_options(${CURBSIDE_WEB_EXCEPTIONS})

foreach(layer IN LISTS CURBSIDE_LAYERS)
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/${layer}/CMakeLists.txt)
    add_subdirectory(src/${layer})
  endif()
endforeach()

find_file(CURBSIDE_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH)
find_file(CURBSIDE_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH)
if(NOT CURBSIDE_FONT_REGULAR OR NOT CURBSIDE_FONT_BOLD)
  message(FATAL_ERROR "DejaVuSans.ttf and DejaVuSans-Bold.ttf are needed: install fonts-dejavu-core")
endif()

set(page_sources ${CMAKE_SOURCE_DIR}/src/app/web)
set_target_properties(curbside PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CURBSIDE_WEB_PAGE_DIR})
target_link_options(curbside PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency]
  # SDL2 built outside the ports calls emscripten's own autoResumeAudioContext
  # and dynCall from its JavaScript (a file: their names start with '$').
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_sources}/library_functions.json
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -lidbfs.js
  # SHELL: keeps each option with its value (CMake folds repeated options).
  "SHELL:--pre-js ${page_sources}/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CURBSIDE_FONT_REGULAR}@/assets/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${CURBSIDE_FONT_BOLD}@/assets/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET curbside APPEND PROPERTY LINK_DEPENDS ${page_sources}/pre.js)
# The assets are packed at link time: a changed asset relinks the page.
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET curbside APPEND PROPERTY LINK_DEPENDS ${packed_assets})
configure_file(${page_sources}/index.html ${CURBSIDE_WEB_PAGE_DIR}/index.html COPYONLY)
