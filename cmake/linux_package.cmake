# The installed Linux app: install rules and the Debian package that
# `make package` builds as build/calmora_<version>_amd64.deb (CPack; the
# library dependencies are found by dpkg-shlibdeps).

set(CALMORA_APP_ID "app.calmora.desktop")
# The day this version (the project version) was released: the AppStream
# release entry, the Debian changelog and the manual page carry it.
set(CALMORA_RELEASE_DATE "2026-12-14")
set(CALMORA_PACKAGING "${CMAKE_SOURCE_DIR}/packaging/linux")
set(CALMORA_PACKAGE_FILES "${CMAKE_BINARY_DIR}/packaging")
include("${CMAKE_SOURCE_DIR}/cmake/app_icon.cmake")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

execute_process(COMMAND date -u -R -d "${CALMORA_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE CALMORA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# The desktop entry names the program by its installed path: KWin grants the
# keys that close a blocked tab (fake input) only to the program whose real
# path an entry names and asks for it.
foreach(template IN ITEMS ${CALMORA_APP_ID}.desktop ${CALMORA_APP_ID}.metainfo.xml ${CALMORA_APP_ID}.policy changelog
                          calmora.1)
  configure_file("${CALMORA_PACKAGING}/${template}.in" "${CALMORA_PACKAGE_FILES}/${template}" @ONLY)
endforeach()
configure_file("${CALMORA_PACKAGING}/prerm.in" "${CALMORA_PACKAGE_FILES}/control/prerm" @ONLY)

# The hicolor icons, rendered from the app's own icon; the man page and the
# changelog compressed the way Debian wants them (no name, no time stamp).
find_program(CALMORA_GZIP gzip REQUIRED)
set(calmora_package_outputs)
foreach(size IN ITEMS 16 24 32 48 64 128 256 512)
  set(folder "${CALMORA_PACKAGE_FILES}/icons/${size}x${size}")
  calmora_render_icon(${size} "${folder}/${CALMORA_APP_ID}.png")
  list(APPEND calmora_package_outputs "${folder}/${CALMORA_APP_ID}.png")
  install(FILES "${folder}/${CALMORA_APP_ID}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
foreach(document IN ITEMS changelog calmora.1)
  add_custom_command(
    OUTPUT "${CALMORA_PACKAGE_FILES}/${document}.gz"
    COMMAND ${CALMORA_GZIP} -9 -n -k -f "${CALMORA_PACKAGE_FILES}/${document}"
    DEPENDS "${CALMORA_PACKAGE_FILES}/${document}"
    VERBATIM)
  list(APPEND calmora_package_outputs "${CALMORA_PACKAGE_FILES}/${document}.gz")
endforeach()
add_custom_target(calmora_package_files ALL DEPENDS ${calmora_package_outputs})

install(TARGETS calmora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS calmora-policy-helper RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/calmora")
install(TARGETS calmora_page_extension LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/calmora/page-extensions")
install(FILES "${CALMORA_PACKAGE_FILES}/${CALMORA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CALMORA_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${CALMORA_APP_ID}.svg")
install(FILES "${CALMORA_PACKAGE_FILES}/${CALMORA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CALMORA_PACKAGE_FILES}/${CALMORA_APP_ID}.policy"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/polkit-1/actions")
install(FILES "${CALMORA_PACKAGE_FILES}/calmora.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CALMORA_PACKAGING}/copyright" "${CALMORA_PACKAGE_FILES}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/calmora")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calmora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Calmora")
set(CPACK_PACKAGE_CONTACT "Calmora developers <hello@calmora.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://calmora.app")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "focus sessions that measure rather than guess")
# CPack puts the summary in front of this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Calmora runs timed focus sessions and measures what actually interrupts
them: time away from the keyboard, a paired phone picked up, pauses. While
a session runs, a block screen covers blocked apps and sites, blocked apps
are closed, and once set up Chrome, Chromium, Edge and Brave refuse blocked
sites. Sessions are kept in a local history with a weekly review and a
weekly PDF report. A phone on the same network can pair and mirror a
session.
.
Site blocking is set up once with an administrator password (polkit); after
that a small helper writes only Calmora's block list into the browsers'
managed-policy folders.")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CALMORA_PACKAGE_PREFIX}")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Programs the app runs, which dpkg-shlibdeps cannot see: pkexec for the
# site-blocking set-up and the firewall rule.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CALMORA_PACKAGE_FILES}/control/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
