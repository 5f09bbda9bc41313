/*
 * Registers devices and brings them into a common account, either by a six-digit code that one
 * device makes and another claims, or by a join request that the desktop app answers. Both ways
 * end in move_device_to_account, which moves the device, the stored sessions and the open
 * connections together. Codes, join requests and wrong-code times are held in memory; devices
 * belong to the store, so handlers that change them also call note_store_change. A new token is
 * given in clear in the answer that creates it, while the device record holds its hash. The caller
 * must hold the store lock.
 */
#include "lan/pairing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <variant>

#include "common/secure_random.h"
#include "common/sha256.h"
#include "common/unicode_text.h"
#include "common/utc_text.h"
#include "lan/auth.h"
#include "lan/computer_name.h"

namespace calmora::lan {

namespace {
// The expiresInSec of 120 in the answer repeats this value and has to follow a change.
constexpr std::int64_t kCodeLifetimeMs = 120000;
constexpr std::uint32_t kAttemptsPerCode = 5;
constexpr std::int64_t kWrongCodeWindowMs = 60000;
// One address gets at most 40 wrong codes into a code's two minutes, fewer than the 50 that retire
// it, so it cannot retire a code alone.
constexpr std::size_t kWrongCodesPerWindow = 20;  // per caller address
// Wrong codes from all callers while a code is live, after which it is retired:
// more than one caller address can make in its two minutes, few enough that
// guessing the code stays hopeless.
constexpr std::uint32_t kWrongGuessesPerCode = 50;
constexpr std::int64_t kRequestAnswerableMs = 120000;
// Longer than a request can be answered, so that the phone can still poll for the outcome.
constexpr std::int64_t kRequestKeptMs = 600000;
constexpr std::size_t kPendingRequestsAtOnce = 5;

constexpr std::array<const char*, 5> kPlatforms = {"ios", "android", "macos", "windows", "linux"};

// The bearer token of the request's authorization header.
std::optional<std::string> presented_token(const ApiRequest& request) {
  return bearer_token(request.authorization ? std::optional<std::string_view>(*request.authorization) : std::nullopt);
}

ApiResponse too_many(const char* detail) {
  return {429, Message{{"error", "too_many_attempts"}, {"detail", detail}}, {}};
}

// Only a string will do: as a number, a code such as 000042 would lose its leading zeros.
bool is_six_digits(const ClientValue& code) {
  if (!code.is_string()) return false;
  const auto& text = code.get_ref<const std::string&>();
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pads with zeros, so 42 becomes 000042; numbers must stay below 1000000 to give six digits.
std::string six_digit_text(std::uint32_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "%06u", number);
  return text;
}

// The limit itself is out: at exactly 120000 ms a pending request can no longer be answered.
bool is_answerable(const JoinRequest& request, std::int64_t now) {
  return request.status == "pending" && now - request.created_at < kRequestAnswerableMs;
}

// Finds revoked devices too. The pointer leads into the device list, so do not keep it across
// add_device.
Device* find_device(LanState& state, const std::string& id) {
  for (Device& device : state.store.devices) {
    if (device.id == id) return &device;
  }
  return nullptr;
}

struct RegistrationFields {
  std::string device_id;
  std::string platform;
  std::string name;
};

// The checked fields of a registration, or the error answer.
std::variant<RegistrationFields, ApiResponse> read_registration(const std::string& raw_id, const std::string& platform,
                                                                const std::string& raw_name) {
  if (std::find(kPlatforms.begin(), kPlatforms.end(), platform) == kPlatforms.end()) {
    return error_response(400, "invalid_platform");
  }
  std::string device_id(trim_white_space(raw_id));
  // Counted in bytes after trimming; 8 and 64 themselves are accepted.
  if (device_id.size() < 8 || device_id.size() > 64) return error_response(400, "invalid_device_id");
  // Cut first and trimmed after, so a space left at the end by the cut goes too.
  std::string name(trim_white_space(first_characters(raw_name, 80)));
  if (name.empty()) name = "Calmora on " + platform;
  return RegistrationFields{std::move(device_id), platform, std::move(name)};
}

// A registered device with a new token, active again.
void renew_device(Device& device, const RegistrationFields& fields, const std::string& token_hash, std::int64_t now) {
  // Overwriting the hash ends the old token at once. The id and the account are left alone; a
  // caller that wants a new account sets it itself.
  device.token_hash = token_hash;
  device.revoked_at.reset();
  device.name = fields.name;
  device.platform = fields.platform;
  device.last_seen_at = now;
}

Device& add_device(LanState& state, const RegistrationFields& fields, const std::string& token_hash, std::int64_t now) {
  // A new device starts alone in an account of its own, and pairing later brings it into another.
  return state.store.devices.emplace_back(
      Device{fields.device_id, random_uuid_v4(), fields.platform, fields.name, token_hash, now, now, std::nullopt});
}

ApiResponse registered(unsigned status, const Device& device, const std::string& token) {
  return {status, Message{{"deviceId", device.id}, {"accountId", device.account_id}, {"token", token}}, {}};
}

bool holds_token_of(const std::optional<std::string>& token, const Device& device) {
  // Compares hashes, as the record has no clear token. A revoked device can match as well, so
  // callers that care check revoked_at themselves.
  return token && sha256_hex(*token) == device.token_hash;
}

// The routes that act for this computer answer only its own app: the desktop
// device, calling from this computer. Other programs on this computer call
// from loopback too, but cannot hold that device's token.
bool is_this_computers_app(const LanState& state, const Caller& caller) {
  return state.store.desktop_device_id == caller.device_id;
}

// Counts a wrong code against the caller's address and against every live code.
void note_wrong_code(LanState& state, const std::string& peer_address, std::int64_t now) {
  state.wrong_code_times[peer_address].push_back(now);
  // A wrong guess names no code, so it counts against each one still live; the fiftieth retires a
  // code.
  for (PairCode& code : state.pair_codes) {
    if (code.used || code.retired || now >= code.expires_at) continue;
    if (++code.wrong_guesses >= kWrongGuessesPerCode) code.retired = true;
  }
}

// The caller's recent wrong codes; older entries of every caller are forgotten.
std::size_t recent_wrong_codes(LanState& state, const std::string& peer_address, std::int64_t now) {
  // Cleans the entries of all addresses, not just this caller's, so that addresses which never
  // come back do not pile up in the map.
  for (auto it = state.wrong_code_times.begin(); it != state.wrong_code_times.end();) {
    std::erase_if(it->second, [&](std::int64_t at) { return now - at >= kWrongCodeWindowMs; });
    it = it->second.empty() ? state.wrong_code_times.erase(it) : std::next(it);
  }
  auto found = state.wrong_code_times.find(peer_address);
  return found == state.wrong_code_times.end() ? 0 : found->second.size();
}
}  // namespace

// Nullopt lets the request go on; a caller from the network gets a 403.
std::optional<ApiResponse> refuse_network_caller(const ApiRequest& request) {
  if (request.peer_is_loopback) return std::nullopt;
  return error_response(403, "local_only");
}

// Registers a new id freely, but renews a known one only for the holder of its token. Renewal from
// this computer keeps the account; renewal from the network gives a fresh one.
ApiResponse register_device(LanState& state, const ApiRequest& request, std::int64_t now) {
  // Missing fields become empty: an empty id or platform is refused by read_registration, an empty
  // name gets a default.
  auto read = read_registration(string_field(request.body, "deviceId").value_or(""),
                                string_field(request.body, "platform").value_or(""),
                                string_field(request.body, "name").value_or(""));
  if (auto* refusal = std::get_if<ApiResponse>(&read)) return *refusal;
  const auto& fields = std::get<RegistrationFields>(read);

  DeviceToken token = make_device_token();
  if (Device* existing = find_device(state, fields.device_id)) {
    // Only the holder of the device's current token may take its id over;
    // anyone else could cut the device off or stand in for it.
    if (!holds_token_of(presented_token(request), *existing)) return error_response(409, "device_exists");
    renew_device(*existing, fields, token.hash, now);
    if (!request.peer_is_loopback) {
      // From the network a device always starts over alone: whoever holds its id
      // now must not inherit the account it was paired into.
      existing->account_id = random_uuid_v4();
      // Connections opened before still carry the old account and would go on receiving its
      // messages.
      close_device_connections(state, fields.device_id, kPolicyViolationClose, "unauthorized", std::nullopt, now);
    }
    note_store_change(state);
    return registered(201, *existing, token.token);
  }
  const Device& added = add_device(state, fields, token.hash, now);
  note_store_change(state);
  return registered(201, added, token.token);
}

// Registers this computer's own app and remembers its id, which is_this_computers_app checks
// later. An app that still holds a good token keeps it and gets 200; otherwise it gets a new token
// and 201.
ApiResponse register_desktop_device(LanState& state, const DesktopRegistration& request, std::int64_t now) {
  auto read = read_registration(request.device_id, request.platform, request.name);
  if (auto* refusal = std::get_if<ApiResponse>(&read)) return *refusal;
  const auto& fields = std::get<RegistrationFields>(read);
  // Has to be worked out before the next line overwrites the id.
  const bool newly_this_computer = state.store.desktop_device_id != fields.device_id;
  state.store.desktop_device_id = fields.device_id;
  Device* existing = find_device(state, fields.device_id);
  // An unpaired app gets a new token even if it presents the old one.
  if (existing && !existing->revoked_at && holds_token_of(request.token, *existing)) {
    if (newly_this_computer) note_store_change(state);
    return registered(200, *existing, *request.token);
  }
  DeviceToken token = make_device_token();
  // May come before the changes, because the file is written only after the lock is released.
  note_store_change(state);
  if (existing) {
    // The app lost its token or was unpaired: it stays in its account, and its
    // open live connections stay, as they are its own.
    renew_device(*existing, fields, token.hash, now);
    return registered(201, *existing, token.token);
  }
  return registered(201, add_device(state, fields, token.hash, now), token.token);
}

ApiResponse describe_caller(LanState& state, const ApiRequest&, const Caller& caller, std::int64_t now) {
  const Device* device = find_device(state, caller.device_id);
  return {200,
          Message{{"deviceId", caller.device_id},
                  {"accountId", caller.account_id},
                  {"platform", device ? device->platform : std::string()},
                  {"serverNowUtc", utc_text(now)}},
          {}};
}

ApiResponse create_pair_code(LanState& state, const ApiRequest&, const Caller& caller, std::int64_t now) {
  // A device has one unclaimed code at a time, so asking again makes its earlier code worthless.
  // Used ones are left to the sweep.
  std::erase_if(state.pair_codes,
                [&](const PairCode& code) { return code.device_id == caller.device_id && !code.used; });
  std::string code;
  std::string hash;
  // Draws again while another unexpired, unused code has the same digits, since a claim finds its
  // code, and with it the account, by the digits alone.
  for (;;) {
    code = six_digit_text(secure_random_below(1000000));
    hash = sha256_hex(code);
    bool taken = std::any_of(state.pair_codes.begin(), state.pair_codes.end(), [&](const PairCode& other) {
      return !other.used && now < other.expires_at && other.code_hash == hash;
    });
    if (!taken) break;
  }
  const std::int64_t expires_at = now + kCodeLifetimeMs;
  state.pair_codes.push_back({hash, caller.account_id, caller.device_id, expires_at, 0, false});
  return {201, Message{{"code", code}, {"expiresAtUtc", utc_text(expires_at)}, {"expiresInSec", 120}}, {}};
}

ApiResponse claim_pair_code(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  const ClientValue code = request.body.is_object() ? request.body.value("code", ClientValue()) : ClientValue();
  // Badly formed input is turned away before the counting, so it does not use up the caller's
  // wrong codes.
  if (!is_six_digits(code)) return error_response(400, "invalid_code_format");
  // Checked before the lookup: after 20 wrong codes within a minute, even the right code is
  // refused until older ones drop out of the window.
  if (recent_wrong_codes(state, request.peer_address, now) >= kWrongCodesPerWindow) {
    return too_many("Too many wrong codes. Wait a minute, then ask for a new code.");
  }
  const std::string hash = sha256_hex(code.get<std::string>());
  auto claimable = [&](const PairCode& entry) {
    return entry.code_hash == hash && !entry.used && !entry.retired && now < entry.expires_at &&
           entry.attempts < kAttemptsPerCode;
  };
  // A live code can share its digits with a spent one; the live one must win.
  auto entry = std::find_if(state.pair_codes.begin(), state.pair_codes.end(), claimable);
  if (entry != state.pair_codes.end()) {
    // A code works once; a second claim with the same digits fails.
    entry->used = true;
    const std::string account_id = entry->account_id;
    // The caller moves into the account of the device that made the code, not the other way round.
    std::size_t moved = move_device_to_account(state, caller.device_id, caller.account_id, account_id);
    note_store_change(state);
    return {200, Message{{"accountId", account_id}, {"movedSessions", moved}, {"resetCursor", true}}, {}};
  }
  auto spent = std::find_if(state.pair_codes.begin(), state.pair_codes.end(),
                            [&](const PairCode& other) { return other.code_hash == hash; });
  if (spent != state.pair_codes.end()) ++spent->attempts;
  note_wrong_code(state, request.peer_address, now);
  // Unknown, expired, used and retired codes get the same answer, so a caller cannot tell which it
  // hit.
  return error_response(404, "invalid_or_expired");
}

ApiResponse ask_to_join(LanState& state, const ApiRequest&, const Caller& caller, std::int64_t now) {
  // Asking again replaces the device's earlier request, so one device cannot take more than one of
  // the five places.
  std::erase_if(state.join_requests, [&](const JoinRequest& entry) {
    return entry.device_id == caller.device_id || now - entry.created_at >= kRequestKeptMs;
  });
  // Answered and expired requests are still listed for polling but take up no place.
  auto pending = std::count_if(state.join_requests.begin(), state.join_requests.end(),
                               [&](const JoinRequest& entry) { return is_answerable(entry, now); });
  if (static_cast<std::size_t>(pending) >= kPendingRequestsAtOnce) {
    return too_many("Too many phones are waiting. Answer them on the computer, then try again.");
  }
  const Device* device = find_device(state, caller.device_id);
  JoinRequest entry{random_uuid_v4(),
                    caller.device_id,
                    device ? device->name : "A phone",
                    device ? device->platform : "",
                    std::nullopt,
                    "pending",
                    now};
  // Built before the entry is moved into the list, as its strings cannot be relied on after the
  // move.
  Message answer{{"requestId", entry.request_id}, {"expiresInSec", 120}, {"computerName", computer_name()}};
  state.join_requests.push_back(std::move(entry));
  return {201, std::move(answer), {}};
}

ApiResponse poll_join_request(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  for (const JoinRequest& entry : state.join_requests) {
    // Both the id and the asking device have to match, so a device cannot read the outcome of
    // another's request.
    if (entry.request_id != request.path_id || entry.device_id != caller.device_id) continue;
    // Expiry is worked out at each poll and not stored; an approved or denied request keeps its
    // status.
    bool expired = entry.status == "pending" && now - entry.created_at >= kRequestAnswerableMs;
    return {200,
            Message{{"status", expired ? "expired" : entry.status},
                    {"accountId", entry.account_id ? Message(*entry.account_id) : Message(nullptr)}},
            {}};
  }
  return error_response(404, "invalid_or_expired");
}

ApiResponse list_join_requests(LanState& state, const ApiRequest&, const Caller& caller, std::int64_t now) {
  if (!is_this_computers_app(state, caller)) return error_response(403, "local_only");
  Message requests = Message::array();
  for (const JoinRequest& entry : state.join_requests) {
    if (!is_answerable(entry, now)) continue;
    requests.push_back(Message{{"requestId", entry.request_id},
                               {"deviceId", entry.device_id},
                               {"name", entry.name},
                               {"platform", entry.platform},
                               {"createdAtUtc", utc_text(entry.created_at)}});
  }
  return {200, Message{{"requests", std::move(requests)}}, {}};
}

ApiResponse answer_join_request(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  const bool allow = request.body.is_object() && request.body.value("allow", ClientValue()) == ClientValue(true);
  if (!is_this_computers_app(state, caller)) return error_response(403, "local_only");
  // A request can be decided once: after that it is no longer pending, and a second answer gets
  // 404.
  auto entry = std::find_if(state.join_requests.begin(), state.join_requests.end(), [&](const JoinRequest& item) {
    return item.request_id == request.path_id && is_answerable(item, now);
  });
  if (entry == state.join_requests.end()) return error_response(404, "invalid_or_expired");
  if (!allow) {
    entry->status = "denied";
    return {200, Message{{"status", "denied"}}, {}};
  }
  // The device may have been unpaired since it asked; its request is then closed as denied.
  auto asking = std::find_if(state.store.devices.begin(), state.store.devices.end(),
                             [&](const Device& device) { return device.id == entry->device_id && !device.revoked_at; });
  if (asking == state.store.devices.end()) {
    entry->status = "denied";
    return error_response(404, "invalid_or_expired");
  }
  const std::string asking_id = asking->id;
  // Has to be a copy: the move takes the old account by reference and overwrites the device's
  // account_id early, so a reference to that field would turn into the new account halfway
  // through.
  const std::string old_account = asking->account_id;
  std::size_t moved = move_device_to_account(state, asking_id, old_account, caller.account_id);
  entry->status = "approved";
  entry->account_id = caller.account_id;
  note_store_change(state);
  return {200, Message{{"status", "approved"}, {"accountId", caller.account_id}, {"movedSessions", moved}}, {}};
}

// Moves a device and answers how many stored sessions moved with it. It does not count the store
// change itself; callers do that with note_store_change.
std::size_t move_device_to_account(LanState& state, const std::string& device_id, const std::string& old_account,
                                   const std::string& new_account) {
  // Without this, sessions already in the account would be counted as moved.
  if (old_account == new_account) return 0;
  for (Device& device : state.store.devices) {
    if (device.id == device_id) device.account_id = new_account;
  }
  std::size_t moved = 0;
  // Chosen by account alone, so sessions recorded by other devices of the old account move too.
  for (StoredSession& session : state.store.sessions) {
    if (session.account_id == old_account) {
      session.account_id = new_account;
      ++moved;
    }
  }
  // The device was moved above and no longer counts here; revoked devices still listed under the
  // old account do.
  bool account_left_empty = std::none_of(state.store.devices.begin(), state.store.devices.end(),
                                         [&](const Device& device) { return device.account_id == old_account; });
  if (account_left_empty) {
    // With no device left in the old account, nobody could reach its preferences or live sessions
    // again.
    std::erase_if(state.store.prefs, [&](const Pref& pref) { return pref.account_id == old_account; });
    std::erase_if(state.live_sessions, [&](const auto& entry) { return entry.second.account_id == old_account; });
  }
  // Open connections stay open and follow the device; their next frame is handled under the new
  // account.
  for (auto& [number, connection] : state.connections) {
    if (connection.device_id == device_id) connection.account_id = new_account;
  }
  return moved;
}

}  // namespace calmora::lan
