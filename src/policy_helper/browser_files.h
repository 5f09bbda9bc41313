#pragma once

#include <ostream>

#include "policy_helper/helper_request.h"

namespace calmora::policy_helper {

// Carries the request out in each browser's policy folder: on our own file
// in the managed folder of each Chromium-family browser, and on our patterns
// in Firefox's shared policies.json (with our record of them beside it). A
// file that is a symbolic link or not a regular file is never written,
// followed or removed. Every browser is tried; answers whether all of them
// went well and tells each problem on `problems`.
bool carry_out(const HelperRequest& request, std::ostream& problems);

}  // namespace calmora::policy_helper
