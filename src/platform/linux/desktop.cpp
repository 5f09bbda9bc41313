/*
 * Routes each desktop query or action to the X11, Sway, KWin or GNOME backend. Every entry point
 * first reads the environment and classifies the session, then calls the matching backend;
 * sessions without one get an empty, zero or false answer. Idle time is split differently: X11 and
 * GNOME supply their own, while the other Wayland sessions share one Wayland source.
 */
#include "platform/desktop.h"

#include <unistd.h>

#include "platform/linux/desktop_session.h"
#include "platform/linux/gnome_desktop.h"
#include "platform/linux/kwin_desktop.h"
#include "platform/linux/sway_desktop.h"
#include "platform/linux/wayland_idle.h"
#include "platform/linux/x11_desktop.h"

// Chooses the backend for the session this process runs in, at every call:
// each reading is its own short query, so nothing is cached.
namespace calmora::platform {

namespace {

using linux_desktop::DesktopSession;

// Keeps the environment beside the chosen kind because the Sway calls need its socket path.
struct Session {
  DesktopSession kind;
  linux_desktop::SessionEnvironment environment;
};

Session current_session() {
  auto environment = linux_desktop::session_environment_of_this_process();
  return {linux_desktop::choose_desktop_session(environment), environment};
}

// True for Gnome as well, so callers that treat GNOME separately must test for it first.
bool is_wayland(DesktopSession kind) { return kind != DesktopSession::X11 && kind != DesktopSession::None; }

}  // namespace

std::int64_t current_process_id() { return static_cast<std::int64_t>(getpid()); }

const char* platform_name() { return "linux"; }

DesktopCapabilities desktop_capabilities() {
  Session session = current_session();
  // For an unnamed compositor or no session this default stands: only the name is filled in, and
  // every capability starts false.
  DesktopCapabilities capabilities{.desktop = linux_desktop::desktop_session_name(session.kind)};
  if (session.kind == DesktopSession::X11) return x11::capabilities();
  if (session.kind == DesktopSession::Gnome) return gnome::capabilities();
  // Replaces the whole struct, the name included, so the idle_time assignment below has to come
  // after it.
  if (session.kind == DesktopSession::Sway) capabilities = sway::capabilities(session.environment.sway_socket);
  if (session.kind == DesktopSession::Kde) capabilities = kwin::capabilities();
  // Reached by Sway, Kde and OtherWayland; for the last, idle time is the only capability that can
  // become true.
  if (is_wayland(session.kind)) capabilities.idle_time = linux_desktop::wayland_idle_available();
  return capabilities;
}

bool can_read_foreground() {
  Session session = current_session();
  switch (session.kind) {
    case DesktopSession::X11:
      return x11::can_read_foreground();
    case DesktopSession::Sway:
      return sway::capabilities(session.environment.sway_socket).foreground_window;
    case DesktopSession::Kde:
      return kwin::capabilities().foreground_window;
    case DesktopSession::Gnome:
      return gnome::capabilities().foreground_window;
    default:
      return false;
  }
}

std::optional<RawForeground> foreground_window() {
  Session session = current_session();
  switch (session.kind) {
    case DesktopSession::X11:
      return x11::foreground_window();
    case DesktopSession::Sway:
      return sway::foreground_window(session.environment.sway_socket);
    case DesktopSession::Kde:
      return kwin::foreground_window();
    case DesktopSession::Gnome:
      return gnome::foreground_window();
    default:
      return std::nullopt;
  }
}

double idle_seconds() {
  DesktopSession kind = current_session().kind;
  if (kind == DesktopSession::X11) return x11::idle_seconds();
  // Must precede the is_wayland test, which would otherwise send GNOME to the shared Wayland idle
  // source.
  if (kind == DesktopSession::Gnome) return gnome::idle_seconds();
  if (is_wayland(kind)) return linux_desktop::wayland_idle_seconds();
  return 0.0;
}

void minimize_foreground_window_unless_own() {
  Session session = current_session();
  // The kinds exclude each other, so at most one of these calls runs; OtherWayland and None do
  // nothing.
  if (session.kind == DesktopSession::X11) x11::minimize_foreground_window_unless_own();
  if (session.kind == DesktopSession::Sway)
    sway::minimize_foreground_window_unless_own(session.environment.sway_socket);
  if (session.kind == DesktopSession::Kde) kwin::minimize_foreground_window_unless_own();
  if (session.kind == DesktopSession::Gnome) gnome::minimize_foreground_window_unless_own();
}

}  // namespace calmora::platform
