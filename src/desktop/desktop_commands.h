#pragma once

#include "bridge/registry.h"
#include "desktop/desktop_host.h"
#include "desktop/sleep_inhibitor.h"

namespace calmora::desktop {

// Registers the eight sensing and system commands. `host` and `inhibitor` must
// outlive the registry.
void register_desktop_commands(bridge::Registry& registry, DesktopHost& host, SleepInhibitor& inhibitor);

}  // namespace calmora::desktop
