# Install rules and the Debian package. The binary goes to libexec; the launcher `topovu` on the
# PATH finds the maps and the help file in ../share/topovu from its own place, so any prefix works.
include(GNUInstallDirs)

set(TOPOVU_DATADIR ${CMAKE_INSTALL_DATADIR}/topovu)
# The Debian package puts the commands in games/, as Debian keeps its games; `make install` in bin/.
set(TOPOVU_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the launcher and the tools go, under the prefix")
set(TOPOVU_MAINTAINER "TOPOVU developers <topovu@example.org>" CACHE STRING "The Debian package's maintainer")
set(TOPOVU_HOMEPAGE "https://example.org/topovu" CACHE STRING
    "Where the program's page and the screenshot of the AppStream metadata are published")

install(TARGETS topovu RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/topovu)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/topovu.sh
        DESTINATION ${TOPOVU_BINDIR} RENAME topovu)

# The tools a user runs, under the program's own prefix; each only where it is built.
foreach(tool sc1 remote prn2png library)
  if(TARGET ${tool})
    install(PROGRAMS $<TARGET_FILE:${tool}> DESTINATION ${TOPOVU_BINDIR} RENAME topovu-${tool})
  endif()
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/EUR.MAP ${CMAKE_SOURCE_DIR}/data/GB.MAP
              ${CMAKE_SOURCE_DIR}/data/NO.MAP ${CMAKE_SOURCE_DIR}/data/TOPOVU.HLP
        DESTINATION ${TOPOVU_DATADIR})
file(GLOB TOPOVU_DEMO_FILES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/data/demo/*.SC1 ${CMAKE_SOURCE_DIR}/data/demo/*.sim
     ${CMAKE_SOURCE_DIR}/data/demo/*.lbl ${CMAKE_SOURCE_DIR}/data/demo/*.MOD)
install(FILES ${TOPOVU_DEMO_FILES} DESTINATION ${TOPOVU_DATADIR}/demo)
# The demo's real airports in a scenery directory of their own (SD= names it), so that the
# stand-ins of the user's first scenery directory stay the active ones where both lie.
file(GLOB TOPOVU_REAL_DEMO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/real/*.SC1)
install(FILES ${TOPOVU_REAL_DEMO_FILES} DESTINATION ${TOPOVU_DATADIR}/real)

# Manual pages and the changelog are installed compressed, as Debian keeps them.
set(TOPOVU_MAN_GZ ${CMAKE_BINARY_DIR}/topovu.6.gz)
add_custom_command(OUTPUT ${TOPOVU_MAN_GZ}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/topovu.6 > ${TOPOVU_MAN_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/topovu.6 VERBATIM)
set(TOPOVU_TOOL_MAN_GZ)
foreach(page topovu-sc1 topovu-remote topovu-prn2png topovu-library)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.1.gz
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/${page}.1 > ${CMAKE_BINARY_DIR}/${page}.1.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}.1 VERBATIM)
  list(APPEND TOPOVU_TOOL_MAN_GZ ${CMAKE_BINARY_DIR}/${page}.1.gz)
endforeach()
set(TOPOVU_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TOPOVU_CHANGELOG_GZ}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${TOPOVU_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(topovu_docs ALL DEPENDS ${TOPOVU_MAN_GZ} ${TOPOVU_TOOL_MAN_GZ} ${TOPOVU_CHANGELOG_GZ})
install(FILES ${TOPOVU_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TOPOVU_TOOL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/topovu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# What software centres list: the description, the screenshot and the menu entry it launches.
configure_file(${CMAKE_SOURCE_DIR}/packaging/topovu.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/org.example.topovu.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.example.topovu.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/topovu.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${TOPOVU_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME topovu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "map viewer and editor for flight-simulator scenery files")
set(CPACK_PACKAGE_DESCRIPTION
    "TOPOVU scans a directory of SC1 scenery files and shows where each scenery\nlies over a background map of coastlines and borders and what it holds, and\nedits radius, centre and the simulator's mode file. It runs in an SDL2 window\nor headless, driven by an input script.")
set(CPACK_PACKAGE_CONTACT "${TOPOVU_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_STRIP_FILES ON)
include(CPack)

# What `cmake --install` gives is checked as a user would run it.
add_test(NAME InstalledProgram
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install_check.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(InstalledProgram PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
