#include "platform/key_injection.h"

#include "platform/linux/desktop_session.h"
#include "platform/linux/gnome_desktop.h"
#include "platform/linux/kwin_desktop.h"
#include "platform/linux/x11_desktop.h"

namespace calmora::platform {

// X11 lets an application type into another one, on GNOME Calmora's Shell
// extension types for it and on Plasma KWin's fake input does, once granted;
// on the other Wayland desktops the capability is reported as missing and
// nothing is sent.
bool send_close_tab_keys(std::uint64_t window) {
  auto session = linux_desktop::choose_desktop_session(linux_desktop::session_environment_of_this_process());
  if (session == linux_desktop::DesktopSession::Gnome) return gnome::send_close_tab_keys(window);
  if (session == linux_desktop::DesktopSession::Kde) return kwin::send_close_tab_keys(window);
  return session == linux_desktop::DesktopSession::X11 && x11::send_close_tab_keys(window);
}

}  // namespace calmora::platform
