#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lan/lan_state.h"

namespace calmora::lan {

struct DeviceToken {
  std::string token;  // handed out once, never kept
  std::string hash;   // what the store keeps
};

// 32 random bytes as unpadded URL-safe base64 (43 characters) and its SHA-256.
DeviceToken make_device_token();

// The token of an `authorization` header value: "bearer" in any letter case,
// white space, then one word. Nullopt for a missing or malformed value.
std::optional<std::string> bearer_token(std::optional<std::string_view> header_value);

// The active device holding this token, whose last-seen time becomes `now`.
std::optional<Caller> authenticate(LanState& state, std::optional<std::string_view> token, std::int64_t now);

}  // namespace calmora::lan
