/*
 * Runs the live sessions that the devices of an account share: starting and ending them, watching
 * that the owner is still heard from, and passing commands and signals on. A connection is
 * authenticated and registered first; after that each text frame is parsed, wrapped in an Incoming
 * and given to one handler from a table. Handlers change sessions held in memory and queue their
 * messages through the outbox functions. A periodic sweep marks sessions whose owner fell silent.
 * Nothing here takes a lock, so the caller has to hold LanCore::lock around each call.
 */
#include "lan/live_channel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/unicode_text.h"
#include "lan/auth.h"
#include "lan/client_json.h"
#include "lan/live_outbox.h"

namespace calmora::lan {

namespace {
// Seconds by which a reported remaining time may miss the projected one before the other
// connections are told; a difference of 2 stays quiet, 3 is announced.
constexpr std::int64_t kProjectionToleranceSec = 2;
constexpr std::int64_t kSpentCodeKeptMs = 600000;
// How much of an unknown message type an error repeats: enough to recognise
// it, never the whole of what a client sent.
constexpr std::size_t kEchoedTypeCharacters = 64;

// Callers treat a value refused here as if the field were absent, so a bad state does not fail the
// message.
bool is_session_state(const ClientValue& value) {
  return value.is_string() && (value == "running" || value == "paused" || value == "break");
}

// Whole number with halves rounded upward, held inside the signed 64-bit range.
std::int64_t rounded(double value) {
  // Floor after adding a half sends halves up on both sides of zero: 2.5 gives 3 and -2.5 gives
  // -2.
  double whole = std::floor(value + 0.5);
  // Casting a double outside the 64-bit range is undefined, so large values are pinned before the
  // cast.
  if (whole >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (whole <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(whole);
}

// Null when the message is no object or lacks the key; a key holding JSON null still gives a
// pointer. The pointer is good only while the message lives.
const ClientValue* field(const ClientValue& message, const char* key) {
  if (!message.is_object()) return nullptr;
  auto found = message.find(key);
  return found == message.end() ? nullptr : &*found;
}

// Everything one incoming message needs to be handled.
struct Incoming {
  LanState& state;
  std::uint64_t connection;
  std::string device_id;
  std::string account_id;
  // Refers to the value parsed in handle_live_text, which outlives the handler call.
  const ClientValue& message;
  std::string type;
  std::string session_id;
  // One time for the whole message, so the stamps and ages worked out while handling it agree.
  std::int64_t now;

  void reply(const Message& message_out) const { send_to_connection(state, connection, message_out, now); }
  void to_account(const Message& message_out) const { send_to_account(state, account_id, message_out, now); }
  // Leaves out this connection, not the device: a second connection of the same device still gets
  // the message.
  void to_others(const Message& message_out) const { send_to_account(state, account_id, message_out, now, connection); }
  void bad_request(const std::string& detail) const {
    reply(Message{{"type", "error"}, {"error", "bad_request"}, {"detail", detail}});
  }
  // The session with this id in the sender's account, else null.
  LiveSession* session() const {
    // A session of another account looks just like a missing one to the handlers that use this.
    auto found = state.live_sessions.find(session_id);
    if (found == state.live_sessions.end() || found->second.account_id != account_id) return nullptr;
    return &found->second;
  }
  Message session_json(const LiveSession& session) const { return live_session_json(session_id, session, now); }
};

// Starts a session, or refreshes it when the sender already owns this id. An accepted start leaves
// the account with this one session. If another device of the account owns the id, the session
// stays as it is and session_started carries its present form.
void start_session(const Incoming& in) {
  LanState& state = in.state;
  auto same_id = state.live_sessions.find(in.session_id);
  if (same_id != state.live_sessions.end() && same_id->second.account_id != in.account_id) {
    // The id is held in an account the sender cannot see; tell nothing about it.
    in.reply(Message{
        {"type", "error"}, {"error", "session_already_running"}, {"sessionId", in.session_id}, {"session", nullptr}});
    return;
  }
  // Refusals are settled before the first session is removed, so a refused start changes nothing.
  for (const auto& [id, other] : state.live_sessions) {
    if (id == in.session_id || other.account_id != in.account_id) continue;
    // Only a session that another device keeps alive blocks the start; the sender's own other
    // session, or one with a silent owner, gives way below.
    if (is_alive(other, in.now) && other.owner_device_id != in.device_id) {
      in.reply(Message{{"type", "error"},
                       {"error", "session_already_running"},
                       {"sessionId", id},
                       {"session", live_session_json(id, other, in.now)}});
      return;
    }
  }
  std::vector<std::string> replaced;
  // Erasing from a std::map leaves other iterators valid, and the session with this id is skipped,
  // so same_id can still be used afterwards.
  for (auto it = state.live_sessions.begin(); it != state.live_sessions.end();) {
    if (it->first != in.session_id && it->second.account_id == in.account_id) {
      replaced.push_back(it->first);
      it = state.live_sessions.erase(it);
    } else {
      ++it;
    }
  }
  for (const std::string& id : replaced) in.to_account(Message{{"type", "session_ended"}, {"sessionId", id}});

  const ClientValue* remaining_field = field(in.message, "remainingSec");
  std::optional<std::int64_t> remaining;
  if (remaining_field && remaining_field->is_number()) remaining = rounded(remaining_field->get<double>());
  const ClientValue* elapsed_field = field(in.message, "elapsedSec");
  const ClientValue* state_field = field(in.message, "state");
  const std::string session_state =
      state_field && is_session_state(*state_field) ? state_field->get<std::string>() : "running";
  const ClientValue* locked_field = field(in.message, "locked");
  const bool locked = locked_field && *locked_field == ClientValue(true);
  const ClientValue* planned_field = field(in.message, "plannedSec");

  if (same_id == state.live_sessions.end()) {
    std::int64_t started_at = in.now;
    // A session already under way is dated back: 90 s elapsed at now = 1000000 gives 910000. An
    // elapsed time longer than the clock's value gives 0.
    if (elapsed_field && elapsed_field->is_number() && elapsed_field->get<double>() > 0) {
      started_at = std::max<std::int64_t>(0, in.now - rounded(elapsed_field->get<double>() * 1000));
    }
    LiveSession created;
    created.account_id = in.account_id;
    created.owner_device_id = in.device_id;
    created.state = session_state;
    // Kept as the client sent it, with no check of its type; null when absent.
    created.planned_sec = planned_field ? *planned_field : ClientValue(nullptr);
    created.started_at = started_at;
    created.last_heartbeat = in.now;
    created.remaining_sec = remaining;
    created.remaining_at = in.now;
    created.locked = locked;
    same_id = state.live_sessions.emplace(in.session_id, std::move(created)).first;
  } else if (same_id->second.owner_device_id == in.device_id) {
    // A repeated start keeps the start time, planned length and companions of the first one.
    LiveSession& session = same_id->second;
    // A repeated start can add the lock but not take it off.
    session.locked = session.locked || locked;
    session.state = session_state;
    session.last_heartbeat = in.now;
    session.stale = false;
    if (remaining) {
      session.remaining_sec = remaining;
      session.remaining_at = in.now;
    }
  }
  in.to_account(Message{{"type", "session_started"}, {"session", in.session_json(same_id->second)}});
}

// Keeps the session alive and takes over the owner's state and remaining time. The sender gets an
// acknowledgement; the others hear of it only when they could not have worked it out themselves.
void heartbeat(const Incoming& in) {
  LiveSession* session = in.session();
  if (session == nullptr || session->owner_device_id != in.device_id) {
    in.bad_request("not_owner_or_unknown_session");
    return;
  }
  // Read before the flag is cleared below: a return from stale is news to the others even if
  // nothing else changed.
  bool changed = session->stale;
  session->last_heartbeat = in.now;
  session->stale = false;
  const ClientValue* state_field = field(in.message, "state");
  if (state_field && is_session_state(*state_field) && *state_field != session->state) {
    changed = true;
    session->state = state_field->get<std::string>();
  }
  const ClientValue* remaining_field = field(in.message, "remainingSec");
  if (remaining_field && remaining_field->is_number()) {
    const std::int64_t reported = rounded(remaining_field->get<double>());
    if (session->remaining_sec) {
      std::int64_t projected = *session->remaining_sec;
      // Only a running session counts down. A report of 600 s made 10 s ago projects to 590 now,
      // so 589 stays quiet and 580 is announced; in a pause the projection stays 600.
      if (session->state == "running") projected -= (in.now - session->remaining_at) / 1000;
      // Both sides are bounded by the rounding above; the difference cannot overflow in practice.
      double difference = std::fabs(static_cast<double>(reported) - static_cast<double>(projected));
      if (difference > kProjectionToleranceSec) changed = true;
    } else {
      changed = true;
    }
    // Stored even when nobody is told, so the next projection starts from the latest report.
    session->remaining_sec = reported;
    session->remaining_at = in.now;
  }
  in.reply(Message{{"type", "heartbeat_ack"}, {"sessionId", in.session_id}});
  if (changed) in.to_others(Message{{"type", "session_updated"}, {"session", in.session_json(*session)}});
}

void end_session(const Incoming& in) {
  LiveSession* session = in.session();
  if (session != nullptr && session->owner_device_id == in.device_id) in.state.live_sessions.erase(in.session_id);
  // Sent also when the session is already gone, so a repeated end gets the same message as the
  // first.
  in.to_account(Message{{"type", "session_ended"}, {"sessionId", in.session_id}});
}

// Passes the command on and leaves the session untouched; its state changes once the owner reports
// it by heartbeat or session_end. The sender needs to be in the account, not to be a companion.
void relay_command(const Incoming& in) {
  const ClientValue* command = field(in.message, "command");
  if (!command || !(*command == "pause" || *command == "resume" || *command == "end")) {
    in.bad_request("unknown_command");
    return;
  }
  LiveSession* session = in.session();
  if (session == nullptr) {
    in.bad_request("unknown_session");
    return;
  }
  // The lock stops relayed pause and end commands from any sender and lets resume through.
  if (session->locked && *command != "resume") {
    in.bad_request("session_locked");
    return;
  }
  in.to_others(Message{{"type", "session_command"},
                       {"sessionId", in.session_id},
                       {"command", *command},
                       {"fromDeviceId", in.device_id}});
}

void join_as_companion(const Incoming& in) {
  LiveSession* session = in.session();
  if (session == nullptr) {
    in.bad_request("unknown_session");
    return;
  }
  auto& companions = session->companions;
  // The owner is not listed as its own companion and a repeated join adds no second entry; the
  // message below goes out in each case.
  if (session->owner_device_id != in.device_id &&
      std::find(companions.begin(), companions.end(), in.device_id) == companions.end()) {
    companions.push_back(in.device_id);
  }
  in.to_account(Message{{"type", "companion_joined"}, {"session", in.session_json(*session)}});
}

void claim_ownership(const Incoming& in) {
  LiveSession* session = in.session();
  if (session == nullptr) {
    in.bad_request("unknown_session");
    return;
  }
  // Looks at the heartbeat's age as well as the stale flag, so a claim can succeed before the
  // sweep has marked the session.
  if (is_alive(*session, in.now)) {
    in.bad_request("owner_still_alive");
    return;
  }
  session->owner_device_id = in.device_id;
  std::erase(session->companions, in.device_id);
  // The claim counts as the new owner's first heartbeat; otherwise the session would still be
  // claimable by the next device.
  session->last_heartbeat = in.now;
  session->stale = false;
  in.to_account(Message{{"type", "ownership_claimed"}, {"session", in.session_json(*session)}});
}

void relay_lift(const Incoming& in) {
  if (in.session() == nullptr) {
    in.bad_request("unknown_session");
    return;
  }
  // Values pass through unchecked. The substitute is for a missing key only; an explicit null
  // stays null.
  auto given = [&](const char* key, ClientValue otherwise) {
    const ClientValue* value = field(in.message, key);
    return value ? *value : otherwise;
  };
  Message lift{{"type", "lift"},
               {"sessionId", in.session_id},
               {"fromDeviceId", in.device_id},
               {"atUtc", given("atUtc", nullptr)},
               {"durationSec", given("durationSec", nullptr)},
               {"source", given("source", "screen_on")}};
  // Copied only when sent, so receivers can tell a missing value from false.
  for (const char* key : {"graced", "queued"}) {
    if (const ClientValue* value = field(in.message, key)) lift[key] = *value;
  }
  in.to_others(lift);
}

void relay_sentinel(const Incoming& in) {
  LiveSession* session = in.session();
  if (session == nullptr) {
    in.bad_request("unknown_session");
    return;
  }
  // Flush is kept to the owner; the other three types are passed on from any device of the
  // account.
  if (in.type == "sentinel_flush" && session->owner_device_id != in.device_id) {
    in.bad_request("not_owner");
    return;
  }
  in.to_others(Message{{"type", in.type}, {"sessionId", in.session_id}, {"fromDeviceId", in.device_id}});
}

struct LiveMessageRoute {
  std::string_view type;
  void (*handle)(const Incoming& in);
};

// Dispatch and live_message_types both read this table. The size has to match the rows: a spare
// entry would have an empty type and a null handler, and a message without a type would match it.
constexpr std::array<LiveMessageRoute, 11> kLiveMessages{{
    {"session_start", start_session},
    {"heartbeat", heartbeat},
    {"session_end", end_session},
    {"session_command", relay_command},
    {"join_companion", join_as_companion},
    {"claim_ownership", claim_ownership},
    {"lift", relay_lift},
    {"sentinel_arm", relay_sentinel},
    {"sentinel_beat", relay_sentinel},
    {"sentinel_disarm", relay_sentinel},
    {"sentinel_flush", relay_sentinel},
}};
}  // namespace

std::vector<std::string_view> live_message_types() {
  std::vector<std::string_view> types;
  for (const LiveMessageRoute& route : kLiveMessages) types.push_back(route.type);
  return types;
}

std::optional<std::uint64_t> open_live_connection(LanState& state, const std::optional<std::string>& token,
                                                  FrameSink send, std::int64_t now) {
  auto caller = authenticate(state, token ? std::optional<std::string_view>(*token) : std::nullopt, now);
  if (!caller) {
    // Goes straight to the sink, as the connection has no entry to send through yet; the error
    // comes before the close so that the client can read it.
    send({OutgoingFrame::Kind::Text, message_text(Message{{"type", "error"}, {"error", "unauthorized"}}, now), 0});
    send({OutgoingFrame::Kind::Close, "unauthorized", kPolicyViolationClose});
    return std::nullopt;
  }
  const std::uint64_t number = ++state.connection_counter;
  state.connections.emplace(number, LiveConnection{caller->device_id, caller->account_id, std::move(send)});
  Message live = Message::array();
  for (const auto& [id, session] : state.live_sessions) {
    if (session.account_id == caller->account_id) live.push_back(live_session_json(id, session, now, true));
  }
  // With the lock held nothing can be queued between registration and this, so hello comes first.
  // The 60 repeats the limit in is_alive and sweep_stale; change them together.
  send_to_connection(state, number,
                     Message{{"type", "hello"},
                             {"deviceId", caller->device_id},
                             {"accountId", caller->account_id},
                             {"heartbeatIntervalSec", 5},
                             {"staleAfterSec", 60},
                             {"live", std::move(live)}},
                     now);
  return number;
}

void handle_live_text(LanState& state, std::uint64_t connection, std::string_view text, std::int64_t now) {
  auto found = state.connections.find(connection);
  // A frame can still arrive after its connection was closed and forgotten, for instance when the
  // device registered again; it is dropped.
  if (found == state.connections.end()) return;
  const std::string device_id = found->second.device_id;
  // Read anew for each frame, because pairing can move the device to another account in between.
  const std::string account_id = found->second.account_id;
  std::optional<ClientValue> parsed = parse_client_json(text);
  if (!parsed) {
    send_to_connection(state, connection, Message{{"type", "error"}, {"error", "malformed_json"}}, now);
    return;
  }
  const ClientValue& message = *parsed;
  const ClientValue* type_field = field(message, "type");
  // A missing or non-string type becomes empty and ends as an unknown message type.
  std::string type = type_field && type_field->is_string() ? type_field->get<std::string>() : std::string();
  const ClientValue* session_field = field(message, "sessionId");
  if (!session_field || !session_field->is_string()) {
    send_to_connection(state, connection,
                       Message{{"type", "error"}, {"error", "bad_request"}, {"detail", "sessionId is required"}}, now);
    return;
  }
  const Incoming in{state, connection, device_id, account_id, message, type, session_field->get<std::string>(), now};
  auto route = std::find_if(kLiveMessages.begin(), kLiveMessages.end(),
                            [&](const LiveMessageRoute& candidate) { return candidate.type == type; });
  if (route == kLiveMessages.end()) {
    in.bad_request("unknown message type " + std::string(first_characters(type, kEchoedTypeCharacters)));
    return;
  }
  route->handle(in);
}

// Sessions of the device stay, so it can reconnect and go on with heartbeats. An unknown number is
// ignored, which covers connections already forgotten by a close.
void end_live_connection(LanState& state, std::uint64_t connection) { state.connections.erase(connection); }

void sweep_stale(LanState& state, std::int64_t now) {
  // Used codes go at the next sweep, others ten minutes after they expire.
  std::erase_if(state.pair_codes,
                [&](const PairCode& code) { return code.used || now - code.expires_at >= kSpentCodeKeptMs; });
  for (auto& [id, session] : state.live_sessions) {
    // The flag makes the announcement happen once per silence. The session itself stays, open to a
    // heartbeat from its owner or a claim.
    if (session.stale || now - session.last_heartbeat <= 60000) continue;
    session.stale = true;
    send_to_account(state, session.account_id,
                    Message{{"type", "session_stale"}, {"sessionId", id}, {"reason", "heartbeat_timeout"}}, now);
  }
}

}  // namespace calmora::lan
