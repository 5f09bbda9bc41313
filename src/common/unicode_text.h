#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calmora {

// The text without leading and trailing Unicode white space (UTF-8).
std::string_view trim_white_space(std::string_view text);

// The first `count` characters (code points) of a UTF-8 text.
std::string_view first_characters(std::string_view text, std::size_t count);

// Whether the text holds a white-space character anywhere.
bool contains_white_space(std::string_view text);

}  // namespace calmora
