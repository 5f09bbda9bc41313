/*
 * Turns messages and live sessions into text frames and queues them on the connections they are
 * meant for, picked by number, account or device. Sinks do not block, so sending is possible while
 * the state is locked. The close functions also remove the connections from the state, so later
 * messages no longer reach them.
 */
#include "lan/live_outbox.h"

#include "common/utc_text.h"

namespace calmora::lan {

namespace {
constexpr std::int64_t kStaleAfterMs = 60000;
}

std::string message_text(Message message, std::int64_t now) {
  message["serverNowUtc"] = utc_text(now);
  // Text from clients may hold invalid UTF-8, on which dump would throw by default; such bytes are
  // replaced instead.
  return message.dump(-1, ' ', false, Message::error_handler_t::replace);
}

bool is_alive(const LiveSession& session, std::int64_t now) {
  // A heartbeat exactly 60000 ms old still counts as alive.
  return !session.stale && now - session.last_heartbeat <= kStaleAfterMs;
}

Message live_session_json(const std::string& session_id, const LiveSession& session, std::int64_t now, bool for_hello) {
  Message json = Message::object();
  json["sessionId"] = session_id;
  json["ownerDeviceId"] = session.owner_device_id;
  json["startedAtUtc"] = utc_text(session.started_at);
  json["plannedSec"] = session.planned_sec;
  json["state"] = session.state;
  json["lastHeartbeatUtc"] = utc_text(session.last_heartbeat);
  json["companions"] = session.companions;
  // A hello can fall between two sweeps, when a silent session is not marked yet, so its age is
  // checked too.
  json["stale"] = for_hello ? !is_alive(session, now) : session.stale;
  json["remainingSec"] = session.remaining_sec ? Message(*session.remaining_sec) : Message(nullptr);
  // Null together with remainingSec, as the time only says when that value was reported.
  json["remainingAtUtc"] = session.remaining_sec ? Message(utc_text(session.remaining_at)) : Message(nullptr);
  json["locked"] = session.locked;
  return json;
}

void send_to_connection(LanState& state, std::uint64_t connection, const Message& message, std::int64_t now) {
  auto found = state.connections.find(connection);
  if (found == state.connections.end()) return;
  found->second.send({OutgoingFrame::Kind::Text, message_text(message, now), 0});
}

void send_to_account(LanState& state, const std::string& account_id, const Message& message, std::int64_t now,
                     std::optional<std::uint64_t> except) {
  std::optional<std::string> text;
  for (auto& [number, connection] : state.connections) {
    // An empty `except` equals no number, so nobody is left out.
    if (connection.account_id != account_id || number == except) continue;
    // Built once for all receivers, and not at all when there are none.
    if (!text) text = message_text(message, now);
    connection.send({OutgoingFrame::Kind::Text, *text, 0});
  }
}

std::size_t close_device_connections(LanState& state, const std::string& device_id, std::uint16_t code,
                                     const std::string& reason, const std::optional<Message>& farewell,
                                     std::int64_t now) {
  std::size_t closed = 0;
  for (auto it = state.connections.begin(); it != state.connections.end();) {
    if (it->second.device_id != device_id) {
      ++it;
      continue;
    }
    // Has to be queued before the close frame to reach the device.
    if (farewell) it->second.send({OutgoingFrame::Kind::Text, message_text(*farewell, now), 0});
    it->second.send({OutgoingFrame::Kind::Close, reason, code});
    ++closed;
    it = state.connections.erase(it);
  }
  return closed;
}

void close_account_connections(LanState& state, const std::string& account_id, std::uint16_t code,
                               const std::string& reason) {
  for (auto it = state.connections.begin(); it != state.connections.end();) {
    if (it->second.account_id != account_id) {
      ++it;
      continue;
    }
    it->second.send({OutgoingFrame::Kind::Close, reason, code});
    it = state.connections.erase(it);
  }
}

}  // namespace calmora::lan
