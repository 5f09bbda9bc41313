#pragma once

// Where each browser on this system takes our block list from.

#include <vector>

#include "blocker/browser_block_list.h"

namespace calmora::blocker {

// In a fixed order: on Linux the managed-policy folders of Chrome, Chromium,
// Edge and Brave, then Firefox's policies folder; on Windows the URLBlocklist
// policy keys of Chrome, Edge and Brave (the key path in `folder`).
std::vector<BrowserPolicyFolder> production_browser_folders();

}  // namespace calmora::blocker
