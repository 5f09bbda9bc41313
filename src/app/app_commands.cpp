/*
 * Fills the command registry by passing it to one registration function per area. Only the desktop
 * commands also take the host, the sleep inhibitor, the version and the site-blocking mode, which
 * is worked out once, during this call.
 */
#include "app/app_commands.h"

#include "blocker/block_commands.h"
#include "blocker/block_self_test_command.h"
#include "blocker/locations.h"
#include "platform/site_blocking.h"
#include "desktop/desktop_commands.h"
#include "lan/lan_commands.h"

namespace calmora::app {

void register_app_commands(bridge::Registry& registry, desktop::DesktopHost& host, desktop::SleepInhibitor& inhibitor) {
  desktop::register_desktop_commands(registry, host, inhibitor,
                                     {CALMORA_VERSION, blocker::site_blocking_mode(blocker::current_locations())});
  blocker::register_block_commands(registry);
  blocker::register_block_self_test_command(registry);
  lan::register_lan_commands(registry);
}

}  // namespace calmora::app
