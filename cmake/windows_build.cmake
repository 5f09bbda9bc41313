# The Windows build, cross-compiled with mingw-w64 (cmake/mingw-w64.cmake):
# the platform-neutral sources with the backend of src/platform/windows. The
# web view (WebView2) is not part of it, so there is no window: the program
# runs its maintenance modes, and a normal start ends with an error.

# Header-only libraries come from the build machine's Debian packages. Only
# their own folders are exposed, never the rest of the host's headers.
set(CALMORA_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${CALMORA_HOST_HEADERS}")
foreach(folder boost nlohmann)
  if(NOT EXISTS "${CALMORA_HOST_HEADERS}/${folder}")
    file(CREATE_LINK "/usr/include/${folder}" "${CALMORA_HOST_HEADERS}/${folder}" SYMBOLIC)
  endif()
endforeach()
add_library(calmora_host_headers INTERFACE)
target_include_directories(calmora_host_headers SYSTEM INTERFACE "${CALMORA_HOST_HEADERS}")
# Windows 10 API level; Asio needs the Windows sockets libraries.
target_compile_definitions(calmora_host_headers INTERFACE _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE
  NOMINMAX WIN32_LEAN_AND_MEAN)

# GCC 12 warns wrongly about string concatenation (its bug 105329).
add_compile_options(-Wno-restrict)
add_compile_definitions(CALMORA_VERSION="${PROJECT_VERSION}")

set(CALMORA_SRC "${CMAKE_SOURCE_DIR}/src")
set(CALMORA_WINDOWS "${CALMORA_SRC}/platform/windows")
find_package(Threads REQUIRED)

add_library(calmora_common STATIC
  ${CALMORA_SRC}/common/base64.cpp ${CALMORA_SRC}/common/secure_random.cpp ${CALMORA_SRC}/common/utc_text.cpp
  ${CALMORA_SRC}/common/unicode_text.cpp ${CALMORA_SRC}/common/ascii_text.cpp ${CALMORA_SRC}/common/log.cpp
  ${CALMORA_WINDOWS}/data_folder.cpp ${CALMORA_WINDOWS}/random_bytes.cpp ${CALMORA_WINDOWS}/sha256.cpp
  ${CALMORA_WINDOWS}/log_sink.cpp)
target_include_directories(calmora_common PUBLIC ${CALMORA_SRC})
target_link_libraries(calmora_common PUBLIC calmora_host_headers PRIVATE bcrypt)

add_library(calmora_bridge STATIC
  ${CALMORA_SRC}/bridge/arguments.cpp ${CALMORA_SRC}/bridge/dispatch.cpp ${CALMORA_SRC}/bridge/registry.cpp)
target_include_directories(calmora_bridge PUBLIC ${CALMORA_SRC})
target_link_libraries(calmora_bridge PUBLIC calmora_common)

add_library(calmora_platform STATIC
  ${CALMORA_WINDOWS}/boot_clock.cpp ${CALMORA_WINDOWS}/browsers.cpp ${CALMORA_WINDOWS}/desktop.cpp ${CALMORA_WINDOWS}/durable_file.cpp
  ${CALMORA_WINDOWS}/host_name.cpp
  ${CALMORA_WINDOWS}/key_injection.cpp ${CALMORA_WINDOWS}/process_identity.cpp ${CALMORA_WINDOWS}/processes.cpp ${CALMORA_WINDOWS}/run_program.cpp
  ${CALMORA_WINDOWS}/text_case.cpp ${CALMORA_WINDOWS}/thread_name.cpp ${CALMORA_WINDOWS}/utf16.cpp
  ${CALMORA_WINDOWS}/version_resource.cpp)
target_include_directories(calmora_platform PUBLIC ${CALMORA_SRC})
target_link_libraries(calmora_platform PUBLIC calmora_common PRIVATE version)
add_library(calmora_platform_files ALIAS calmora_platform)

add_library(calmora_desktop STATIC
  ${CALMORA_SRC}/desktop/foreground.cpp ${CALMORA_SRC}/desktop/sleep_inhibitor.cpp
  ${CALMORA_SRC}/desktop/desktop_commands.cpp)
target_include_directories(calmora_desktop PUBLIC ${CALMORA_SRC})
target_link_libraries(calmora_desktop PUBLIC calmora_bridge calmora_platform)

# The blocker's policy logic is shared; its browser keys, guard, places and
# enforcement thread are the Windows ones.
add_library(calmora_blocker STATIC
  ${CALMORA_SRC}/blocker/block_commands.cpp ${CALMORA_SRC}/blocker/normalise.cpp ${CALMORA_SRC}/blocker/policy.cpp
  ${CALMORA_SRC}/blocker/policy_control.cpp ${CALMORA_SRC}/blocker/policy_file.cpp
  ${CALMORA_SRC}/blocker/process_names.cpp ${CALMORA_SRC}/blocker/recovery.cpp ${CALMORA_SRC}/blocker/served_time.cpp
  ${CALMORA_SRC}/blocker/enforcement.cpp ${CALMORA_SRC}/blocker/locations.cpp ${CALMORA_WINDOWS}/browser_folders.cpp
  ${CALMORA_WINDOWS}/guard.cpp ${CALMORA_WINDOWS}/locations.cpp
  ${CALMORA_WINDOWS}/policy_refresh.cpp ${CALMORA_WINDOWS}/registry_tool.cpp ${CALMORA_WINDOWS}/powershell.cpp
  ${CALMORA_WINDOWS}/site_blocking.cpp)
target_include_directories(calmora_blocker PUBLIC ${CALMORA_SRC})
target_link_libraries(calmora_blocker PUBLIC calmora_bridge calmora_common calmora_platform Threads::Threads
  PRIVATE userenv)

add_executable(calmora WIN32 ${CALMORA_SRC}/app/main.cpp ${CALMORA_SRC}/app/launch_mode.cpp
  ${CALMORA_WINDOWS}/no_web_view_shell.cpp)
target_link_libraries(calmora PRIVATE calmora_blocker)

# The LAN server: store, pairing, HTTP API and live channel as on Linux; the
# firewall rule is Windows Firewall's.
add_library(calmora_lan_core STATIC
  ${CALMORA_SRC}/lan/store.cpp ${CALMORA_SRC}/lan/clock.cpp ${CALMORA_SRC}/lan/auth.cpp
  ${CALMORA_SRC}/lan/computer_name.cpp ${CALMORA_SRC}/lan/live_outbox.cpp ${CALMORA_SRC}/lan/pairing.cpp
  ${CALMORA_SRC}/lan/account_api.cpp ${CALMORA_SRC}/lan/live_channel.cpp ${CALMORA_SRC}/lan/http_router.cpp
  ${CALMORA_SRC}/lan/store_writer.cpp ${CALMORA_SRC}/lan/client_json.cpp ${CALMORA_SRC}/lan/connection_limits.cpp
  ${CALMORA_SRC}/lan/subnets.cpp ${CALMORA_SRC}/lan/connection_failure_log.cpp)
target_include_directories(calmora_lan_core PUBLIC ${CALMORA_SRC})
target_link_libraries(calmora_lan_core PUBLIC calmora_common calmora_platform Threads::Threads)

add_library(calmora_lan STATIC
  ${CALMORA_SRC}/lan/lan_server.cpp ${CALMORA_SRC}/lan/address_probe.cpp ${CALMORA_SRC}/lan/lan_lifecycle.cpp
  ${CALMORA_SRC}/lan/lan_commands.cpp ${CALMORA_WINDOWS}/firewall.cpp)
target_include_directories(calmora_lan PUBLIC ${CALMORA_SRC})
target_link_libraries(calmora_lan PUBLIC calmora_lan_core calmora_bridge Threads::Threads ws2_32 mswsock)

add_subdirectory(tests/windows)
