# build-win/calmora-setup.exe: the per-user NSIS installer of calmora.exe and
# WebView2Loader.dll (packaging/windows/calmora.nsi), built with Debian's nsis.
find_program(CALMORA_MAKENSIS makensis)
if(NOT CALMORA_MAKENSIS)
  message(FATAL_ERROR "makensis is missing: install the packages of scripts/packages.txt (make build does)")
endif()
set(CALMORA_SETUP "${CMAKE_BINARY_DIR}/calmora-setup.exe")
add_custom_command(
  OUTPUT "${CALMORA_SETUP}"
  COMMAND "${CALMORA_MAKENSIS}" -V2 -DVERSION=${PROJECT_VERSION} "-DBUILD=${CMAKE_BINARY_DIR}"
          "-DOUTFILE=${CALMORA_SETUP}" "${CMAKE_SOURCE_DIR}/packaging/windows/calmora.nsi"
  DEPENDS calmora calmora_webview2_loader "${CMAKE_SOURCE_DIR}/packaging/windows/calmora.nsi"
  COMMENT "Building the installer calmora-setup.exe")
add_custom_target(calmora_setup ALL DEPENDS "${CALMORA_SETUP}")
