#pragma once

#include <string_view>

namespace calmora {

// The text without leading and trailing ASCII white space: space, tab, line
// feed, carriage return, vertical tab and form feed.
std::string_view trim_ascii_space(std::string_view text);

}  // namespace calmora
