# What `cmake --install` lays out (GNU install directories):
#   bin/peekwell                                the executable
#   lib/peekwell/                               the program folder (AppDir):
#     Languages/, skins/, plugins/, helpers     found from bin/ as ../lib/peekwell
#   include/peekwell/listerplugin.h             the plugin interface, when present
#   share/applications/peekwell.desktop         menu entry and file associations
#   share/icons/hicolor/*/apps/peekwell.*       the application icon
#   share/metainfo/org.peekwell.peekwell.metainfo.xml  software-centre entry
#   share/man/man1/peekwell.1.gz                manual page
#   share/doc/peekwell/                         copyright, changelog.gz
# Targets of the program folder install themselves through
# peekwell_install_appdir() (cmake/PeekwellTargets.cmake).

set(dist "${CMAKE_SOURCE_DIR}/dist")

install(TARGETS peekwell RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

foreach(folder Languages skins)
  if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/data/${folder}")
    install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/${folder}/" DESTINATION "${PEEKWELL_INSTALL_APPDIR}/${folder}")
  endif()
endforeach()

if(EXISTS "${CMAKE_SOURCE_DIR}/include/peekwell")
  install(DIRECTORY "${CMAKE_SOURCE_DIR}/include/peekwell/" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/peekwell"
          FILES_MATCHING PATTERN "*.h")
endif()

install(FILES "${dist}/peekwell.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${dist}/org.peekwell.peekwell.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${dist}/peekwell.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
file(GLOB icon_sizes RELATIVE "${dist}/icons" "${dist}/icons/*")
foreach(size ${icon_sizes})
  install(FILES "${dist}/icons/${size}/peekwell.png" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps")
endforeach()
install(FILES "${CMAKE_BINARY_DIR}/dist/peekwell.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The Debian package's documents: the copyright file and the changelog and
# manual page compressed as the packaging rules ask (gzip -9n: no name, no
# time stamp, so the bytes do not change from build to build).
set(docs_out "${CMAKE_BINARY_DIR}/dist")
add_custom_command(
  OUTPUT "${docs_out}/changelog.gz" "${docs_out}/peekwell.1.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${docs_out}"
  COMMAND gzip -9nc "${dist}/debian/changelog" > "${docs_out}/changelog.gz"
  COMMAND gzip -9nc "${dist}/peekwell.1" > "${docs_out}/peekwell.1.gz"
  DEPENDS "${dist}/debian/changelog" "${dist}/peekwell.1"
  COMMENT "Compressing the changelog and the manual page")
add_custom_target(peekwell_docs ALL DEPENDS "${docs_out}/changelog.gz" "${docs_out}/peekwell.1.gz")
install(FILES "${dist}/debian/copyright" "${docs_out}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/peekwell")

# scripts/package.sh: one Debian package of everything installed above.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME peekwell)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Peekwell developers <maintainers@users.noreply.c-seed-e45da8b0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "universal file viewer")
# CPack puts the summary on the first line and indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Peekwell shows one window with a folder tree and a file list on the left
and a viewer pane that shows the chosen file in a view that suits it:
text in 71 single-byte code pages, UTF-8 or UTF-16, fixed-width binary
lines or a hex dump for files of any size, rich text, pictures, audio and
video, web pages, PDF and office documents, and anything a Lister plugin
offers to show.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Dependencies come from the binaries (dpkg-shlibdeps); the office
# converter and the PostScript interpreter are used when present.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PEEKWELL_APP_DIR}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc, libreoffice-impress-nogui | libreoffice-impress, ghostscript")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")
set(CPACK_THREADS 1)
include(CPack)
