#pragma once

#include <ostream>

#include "policy_helper/helper_request.h"

namespace calmora::policy_helper {

// Carries the request out on our file in each browser's managed-policy
// folder. A file that is a symbolic link or not a regular file is never
// written, followed or removed. Every browser is tried; answers whether all of
// them went well and tells each problem on `problems`.
bool carry_out(const HelperRequest& request, std::ostream& problems);

}  // namespace calmora::policy_helper
