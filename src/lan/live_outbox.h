#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lan/lan_state.h"

namespace calmora::lan {

// Messages the server builds: objects with keys in ascending byte order.
using Message = nlohmann::json;

// The message as sent: with serverNowUtc added, compact.
std::string message_text(Message message, std::int64_t now);

// The JSON form of a live session. `for_hello` also reports as stale a
// session whose last heartbeat is more than 60 s old.
Message live_session_json(const std::string& session_id, const LiveSession& session, std::int64_t now,
                          bool for_hello = false);

// Whether the owner still counts as present: not stale and heard within 60 s.
bool is_alive(const LiveSession& session, std::int64_t now);

void send_to_connection(LanState& state, std::uint64_t connection, const Message& message, std::int64_t now);

// To every connection of the account, except `except` when given.
void send_to_account(LanState& state, const std::string& account_id, const Message& message, std::int64_t now,
                     std::optional<std::uint64_t> except = std::nullopt);

// Queues a close frame on every connection of the device (after `farewell`
// when given) and forgets them. Answers how many there were.
std::size_t close_device_connections(LanState& state, const std::string& device_id, std::uint16_t code,
                                     const std::string& reason, const std::optional<Message>& farewell,
                                     std::int64_t now);

void close_account_connections(LanState& state, const std::string& account_id, std::uint16_t code,
                               const std::string& reason);

inline constexpr std::uint16_t kPolicyViolationClose = 1008;

}  // namespace calmora::lan
