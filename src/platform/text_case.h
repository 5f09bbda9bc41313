#pragma once

#include <string>
#include <string_view>

namespace calmora::platform {

// Unicode lower-casing of UTF-8 text; invalid sequences are kept byte for byte
// with only ASCII letters lowered.
std::string lowercase_unicode(std::string_view text);

}  // namespace calmora::platform
