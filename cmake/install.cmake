# cmake --install: the programs in bin, the shipped data in share/tarnwickfell,
# the manual pages in section 6, the README in share/doc/tarnwickfell. The
# programs find the data relative to their own place, so any prefix works.
include(GNUInstallDirs)

set(TWF_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwickfell)
file(RELATIVE_PATH twf_share_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarnwickfell)
target_compile_definitions(twf_apps PRIVATE TWF_SHARE_FROM_BIN="${twf_share_from_bin}")

# Programs run from the build tree read the source tree's data/ itself, so
# that an edited shipped level needs no copy; the mark is never installed.
file(WRITE ${CMAKE_BINARY_DIR}/tarnwickfell-data "${CMAKE_SOURCE_DIR}/data\n")

install(TARGETS twfgame twfmake zavadade twfcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB twf_shipped_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
install(FILES ${twf_shipped_files} DESTINATION ${TWF_DATA_DESTINATION})
install(FILES man/twfgame.6 man/twfmake.6 man/zavadade.6 man/twfcheck.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB in the build tree: tarnwickfell_VERSION_ARCH.deb. The
# library dependencies (ncursesw, SDL2, the C++ runtime) are read from the
# programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tarnwickfell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode platform game with a level editor")
set(CPACK_PACKAGE_DESCRIPTION
    "Steer the player through levels drawn with box-drawing characters, take\n\
every set of secret plans and keep away from the three enemies. Comes with\n\
the level editor twfmake, the introduction zavadade and the level checker\n\
twfcheck.")
set(CPACK_PACKAGE_CONTACT "Tarnwickfell developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
