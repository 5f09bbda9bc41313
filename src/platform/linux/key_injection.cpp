#include "platform/key_injection.h"

#include "platform/linux/desktop_session.h"
#include "platform/linux/x11_desktop.h"

namespace calmora::platform {

// Only X11 lets an application type into another one here; on the Wayland
// desktops the capability is reported as missing and nothing is sent.
bool send_close_tab_keys(std::uint64_t window) {
  auto session = linux_desktop::choose_desktop_session(linux_desktop::session_environment_of_this_process());
  return session == linux_desktop::DesktopSession::X11 && x11::send_close_tab_keys(window);
}

}  // namespace calmora::platform
