#pragma once

#include "bridge/registry.h"

namespace calmora::blocker {

// check_site_blocking: the block self-test over every installed browser, for
// the domains of the block in force. It runs on the worker pool; a call while
// one runs gets that run's answer.
void register_block_self_test_command(bridge::Registry& registry);

}  // namespace calmora::blocker
