#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lan/api_types.h"

namespace calmora::lan {

// POST /auth/device: register a device, or re-register one whose current
// token the caller presents; answers its new token.
ApiResponse register_device(LanState& state, const ApiRequest& request, std::int64_t now);

// This computer's own device, as the app registers it through the command
// bridge (never over the network).
struct DesktopRegistration {
  std::string device_id;
  std::string platform;
  std::string name;
  std::optional<std::string> token;  // the token the app holds, if any
};

// Registers this computer's own device and remembers it as such: a
// registration whose token the app still holds stays as it is (200);
// otherwise the device gets a new token, keeping its account (201). The body
// is that of POST /auth/device.
ApiResponse register_desktop_device(LanState& state, const DesktopRegistration& request, std::int64_t now);
// GET /auth/device
ApiResponse describe_caller(LanState& state, const ApiRequest& request, std::int64_t now);
// POST /pair/code
ApiResponse create_pair_code(LanState& state, const ApiRequest& request, std::int64_t now);
// POST /pair/claim
ApiResponse claim_pair_code(LanState& state, const ApiRequest& request, std::int64_t now);
// POST /pair/request
ApiResponse ask_to_join(LanState& state, const ApiRequest& request, std::int64_t now);
// GET /pair/request/{id}
ApiResponse poll_join_request(LanState& state, const ApiRequest& request, std::int64_t now);
// GET /pair/requests (loopback callers only)
ApiResponse list_join_requests(LanState& state, const ApiRequest& request, std::int64_t now);
// POST /pair/requests/{id} (loopback callers only)
ApiResponse answer_join_request(LanState& state, const ApiRequest& request, std::int64_t now);

// Moves a device, the old account's stored sessions and its live connections
// into another account; the old account's preferences and live sessions go
// when no device is left in it. Answers the number of sessions moved.
std::size_t move_device_to_account(LanState& state, const std::string& device_id, const std::string& old_account,
                                   const std::string& new_account);

}  // namespace calmora::lan
