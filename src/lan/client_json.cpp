/*
 * Turns text into JSON after a nesting scan, so that the recursive work on a tree has a bounded
 * depth.
 */
#include "lan/client_json.h"

namespace calmora::lan {

bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // depth is unsigned, so a stray closing bracket must not take it below 0.
      --depth;
    }
  }
  return false;
}

std::optional<ClientValue> parse_client_json(std::string_view text) {
  if (nests_deeper_than(text, kDeepestClientNesting)) return std::nullopt;
  // With exceptions turned off by the last argument, a syntax error gives a discarded value.
  ClientValue value = ClientValue::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace calmora::lan
