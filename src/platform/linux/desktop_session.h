#pragma once

#include <string>

namespace calmora::platform::linux_desktop {

// Which kind of desktop session sensing talks to. Wayland sessions are never
// read through X11: under XWayland the X server sees only X windows.
enum class DesktopSession { X11, Sway, Kde, Gnome, OtherWayland, None };

// The environment variables the choice is made from.
struct SessionEnvironment {
  std::string wayland_display{};  // WAYLAND_DISPLAY
  std::string session_type{};     // XDG_SESSION_TYPE
  std::string current_desktop{};  // XDG_CURRENT_DESKTOP, a colon-separated list
  std::string sway_socket{};      // SWAYSOCK
  std::string x_display{};        // DISPLAY
};

SessionEnvironment session_environment_of_this_process();

// A Wayland session is one with WAYLAND_DISPLAY set whose XDG_SESSION_TYPE is
// "wayland" or unset; a session typed "x11" keeps X11 even with a nested
// compositor's WAYLAND_DISPLAY around.
DesktopSession choose_desktop_session(const SessionEnvironment& environment);

// "x11", "sway", "kde", "gnome", "wayland" or "none", as permission_status reports it.
const char* desktop_session_name(DesktopSession session);

}  // namespace calmora::platform::linux_desktop
