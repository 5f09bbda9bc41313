#pragma once

#include "bridge/registry.h"
#include "desktop/desktop_host.h"
#include "desktop/sleep_inhibitor.h"

namespace calmora::app {

// The eighteen commands the page may invoke.
void register_app_commands(bridge::Registry& registry, desktop::DesktopHost& host, desktop::SleepInhibitor& inhibitor);

}  // namespace calmora::app
