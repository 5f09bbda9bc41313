#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "lan/store.h"

namespace calmora::lan {

// The deepest nesting of arrays and objects accepted in JSON from outside.
// Copying, comparing and writing JSON trees recurse once per level, so a
// deeper text is refused before it is parsed.
inline constexpr std::size_t kDeepestClientNesting = 64;

// Whether arrays and objects in the text nest deeper than `limit`. Reads the
// text once without recursion; strings are skipped, so brackets inside them
// do not count. Says nothing about whether the text is valid JSON.
bool nests_deeper_than(std::string_view text, std::size_t limit);

// The JSON value of a request body or a live message; nullopt when the text is
// not JSON or nests deeper than kDeepestClientNesting.
std::optional<ClientValue> parse_client_json(std::string_view text);

}  // namespace calmora::lan
