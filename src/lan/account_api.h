#pragma once

#include <cstdint>
#include <optional>

#include "lan/api_types.h"

namespace calmora::lan {

// A `since` that is not a cursor: 400 invalid_cursor, before authentication.
std::optional<ApiResponse> refuse_bad_cursor(const ApiRequest& request);

// GET /health (no authentication)
ApiResponse health(LanState& state, const ApiRequest& request, std::int64_t now);
// GET /devices
ApiResponse list_devices(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);
// DELETE /devices/{id}
ApiResponse unpair_device(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);
// POST /sessions: the first version of a session id wins
ApiResponse store_session(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);
// GET /sessions?since=&limit=
ApiResponse read_sessions(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);
// PUT /preferences: last writer wins, per key
ApiResponse write_preferences(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);
// GET /preferences?since=
ApiResponse read_preferences(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);
// GET /account/export
ApiResponse export_account(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);
// DELETE /account
ApiResponse delete_account(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now);

}  // namespace calmora::lan
