# What `cmake --install` puts in a prefix, and the Debian package made from it.
#
#   <prefix>/bin/curbside
#   <prefix>/share/curbside/assets/...        scenes, prefabs, sounds, textures, ads
#   <prefix>/share/curbside/assets/fonts/     the two DejaVu Sans faces the texts use
#
# The program finds its assets as <bin>/../share/curbside/assets (src/app/asset_folder.h),
# so these two places stay fixed whatever GNUInstallDirs would say.

install(TARGETS curbside RUNTIME DESTINATION bin COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/curbside/assets COMPONENT game)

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
set(CPACK_PACKAGE_CONTACT "Curbside developers <curbside@curbside.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D car game: parking missions, stunt tracks, drag races")
set(CPACK_PACKAGE_DESCRIPTION "Pick a car in the garage, then drive numbered parking missions \
through the city, stunt ramp tracks with checkpoints, or a drag race against a computer-driven car.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://curbside.example.com")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the game component: the fonts come from their own package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links (SDL2, SDL2_ttf, SDL2_mixer, Bullet, SQLite)
# from dpkg-shlibdeps; by name the fonts, and the GL and EGL libraries SDL opens
# when the window starts, and a GL driver.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
