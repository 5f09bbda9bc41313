/*
 * Decides which kind of desktop session this process runs in, from environment variables alone.
 * Reading the variables is kept apart from choosing, so the choice depends only on the struct
 * passed in. A Wayland session is narrowed down to a known desktop where possible; otherwise a set
 * DISPLAY means X11.
 */
#include "platform/linux/desktop_session.h"

#include <cstdlib>
#include <string_view>

namespace calmora::platform::linux_desktop {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables become the same empty string, which the choice treats as absent.
  return value != nullptr ? value : "";
}

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// `wanted` must be lower-case, as only the list's items are lowered. "ubuntu:GNOME" is compared as
// "ubuntu", then "gnome"; whole items must match.
bool lists_desktop(std::string_view list, std::string_view wanted) {
  while (!list.empty()) {
    auto end = list.find(':');
    if (ascii_lower(list.substr(0, end)) == wanted) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

SessionEnvironment session_environment_of_this_process() {
  return {.wayland_display = variable("WAYLAND_DISPLAY"),
          .session_type = variable("XDG_SESSION_TYPE"),
          .current_desktop = variable("XDG_CURRENT_DESKTOP"),
          .sway_socket = variable("SWAYSOCK"),
          .x_display = variable("DISPLAY")};
}

DesktopSession choose_desktop_session(const SessionEnvironment& environment) {
  std::string type = ascii_lower(environment.session_type);
  bool wayland = !environment.wayland_display.empty() && (type.empty() || type == "wayland");
  if (wayland) {
    // A Sway socket settles it even when the desktop list names something else.
    if (!environment.sway_socket.empty() || lists_desktop(environment.current_desktop, "sway")) {
      return DesktopSession::Sway;
    }
    if (lists_desktop(environment.current_desktop, "kde")) return DesktopSession::Kde;
    if (lists_desktop(environment.current_desktop, "gnome")) return DesktopSession::Gnome;
    return DesktopSession::OtherWayland;
  }
  // Also reached with WAYLAND_DISPLAY set when the session type is neither empty nor "wayland".
  if (!environment.x_display.empty()) return DesktopSession::X11;
  return DesktopSession::None;
}

const char* desktop_session_name(DesktopSession session) {
  switch (session) {
    case DesktopSession::X11:
      return "x11";
    case DesktopSession::Sway:
      return "sway";
    case DesktopSession::Kde:
      return "kde";
    case DesktopSession::Gnome:
      return "gnome";
    case DesktopSession::OtherWayland:
      return "wayland";
    case DesktopSession::None:
      break;
  }
  return "none";
}

}  // namespace calmora::platform::linux_desktop
