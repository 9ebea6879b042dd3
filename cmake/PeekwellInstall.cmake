# What `cmake --install` lays out (GNU install directories):
#   bin/peekwell                                the executable
#   lib/peekwell/                               the program folder (AppDir):
#     Languages/, skins/, plugins/, helpers     found from bin/ as ../lib/peekwell
#   include/peekwell/listerplugin.h             the plugin interface, when present
#   share/applications/peekwell.desktop         menu entry and file associations
#   share/icons/hicolor/*/apps/peekwell.*       the application icon
#   share/metainfo/org.peekwell.peekwell.metainfo.xml  software-centre entry
#   share/man/man1/peekwell.1                   manual page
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
install(FILES "${dist}/peekwell.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
