#pragma once

#include <string>
#include <string_view>

namespace calmora {

// URL-safe base64 (alphabet A-Z a-z 0-9 - _) without '=' padding.
std::string base64url_unpadded(std::string_view bytes);

}  // namespace calmora
