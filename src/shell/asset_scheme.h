#pragma once

#include <webkit2/webkit2.h>

#include "shell/asset_response.h"

namespace calmora::shell {

// Serves the embedded UI on calmora://localhost/ with the content security
// policy; anything that is not an embedded asset answers 404.
void register_asset_scheme(WebKitWebContext* context);

}  // namespace calmora::shell
