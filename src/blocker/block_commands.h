#pragma once

#include "bridge/registry.h"

namespace calmora::blocker {

// set_block_policy, clear_block_policy, block_status, site_blocking_status and
// site_blocking_setup.
void register_block_commands(bridge::Registry& registry);

}  // namespace calmora::blocker
