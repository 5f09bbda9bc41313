/*
 * Makes device tokens, reads them out of an authorization header value and matches them to stored
 * devices. The store is searched by hash, so issuing and looking up must hash the same text.
 */
#include "lan/auth.h"

#include "common/ascii_text.h"
#include "common/base64.h"
#include "common/secure_random.h"
#include "common/sha256.h"

namespace calmora::lan {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t'; }

// `lower` must already be in lower case; only `text` is folded.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    char c = text[index];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[index]) return false;
  }
  return true;
}
}  // namespace

DeviceToken make_device_token() {
  std::string token = base64url_unpadded(secure_random_bytes(32));
  // The hash covers the base64 text, not the 32 raw bytes, because authenticate hashes the text
  // that the client sends.
  std::string hash = sha256_hex(token);
  return {std::move(token), std::move(hash)};
}

std::optional<std::string> bearer_token(std::optional<std::string_view> header_value) {
  if (!header_value) return std::nullopt;
  for (char c : *header_value) {
    auto byte = static_cast<unsigned char>(c);
    if (!(c == '\t' || (byte >= 0x20 && byte < 0x7f))) return std::nullopt;
  }
  // Only visible characters and tabs are left, so the ASCII trim takes spaces and tabs.
  std::string_view value = trim_ascii_space(*header_value);
  std::size_t gap = 0;
  while (gap < value.size() && !is_space(value[gap])) ++gap;
  // Past this test there is a space or tab at `gap`, so substr(gap + 1) stays in range.
  if (gap == value.size() || !equals_ignoring_case(value.substr(0, gap), "bearer")) return std::nullopt;
  std::string_view token = trim_ascii_space(value.substr(gap + 1));
  if (token.empty()) return std::nullopt;
  for (char c : token) {
    if (is_space(c)) return std::nullopt;
  }
  return std::string(token);
}

std::optional<Caller> authenticate(LanState& state, std::optional<std::string_view> token, std::int64_t now) {
  if (!token) return std::nullopt;
  const std::string hash = sha256_hex(*token);
  for (Device& device : state.store.devices) {
    // A revoked device is passed over even when its hash matches, and its last_seen_at stays as it
    // was.
    if (device.token_hash == hash && !device.revoked_at) {
      device.last_seen_at = now;
      return Caller{device.id, device.account_id};
    }
  }
  return std::nullopt;
}

}  // namespace calmora::lan
