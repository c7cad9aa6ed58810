# SPDX-License-Identifier: MIT
# What `cmake --install` puts in a prefix, and the Debian package made from it.
#
#   <prefix>/bin/curbside                     the program (the Debian package: /usr/games)
#   <prefix>/share/curbside/assets/...        scenes, prefabs, sounds, textures, icons, ads
#   <prefix>/share/curbside/assets/fonts/     the two DejaVu Sans faces the texts use
#   <prefix>/share/applications/, icons/hicolor/, metainfo/, man/man6/, doc/curbside/
#                                             the desktop entry, icon, AppStream metadata,
#                                             manual page, copyright and changelog
#
# The program finds its assets as <bin>/../share/curbside/assets (src/app/asset_folder.h),
# so these places stay fixed whatever GNUInstallDirs would say: /usr/games/../share is
# /usr/share as /usr/bin/../share is.

set(CURBSIDE_MAINTAINER "Curbside developers <developers@curbside-game.org>" CACHE STRING
    "Who maintains the Debian package: the Maintainer field, the changelog, the copyright")
set(CURBSIDE_HOMEPAGE "https://curbside-game.org" CACHE STRING
    "The game's home page: the package's Homepage field and the AppStream metadata")
set(CURBSIDE_DEBIAN_REVISION 1)
set(CURBSIDE_DEBIAN_VERSION ${PROJECT_VERSION}-${CURBSIDE_DEBIAN_REVISION})
# The id the desktop and software centres know the game by: the home page's domain reversed.
set(CURBSIDE_APP_ID org.curbside_game.curbside)

# A prefix gets the program in bin/, a Debian package in games/ (the Debian policy for games):
# the two are components of their own, and the package takes the second.
install(TARGETS curbside RUNTIME DESTINATION bin COMPONENT program)
install(TARGETS curbside RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/curbside/assets COMPONENT game)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)
configure_file(${packaging}/copyright.in ${generated}/copyright @ONLY)
configure_file(${packaging}/changelog.Debian.in ${generated}/changelog.Debian @ONLY)
configure_file(${packaging}/${CURBSIDE_APP_ID}.metainfo.xml.in
               ${generated}/${CURBSIDE_APP_ID}.metainfo.xml @ONLY)
# -n: no name or time stamp in the gzip header, the same bytes every time.
execute_process(COMMAND gzip -9nc ${generated}/changelog.Debian
                OUTPUT_FILE ${generated}/changelog.Debian.gz RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${generated}/changelog.Debian")
endif()
install(FILES ${generated}/copyright ${generated}/changelog.Debian.gz
        DESTINATION share/doc/curbside COMPONENT game)
install(FILES ${packaging}/lintian-overrides DESTINATION share/lintian/overrides RENAME curbside
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${packaging}/${CURBSIDE_APP_ID}.desktop DESTINATION share/applications
        COMPONENT game)
install(FILES ${generated}/${CURBSIDE_APP_ID}.metainfo.xml DESTINATION share/metainfo
        COMPONENT game)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/curbside_${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME curbside.png COMPONENT game)
endforeach()

# The manual page, written when the program is linked (src/app/CMakeLists.txt).
if(NOT CMAKE_CROSSCOMPILING)
  install(FILES ${CMAKE_BINARY_DIR}/man/curbside.6.gz DESTINATION share/man/man6 COMPONENT game)
endif()

# The fonts come from the build machine (Debian's fonts-dejavu-core), so a prefix
# installed anywhere draws its texts. The Debian package leaves them out and
# depends on that package instead: the text renderer falls back to the system's
# font folders.
find_file(CURBSIDE_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
          /usr/share/fonts/TTF /usr/share/fonts/dejavu)
find_file(CURBSIDE_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          /usr/share/fonts/TTF /usr/share/fonts/dejavu)
if(CURBSIDE_FONT_REGULAR AND CURBSIDE_FONT_BOLD)
  install(FILES ${CURBSIDE_FONT_REGULAR} ${CURBSIDE_FONT_BOLD}
          DESTINATION share/curbside/assets/fonts COMPONENT fonts)
  if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
    install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION share/curbside/assets/fonts
            RENAME COPYING COMPONENT fonts)
  endif()
else()
  message(WARNING "DejaVuSans.ttf or DejaVuSans-Bold.ttf not found: an installed game draws "
                  "its texts with the system's fonts only (install fonts-dejavu-core)")
endif()

set(CPACK_PACKAGE_NAME curbside)
set(CPACK_PACKAGE_VENDOR "Curbside developers")
set(CPACK_PACKAGE_CONTACT "${CURBSIDE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CURBSIDE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The control file's long description under the summary, wrapped as Debian wants it (lines
# under 80).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick a car in the garage, then drive numbered parking missions through the
city, stunt ramp tracks with checkpoints, or a drag race against a
computer-driven car. Missions pay cash and experience; cash buys more cars.
Free roam among the city's traffic is there too.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CURBSIDE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CURBSIDE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CURBSIDE_DEBIAN_REVISION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# One package of the game's files and the program in /usr/games: the fonts come from their
# own package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL game debian)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (SDL2, SDL2_ttf, SDL2_mixer, Bullet, SQLite)
# from dpkg-shlibdeps; by name the fonts, and the GL and EGL libraries SDL opens
# when the window starts, and a GL driver.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
