# The Debian package for players, made by CPack from the install rules:
#   cmake --preset package && cmake --build --preset package
#   (cd build/package && cpack -G DEB)
# gives build/package/reelside_<version>_<arch>.deb. It installs under /usr,
# the game in /usr/games as Debian keeps its games (the "package" preset is
# the release build with that one folder changed); the game finds its data in
# /usr/share/reelside beside it.

# Debian keeps a package's copyright and changelog in /usr/share/doc/<package>,
# the changelog compressed at the highest level and without a time stamp.
set(REELSIDE_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
execute_process(
  COMMAND gzip -9 --no-name --stdout ${PROJECT_SOURCE_DIR}/packaging/changelog
  OUTPUT_FILE ${REELSIDE_CHANGELOG_GZ}
  RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress packaging/changelog")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
install(FILES packaging/copyright ${REELSIDE_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/reelside)

set(REELSIDE_PACKAGE_MAINTAINER "Reelside maintainers <maintainers@reelside.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reelside)
set(CPACK_PACKAGE_VENDOR "Reelside")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slot machines played with play money only")
set(CPACK_PACKAGE_DESCRIPTION
    "Reelside is a free-to-play casino game with play money only: three five-reel
slot machines with twenty paylines, free spins and multipliers, player levels,
timed quests, a lottery, a prize wheel, chests and a shop. No real money can
be won or spent.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${REELSIDE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the executable links (libc, libstdc++, SDL2, SDL2_ttf,
# SDL2_image) come from dpkg-shlibdeps; the fonts are read by path at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-color-emoji")
include(CPack)
