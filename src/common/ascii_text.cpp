/*
 * Trims by narrowing the view, so the result points into the caller's bytes and lives no longer
 * than they do.
 */
#include "common/ascii_text.h"

namespace calmora {

std::string_view trim_ascii_space(std::string_view text) {
  constexpr std::string_view space = " \t\n\r\v\f";
  auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace calmora
