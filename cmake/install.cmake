# cmake --install: the programs in bin, the shipped data in share/tarnwickfell,
# the manual pages in section 6, the README, the changelog and the copyright
# in share/doc/tarnwickfell, the desktop entries, the icon and the AppStream
# metadata where desktops look for them. The programs find the data relative
# to their own place, so any prefix works. The Debian package moves the
# programs to /usr/games (see packaging/deb_staging.cmake): games is, like
# bin, one level below the prefix, so the way to the data stays the same.
include(GNUInstallDirs)

set(TWF_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwickfell)
file(RELATIVE_PATH twf_share_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarnwickfell)
target_compile_definitions(twf_apps PRIVATE TWF_SHARE_FROM_BIN="${twf_share_from_bin}")

# Programs run from the build tree read the source tree's data/ itself, so
# that an edited shipped level needs no copy; the mark is never installed.
file(WRITE ${CMAKE_BINARY_DIR}/tarnwickfell-data "${CMAKE_SOURCE_DIR}/data\n")

# The release the changelog's first entry names is the one being built; its
# date goes into the AppStream metadata.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog twf_changelog)
list(GET twf_changelog 0 twf_first_entry)
if(NOT twf_first_entry MATCHES "^tarnwickfell \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog: the first line names no version")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog begins with ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(TWF_RELEASE_VERSION ${CMAKE_MATCH_1})
foreach(line ${twf_changelog})
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(twf_day ${CMAKE_MATCH_1})
    set(twf_year ${CMAKE_MATCH_3})
    set(twf_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND twf_months ${CMAKE_MATCH_2} twf_month)
    break()
  endif()
endforeach()
if(NOT DEFINED twf_month OR twf_month LESS 0)
  message(FATAL_ERROR "packaging/changelog: the first entry has no date")
endif()
math(EXPR twf_month "${twf_month} + 1")
string(LENGTH "${twf_day}" twf_day_digits)
if(twf_day_digits EQUAL 1)
  set(twf_day 0${twf_day})
endif()
if(twf_month LESS 10)
  set(twf_month 0${twf_month})
endif()
set(TWF_RELEASE_DATE ${twf_year}-${twf_month}-${twf_day})
set(twf_metainfo ${CMAKE_BINARY_DIR}/packaging/io.github.tarnwickfell.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/io.github.tarnwickfell.metainfo.xml.in ${twf_metainfo} @ONLY)

# Manual pages, the changelog and the README as Debian wants them: gzip -9n, no name
# or time stored, so that the same tree gives the same bytes.
find_program(TWF_GZIP gzip REQUIRED)
set(twf_man_pages twfgame twfmake zavadade twfcheck)
set(twf_gzipped)
foreach(page ${twf_man_pages})
  set(source ${CMAKE_SOURCE_DIR}/man/${page}.6)
  set(output ${CMAKE_BINARY_DIR}/packaging/${page}.6.gz)
  add_custom_command(OUTPUT ${output} COMMAND ${TWF_GZIP} -9n -c ${source} > ${output} DEPENDS ${source})
  list(APPEND twf_gzipped ${output})
endforeach()
set(twf_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${twf_changelog_gz}
                   COMMAND ${TWF_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${twf_changelog_gz}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
# The README too: Debian compresses documents over 4 KB.
set(twf_readme_gz ${CMAKE_BINARY_DIR}/packaging/README.md.gz)
add_custom_command(OUTPUT ${twf_readme_gz} COMMAND ${TWF_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/README.md > ${twf_readme_gz}
                   DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
add_custom_target(twf_gzipped ALL DEPENDS ${twf_gzipped} ${twf_changelog_gz} ${twf_readme_gz})

install(TARGETS twfgame twfmake zavadade twfcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB twf_shipped_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
install(FILES ${twf_shipped_files} DESTINATION ${TWF_DATA_DESTINATION})
install(FILES ${twf_gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${twf_readme_gz} ${twf_changelog_gz} packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/tarnwickfell.desktop packaging/tarnwickfell-editor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${twf_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarnwickfell)
foreach(size ${TWF_ICON_SIZES})
  install(FILES ${TWF_ICON_DIRECTORY}/tarnwickfell-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarnwickfell.png)
endforeach()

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
set(CPACK_PACKAGE_CONTACT "Tarnwickfell developers <tarnwickfell@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb_staging.cmake)
include(CPack)
