#pragma once

#include "bridge/registry.h"

namespace calmora::lan {

// lan_start, lan_register_desktop, lan_firewall_status and lan_firewall_allow.
void register_lan_commands(bridge::Registry& registry);

// Start-up step of the shell: start the server when a device is paired.
void autostart();

}  // namespace calmora::lan
