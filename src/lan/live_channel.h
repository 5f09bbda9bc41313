#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lan/lan_state.h"

namespace calmora::lan {

// Authenticates a new live connection, registers it and greets it with
// "hello". A bad token gets an "unauthorized" error and a close frame through
// `send` instead, and nullopt.
std::optional<std::uint64_t> open_live_connection(LanState& state, const std::optional<std::string>& token,
                                                  FrameSink send, std::int64_t now);

// One text frame from a connection; answers and relays go to the queues.
void handle_live_text(LanState& state, std::uint64_t connection, std::string_view text, std::int64_t now);

// The message types a client may send, in the order of the handler table.
std::vector<std::string_view> live_message_types();

void end_live_connection(LanState& state, std::uint64_t connection);

// Forgets spent pair codes and marks silent live sessions stale.
void sweep_stale(LanState& state, std::int64_t now);

}  // namespace calmora::lan
