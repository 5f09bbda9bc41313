// Which desktop backend sensing uses, from the session's environment.

#include "platform/linux/desktop_session.h"

#include <gtest/gtest.h>

namespace calmora::platform::linux_desktop {
namespace {

// One environment and the backend it must lead to; what names the row in a failure message. Fields
// a row leaves out of its environment keep their defaults, which here means the variable is not
// set.
struct Case {
  const char* what;
  SessionEnvironment environment;
  DesktopSession expected;
};

// An X display alone proves little, since the GNOME and Plasma rows have one through XWayland and
// must still get their Wayland backend. The session type outranks the Wayland display: the nested
// compositor has wayland-1 and KDE, but its type is x11, so the answer is X11. Only when no type
// is given does the bare display ":5" decide for X11.
TEST(DesktopSession, IsChosenFromTheSessionNeverX11OnWayland) {
  const Case cases[] = {
      {"X11 session", {.session_type = "x11", .current_desktop = "XFCE", .x_display = ":0"}, DesktopSession::X11},
      {"no session type, only X", {.x_display = ":5"}, DesktopSession::X11},
      {"GNOME on Wayland with XWayland",
       {.wayland_display = "wayland-0", .session_type = "wayland", .current_desktop = "GNOME", .x_display = ":0"},
       DesktopSession::Gnome},
      {"Ubuntu's GNOME",
       {.wayland_display = "wayland-0", .session_type = "wayland", .current_desktop = "ubuntu:GNOME"},
       DesktopSession::Gnome},
      {"Plasma on Wayland",
       {.wayland_display = "wayland-0", .session_type = "wayland", .current_desktop = "KDE", .x_display = ":1"},
       DesktopSession::Kde},
      {"sway by its socket",
       {.wayland_display = "wayland-1", .sway_socket = "/run/user/1000/sway-ipc.sock", .x_display = ":0"},
       DesktopSession::Sway},
      {"sway by its desktop name",
       {.wayland_display = "wayland-1", .session_type = "wayland", .current_desktop = "sway"},
       DesktopSession::Sway},
      {"another compositor",
       {.wayland_display = "wayland-0", .session_type = "wayland", .current_desktop = "Hyprland", .x_display = ":0"},
       DesktopSession::OtherWayland},
      {"a nested compositor inside an X11 session",
       {.wayland_display = "wayland-1", .session_type = "x11", .current_desktop = "KDE", .x_display = ":0"},
       DesktopSession::X11},
      {"a text console", {.session_type = "tty"}, DesktopSession::None},
      {"nothing at all", {}, DesktopSession::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_desktop_session(c.environment), c.expected) << c.what;
  }
}

// Compares the characters, not the pointers. OtherWayland is the one whose text differs from its
// enumerator by more than case: it is told as "wayland".
TEST(DesktopSession, NamesAsThePageIsTold) {
  EXPECT_STREQ(desktop_session_name(DesktopSession::X11), "x11");
  EXPECT_STREQ(desktop_session_name(DesktopSession::Sway), "sway");
  EXPECT_STREQ(desktop_session_name(DesktopSession::Kde), "kde");
  EXPECT_STREQ(desktop_session_name(DesktopSession::Gnome), "gnome");
  EXPECT_STREQ(desktop_session_name(DesktopSession::OtherWayland), "wayland");
  EXPECT_STREQ(desktop_session_name(DesktopSession::None), "none");
}

}  // namespace
}  // namespace calmora::platform::linux_desktop
