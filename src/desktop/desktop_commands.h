#pragma once

#include <string>

#include "bridge/registry.h"
#include "desktop/desktop_host.h"
#include "desktop/sleep_inhibitor.h"

namespace calmora::desktop {

// What permission_status also tells the page about this build: its version,
// and how browser site blocking is set up ("helper" for the installed app's
// policy helper, "ownedFiles" for files handed to the user).
struct BuildFacts {
  std::string version;
  std::string site_blocking_mode;
};

// Registers the eight sensing and system commands. `host` and `inhibitor` must
// outlive the registry.
void register_desktop_commands(bridge::Registry& registry, DesktopHost& host, SleepInhibitor& inhibitor,
                               BuildFacts facts);

}  // namespace calmora::desktop
