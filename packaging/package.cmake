# The Debian package for players, made by CPack from the install rules:
#   cmake --preset package && cmake --build --preset package
#   (cd build/package && cpack -G DEB)
# gives build/package/reelside_<version>_<arch>.deb. It installs under /usr,
# the game in /usr/games as Debian keeps its games (the "package" preset is
# the release build with that one folder changed); the game finds its data in
# /usr/share/reelside beside it.

# Debian keeps a package's copyright and changelog in /usr/share/doc/<package>,
# and its manual pages and changelog compressed at the highest level, without
# a time stamp.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
function(reelside_gzip source output)
  execute_process(
    COMMAND gzip -9 --no-name --stdout ${PROJECT_SOURCE_DIR}/${source}
    OUTPUT_FILE ${output}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
endfunction()
reelside_gzip(packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
reelside_gzip(packaging/reelside.6 ${PROJECT_BINARY_DIR}/packaging/reelside.6.gz)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/reelside)
install(FILES ${PROJECT_BINARY_DIR}/packaging/reelside.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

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
