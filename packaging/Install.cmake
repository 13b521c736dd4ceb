# Install rules and the Debian package. Included from the top-level CMakeLists.txt after the
# program's targets exist; everything is installed under the GNU standard folders:
#   bin/tintora
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml
#   share/icons/hicolor/<N>x<N>/apps/<id>.png, share/icons/hicolor/scalable/apps/<id>.svg
#   share/tintora/History.txt (what "Version History" opens; also where a system leaves out the
#     documentation folder, as minimal and container images do)
#   share/tintora/translations/tintora_<lang>.qm (the catalogues of the program's texts)
#   share/man/man1/tintora.1.gz
#   share/lintian/overrides/tintora (the tags shown on purpose)
#   share/doc/tintora/History.txt (and the package's copyright and changelog)
# `cpack -G DEB` in the build folder makes the package from the same rules.

set(pkg ${PROJECT_SOURCE_DIR}/packaging)
set(gen ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tintora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package) also drops the sections that only name the compiler.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tintora\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${PROJECT_SOURCE_DIR}/resources/History.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/tintora)
install(FILES ${PROJECT_SOURCE_DIR}/resources/History.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The catalogues of the program's texts (translations/).
install(FILES ${TINTORA_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tintora/translations)

# The version as the program shows it: "1.2", "1.2.3", "1.2.0.7".
set(TINTORA_RELEASE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
if(NOT PROJECT_VERSION_PATCH EQUAL 0 OR NOT PROJECT_VERSION_TWEAK EQUAL 0)
  string(APPEND TINTORA_RELEASE_VERSION .${PROJECT_VERSION_PATCH})
endif()
if(NOT PROJECT_VERSION_TWEAK EQUAL 0)
  string(APPEND TINTORA_RELEASE_VERSION .${PROJECT_VERSION_TWEAK})
endif()

# The metainfo's links and screenshot, each only when its address is set.
set(TINTORA_METAINFO_LINKS "")
if(NOT TINTORA_HOMEPAGE STREQUAL "")
  string(APPEND TINTORA_METAINFO_LINKS "  <url type=\"homepage\">${TINTORA_HOMEPAGE}</url>\n")
endif()
if(NOT TINTORA_HELP_URL STREQUAL "")
  string(APPEND TINTORA_METAINFO_LINKS "  <url type=\"help\">${TINTORA_HELP_URL}</url>\n")
endif()
if(NOT TINTORA_SCREENSHOT_URL STREQUAL "")
  string(APPEND TINTORA_METAINFO_LINKS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The main window with the spectrum and the colour in every notation</caption>
      <image>${TINTORA_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>\n")
endif()
configure_file(${pkg}/app.desktop.in ${gen}/${TINTORA_APP_ID}.desktop @ONLY)
configure_file(${pkg}/app.metainfo.xml.in ${gen}/${TINTORA_APP_ID}.metainfo.xml @ONLY)
# The installed entry names the program by its absolute path: KWin grants its screenshot service
# (the entry's X-KDE-DBUS-Restricted-Interfaces) only to the program whose path the entry's Exec
# names. The path is known only at install time (the package installs under /usr, a plain
# install under CMAKE_INSTALL_PREFIX).
install(CODE "
  file(READ \"${gen}/${TINTORA_APP_ID}.desktop\" entry)
  string(REPLACE \"\nExec=tintora\n\" \"\nExec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tintora\n\" entry \"\${entry}\")
  set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${TINTORA_APP_ID}.desktop\")
  message(STATUS \"Installing: \${target}\")
  file(WRITE \"\${target}\" \"\${entry}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${target}\")")
install(FILES ${gen}/${TINTORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/app/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TINTORA_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/app/scalable.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TINTORA_APP_ID}.svg)

# The manual page, compressed as Debian wants it.
configure_file(${pkg}/tintora.1.in ${gen}/tintora.1 @ONLY)
add_custom_command(OUTPUT ${gen}/tintora.1.gz
  COMMAND gzip -9n -c ${gen}/tintora.1 > ${gen}/tintora.1.gz
  DEPENDS ${gen}/tintora.1 VERBATIM)
add_custom_target(tintora_manpage ALL DEPENDS ${gen}/tintora.1.gz)
install(FILES ${gen}/tintora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants a copyright file and a compressed changelog in the package's documentation folder.
set(TINTORA_COPYRIGHT_SOURCE "")
if(NOT TINTORA_HOMEPAGE STREQUAL "")
  set(TINTORA_COPYRIGHT_SOURCE "Source: ${TINTORA_HOMEPAGE}\n")
endif()
configure_file(${pkg}/copyright ${gen}/copyright @ONLY)
if(TINTORA_MAINTAINER STREQUAL "")
  message(STATUS "No package maintainer: set TINTORA_MAINTAINER (or DEBEMAIL) to build the Debian package")
endif()
file(WRITE ${gen}/changelog
  "tintora (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${TINTORA_RELEASE_VERSION}; see History.txt.\n\n"
  " -- ${TINTORA_MAINTAINER}  Sat, 17 Jan 2015 12:00:00 +0000\n")
add_custom_command(OUTPUT ${gen}/changelog.gz
  COMMAND gzip -9n -c ${gen}/changelog > ${gen}/changelog.gz
  DEPENDS ${gen}/changelog VERBATIM)
add_custom_target(tintora_changelog ALL DEPENDS ${gen}/changelog.gz)
install(FILES ${gen}/copyright ${gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The lintian tags that this package shows on purpose, each with its reason.
install(FILES ${pkg}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tintora)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TINTORA_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${TINTORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TINTORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small and fast colour picker for the desktop")
# CPack indents the lines after the first; each stays within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Tintora picks a colour from an HSV spectrum, from any pixel of any monitor\n\
through a frozen snapshot with a magnifier, or from the colour dialog, and\n\
shows it at once as RGB, HSV, HLS and CMYK values, an HTML code, a packed hex\n\
value and a decimal triple of red, green and blue. Every change of colour can\n\
go to the clipboard in one of ten formats.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT TINTORA_HOMEPAGE STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TINTORA_HOMEPAGE}")
endif()
# The libraries come from dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so no
# library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Links and documents open through xdg-open; in a Wayland session the native platform plugin and
# the desktop portal (which takes the screenshot) are wanted.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, xdg-desktop-portal")
include(CPack)
