#pragma once

#include <webkit2/webkit2.h>

namespace calmora::shell {

inline constexpr const char* kPageOrigin = "calmora://localhost";
inline constexpr const char* kPageUrl = "calmora://localhost/index.html";

// Serves the embedded UI on calmora://localhost/ with the content security
// policy; anything that is not an embedded asset answers 404.
void register_asset_scheme(WebKitWebContext* context);

// True for addresses on the page's own origin.
bool is_page_address(const char* uri);

}  // namespace calmora::shell
