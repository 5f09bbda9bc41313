/*
 * Answers the account requests of paired devices from the store in LanState. Records of all
 * accounts share the same lists, so handlers filter by caller.account_id. New sessions and
 * preferences draw their seq from one counter, next_seq, and a client sends a cursor back as
 * `since` to get what is newer. Successful changes end with note_store_change. refuse_bad_cursor
 * has to run before the read handlers, which take a bad cursor as 0. Nothing here locks the state,
 * so calls on it must not overlap.
 */
#include "lan/account_api.h"

#include <algorithm>
#include <limits>

#include "common/utc_text.h"
#include "lan/computer_name.h"

namespace calmora::lan {

namespace {
constexpr std::uint64_t kDefaultPageSize = 200;
constexpr std::uint64_t kLargestPageSize = 1000;

// What one account may keep, so that no client can grow the store (and every
// rewrite of its file) without bound. A session record is a few KiB.
constexpr std::size_t kLargestRecordBytes = 64 * 1024;
constexpr std::size_t kMostSessionsPerAccount = 20000;
constexpr std::size_t kMostPreferencesPerAccount = 1000;
constexpr std::size_t kMostBytesPerAccount = 32 * 1024 * 1024;
// These texts repeat the limits above in words and must change with them.
constexpr const char* kSessionTooLarge = "A session record may be at most 64 KiB.";
constexpr const char* kPreferenceTooLarge = "A preference may be at most 64 KiB.";
constexpr const char* kAccountFull =
    "This computer keeps at most 20000 sessions, 1000 preferences and 32 MiB for one account.";

// An unsigned 64-bit decimal number with an optional leading "+".
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying, so value cannot wrap: after 1844674407370955161 a 5 still fits,
    // giving the largest 64-bit number, and a 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// `since`: absent or empty reads as 0; anything else must be a number.
std::optional<std::uint64_t> read_cursor(const ApiRequest& request) {
  auto found = request.query.find("since");
  if (found == request.query.end() || found->second.empty()) return 0;
  return parse_unsigned(found->second);
}

// A missing or unreadable limit gives the default instead of an error. A number is brought into
// range, so 0 becomes 1 and 5000 becomes 1000.
std::uint64_t read_page_size(const ApiRequest& request) {
  auto found = request.query.find("limit");
  std::optional<std::uint64_t> limit = found == request.query.end() ? std::nullopt : parse_unsigned(found->second);
  if (!limit) return kDefaultPageSize;
  return std::clamp<std::uint64_t>(*limit, 1, kLargestPageSize);
}

std::optional<std::string> session_id(const ClientValue& body) { return string_field(body, "id"); }

// Shared by rejected writes, reads and the export, so all three show a preference in the same
// form.
Message pref_view(const Pref& pref) {
  return Message{{"value", pref.value}, {"updatedAt", pref.updated_at}, {"deviceId", pref.device_id}};
}

Message optional_time(const std::optional<std::int64_t>& at) { return at ? Message(utc_text(*at)) : Message(nullptr); }

// Totals for one account, counted from the store and held against the limits above.
struct AccountUsage {
  std::size_t sessions = 0;
  std::size_t preferences = 0;
  std::size_t bytes = 0;
};

// Whether this computer's own device is the account's only active device.
bool only_this_computer_left(const LanState& state, const std::string& account_id) {
  const auto& desktop = state.store.desktop_device_id;
  bool desktop_active = false;
  for (const Device& device : state.store.devices) {
    if (device.account_id != account_id || device.revoked_at) continue;
    if (device.id != desktop) return false;
    desktop_active = true;
  }
  // Without an active desktop device the answer is false, even when the account has no active
  // device at all.
  return desktop_active;
}

// Adds up the sizes kept with each record, so nothing is serialised again. It costs one pass over
// the sessions and preferences of all accounts.
AccountUsage usage_of(const Store& store, const std::string& account_id) {
  AccountUsage usage;
  for (const StoredSession& stored : store.sessions) {
    if (stored.account_id != account_id) continue;
    ++usage.sessions;
    usage.bytes += stored.body_bytes;
  }
  for (const Pref& pref : store.prefs) {
    if (pref.account_id != account_id) continue;
    ++usage.preferences;
    usage.bytes += pref.value_bytes;
  }
  return usage;
}
}  // namespace

std::optional<ApiResponse> refuse_bad_cursor(const ApiRequest& request) {
  // An optional that holds 0 still counts as present, so a missing `since` passes.
  if (read_cursor(request)) return std::nullopt;
  return error_response(400, "invalid_cursor");
}

// The db fields are constants; the state is not read here.
ApiResponse health(LanState&, const ApiRequest&, std::int64_t now) {
  return {200,
          Message{{"status", "ok"},
                  {"app", "calmora"},
                  {"name", computer_name()},
                  {"db", "local"},
                  {"dbLatencyMs", 0},
                  {"serverNowUtc", utc_text(now)}},
          {}};
}

// Leaves out revoked devices, which export_account still lists.
ApiResponse list_devices(LanState& state, const ApiRequest&, const Caller& caller, std::int64_t now) {
  Message devices = Message::array();
  for (const Device& device : state.store.devices) {
    if (device.account_id != caller.account_id || device.revoked_at) continue;
    devices.push_back(Message{{"id", device.id},
                              {"name", device.name},
                              {"platform", device.platform},
                              {"createdAtUtc", utc_text(device.created_at)},
                              {"lastSeenAtUtc", utc_text(device.last_seen_at)},
                              {"isCurrent", device.id == caller.device_id}});
  }
  return {200, Message{{"devices", std::move(devices)}, {"serverNowUtc", utc_text(now)}}, {}};
}

ApiResponse unpair_device(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  auto& devices = state.store.devices;
  // Matching the account as well gives another account's device the same 404 as an unknown id.
  auto target = std::find_if(devices.begin(), devices.end(), [&](const Device& device) {
    return device.id == request.path_id && device.account_id == caller.account_id;
  });
  if (target == devices.end()) return error_response(404, "unknown_device");
  // A repeated request succeeds and leaves the first revocation time as it was.
  if (target->revoked_at) {
    return {200, Message{{"id", target->id}, {"unpaired", true}, {"alreadyUnpaired", true}}, {}};
  }
  auto active = std::count_if(devices.begin(), devices.end(), [&](const Device& device) {
    return device.account_id == caller.account_id && !device.revoked_at;
  });
  // The target is active here and counts itself: of two active devices one may go, but a single
  // one must stay.
  if (active < 2) return error_response(409, "last_device");
  // Marked and not erased, so the export still shows the device. This must come before
  // only_this_computer_left, which would otherwise still count it: with the desktop and one phone,
  // removing the phone then gives true.
  target->revoked_at = now;
  const std::string target_id = target->id;
  if (target_id != state.store.desktop_device_id && only_this_computer_left(state, caller.account_id)) {
    state.no_phone_left = true;
  }
  // Pair codes tied to the device go with it.
  std::erase_if(state.pair_codes, [&](const PairCode& code) { return code.device_id == target_id; });
  std::size_t closed = close_device_connections(state, target_id, kPolicyViolationClose, "unpaired",
                                                Message{{"type", "unpaired"}, {"reason", "unpaired"}}, now);
  // Tells the account which device went and which one removed it.
  send_to_account(state, caller.account_id,
                  Message{{"type", "device_unpaired"}, {"deviceId", target_id}, {"byDeviceId", caller.device_id}}, now);
  note_store_change(state);
  return {
      200, Message{{"id", target_id}, {"unpaired", true}, {"historyPreserved", true}, {"socketsClosed", closed}}, {}};
}

// Checks the shape, the id, duplicates, the live owner, the size and the room left, in that order.
// A repeat is answered before the limits are looked at, so a full account can still resend a
// session it has stored and get its first cursor back.
ApiResponse store_session(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t) {
  if (!request.body.is_object()) return error_response(400, "invalid_session");
  auto id = session_id(request.body);
  if (!id || id->empty()) {
    return {400, Message{{"error", "invalid_session"}, {"field", "id"}, {"detail", "id is required"}}, {}};
  }
  for (const StoredSession& stored : state.store.sessions) {
    // Compared across all accounts, so an id stored by one account cannot be taken by another.
    if (session_id(stored.body) != id) continue;
    if (stored.account_id != caller.account_id) return error_response(409, "id_belongs_to_another_account");
    // The body just sent is dropped even if it differs from the stored one.
    return {200, Message{{"id", *id}, {"cursor", stored.seq}, {"created", false}}, {}};
  }
  // A session id belongs to the account that runs it live as much as to the one that stored it.
  auto live = state.live_sessions.find(*id);
  if (live != state.live_sessions.end() && live->second.account_id != caller.account_id) {
    return error_response(409, "id_belongs_to_another_account");
  }
  const std::size_t body_bytes = written_length(request.body);
  if (body_bytes > kLargestRecordBytes) return error_response(413, "session_too_large", kSessionTooLarge);
  const AccountUsage usage = usage_of(state.store, caller.account_id);
  // The byte test includes the new record, while the count test looks at what is already there:
  // 19999 sessions leave room for one more.
  if (usage.sessions >= kMostSessionsPerAccount || usage.bytes + body_bytes > kMostBytesPerAccount) {
    return error_response(507, "account_storage_full", kAccountFull);
  }
  // Preferences use the same counter, so the cursors of an account's sessions rise but may have
  // gaps.
  const std::uint64_t seq = ++state.store.next_seq;
  state.store.sessions.push_back({seq, caller.account_id, request.body, body_bytes});
  // Once stored, the session is no longer live. Only the caller's own entry can be erased here,
  // because another owner was refused above.
  if (live != state.live_sessions.end()) state.live_sessions.erase(live);
  note_store_change(state);
  return {201, Message{{"id", *id}, {"cursor", seq}, {"created", true}}, {}};
}

ApiResponse read_sessions(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  const std::uint64_t since = read_cursor(request).value_or(0);
  const std::uint64_t page_size = read_page_size(request);
  std::vector<const StoredSession*> selected;
  for (const StoredSession& stored : state.store.sessions) {
    if (stored.account_id == caller.account_id && stored.seq > since) selected.push_back(&stored);
  }
  // The page must hold the lowest seq values: cut from an unsorted list, it could move the cursor
  // past records the client has not received.
  std::stable_sort(selected.begin(), selected.end(),
                   [](const StoredSession* a, const StoredSession* b) { return a->seq < b->seq; });
  Message page = Message::array();
  // Stays at since when nothing is newer, so the client keeps its place.
  std::uint64_t cursor = since;
  for (std::size_t index = 0; index < selected.size() && index < page_size; ++index) {
    // A copy, so the fields added below reach the reply but not the store. They replace fields of
    // the same name sent by the client.
    Message item = selected[index]->body;
    if (item.is_object()) {
      item["accountId"] = selected[index]->account_id;
      item["lateLiftCount"] = 0;
      item["cursor"] = selected[index]->seq;
    }
    page.push_back(std::move(item));
    cursor = selected[index]->seq;
  }
  return {200,
          Message{{"sessions", std::move(page)},
                  {"cursor", cursor},
                  {"hasMore", selected.size() >= page_size},
                  {"serverNowUtc", utc_text(now)}},
          {}};
}

ApiResponse write_preferences(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  const ClientValue* preferences = nullptr;
  if (request.body.is_object()) {
    auto found = request.body.find("preferences");
    if (found != request.body.end() && found->is_object()) preferences = &*found;
  }
  if (preferences == nullptr) return error_response(400, "preferences must be an object");
  Message accepted = Message::array();
  Message rejected = Message::object();
  AccountUsage usage = usage_of(state.store, caller.account_id);
  for (auto item = preferences->begin(); item != preferences->end(); ++item) {
    const std::string& key = item.key();
    const ClientValue& entry = item.value();
    // Names the key that failed, since one request may carry many.
    auto keyed_error = [&](const char* code, unsigned status = 400, const char* detail = nullptr) {
      ApiResponse failure{status, Message{{"error", code}, {"key", key}}, {}};
      if (detail) failure.body["detail"] = detail;
      return failure;
    };
    if (!entry.is_object()) return keyed_error("invalid_entry");
    auto value = entry.find("value");
    if (value == entry.end()) return keyed_error("entry_missing_value");
    auto updated_at = string_field(entry, "updatedAt");
    if (!updated_at) return keyed_error("entry_missing_updated_at");
    // An entry may name another device as its writer; without one, the caller counts as the
    // writer.
    const std::string device_id = string_field(entry, "deviceId").value_or(caller.device_id);
    auto stored = std::find_if(state.store.prefs.begin(), state.store.prefs.end(), [&](const Pref& pref) {
      return pref.account_id == caller.account_id && pref.key == key;
    });
    // The later updatedAt wins, and on a tie the greater device id, so the order in which two
    // competing writes arrive does not decide the result. Times are compared as text, which is
    // time order only if clients use one fixed format such as that of utc_text. Resending the
    // stored write loses, because neither comparison is strictly greater.
    bool wins = stored == state.store.prefs.end() || *updated_at > stored->updated_at ||
                (*updated_at == stored->updated_at && device_id > stored->device_id);
    if (!wins) {
      // Hands back the value that won, so the client can adopt it without another read.
      rejected[key] = pref_view(*stored);
      continue;
    }
    // The key counts too, so long keys also use up the limits.
    const std::size_t value_bytes = key.size() + written_length(*value);
    if (value_bytes > kLargestRecordBytes) return keyed_error("preference_too_large", 413, kPreferenceTooLarge);
    const bool adds = stored == state.store.prefs.end();
    // A replacement first gives back its old size: with 1000 bytes used, replacing 100 by 150
    // makes 1050. Only a new key counts against the number of preferences.
    const std::size_t bytes_after = usage.bytes - (adds ? 0 : stored->value_bytes) + value_bytes;
    if ((adds && usage.preferences >= kMostPreferencesPerAccount) || bytes_after > kMostBytesPerAccount) {
      return keyed_error("account_storage_full", 507, kAccountFull);
    }
    // Kept up to date so that later entries of the same request are measured with this one
    // included.
    usage.bytes = bytes_after;
    if (adds) ++usage.preferences;
    // A replacement also gets a new seq, so a client whose cursor is already past the old one
    // still receives it.
    Pref winner{caller.account_id, key, *value, *updated_at, device_id, ++state.store.next_seq, value_bytes};
    if (stored == state.store.prefs.end()) {
      state.store.prefs.push_back(std::move(winner));
    } else {
      *stored = std::move(winner);
    }
    accepted.push_back(key);
  }
  // Taken over all of the account's preferences and not just those accepted here; 0 when it has
  // none.
  std::uint64_t cursor = 0;
  for (const Pref& pref : state.store.prefs) {
    if (pref.account_id == caller.account_id) cursor = std::max(cursor, pref.seq);
  }
  note_store_change(state);
  return {200,
          Message{{"accepted", std::move(accepted)},
                  {"rejected", std::move(rejected)},
                  {"cursor", cursor},
                  {"serverNowUtc", utc_text(now)}},
          {}};
}

ApiResponse read_preferences(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  const std::uint64_t since = read_cursor(request).value_or(0);
  Message preferences = Message::object();
  // There is no paging, so the records need no sorting and the cursor is the greatest seq met:
  // since 5 with records 9 and 7 gives 9.
  std::uint64_t cursor = since;
  for (const Pref& pref : state.store.prefs) {
    if (pref.account_id != caller.account_id || pref.seq <= since) continue;
    preferences[pref.key] = pref_view(pref);
    cursor = std::max(cursor, pref.seq);
  }
  return {
      200, Message{{"preferences", std::move(preferences)}, {"cursor", cursor}, {"serverNowUtc", utc_text(now)}}, {}};
}

// Gives the whole account in one document, revoked devices included. Session bodies go out as
// stored, without the fields that read_sessions adds.
ApiResponse export_account(LanState& state, const ApiRequest&, const Caller& caller, std::int64_t now) {
  Message devices = Message::array();
  for (const Device& device : state.store.devices) {
    if (device.account_id != caller.account_id) continue;
    devices.push_back(Message{{"id", device.id},
                              {"name", device.name},
                              {"platform", device.platform},
                              {"createdAtUtc", utc_text(device.created_at)},
                              {"lastSeenAtUtc", utc_text(device.last_seen_at)},
                              {"revokedAtUtc", optional_time(device.revoked_at)}});
  }
  Message sessions = Message::array();
  for (const StoredSession& stored : state.store.sessions) {
    if (stored.account_id == caller.account_id) sessions.push_back(stored.body);
  }
  Message preferences = Message::object();
  for (const Pref& pref : state.store.prefs) {
    if (pref.account_id == caller.account_id) preferences[pref.key] = pref_view(pref);
  }
  Message document{
      {"exportVersion", 1},
      {"exportedAtUtc", utc_text(now)},
      {"account", Message{{"id", caller.account_id}}},
      {"devices", std::move(devices)},
      {"sessions", std::move(sessions)},
      {"preferences", std::move(preferences)},
      {"notCollected", "Kept on your own computer by the Calmora desktop app; nothing was sent anywhere else."}};
  // This header makes a browser save the reply as a file.
  return {200, std::move(document), {{"content-disposition", "attachment; filename=\"calmora-export.json\""}}};
}

ApiResponse delete_account(LanState& state, const ApiRequest& request, const Caller& caller, std::int64_t now) {
  // A missing confirmAccountId is refused too, because an empty optional equals no string.
  if (string_field(request.body, "confirmAccountId") != caller.account_id) {
    return error_response(400, "confirm_account_id_mismatch");
  }
  const std::string& account = caller.account_id;
  auto of_account = [&](const auto& record) { return record.account_id == account; };
  // Worked out before the devices are erased; afterwards no record would show that this computer's
  // device belonged to the account.
  state.no_phone_left = std::any_of(state.store.devices.begin(), state.store.devices.end(), [&](const Device& device) {
    return of_account(device) && device.id == state.store.desktop_device_id;
  });
  std::size_t devices = std::erase_if(state.store.devices, of_account);
  std::size_t sessions = std::erase_if(state.store.sessions, of_account);
  std::size_t preferences = std::erase_if(state.store.prefs, of_account);
  // The entries are pairs with the account in the mapped value, so of_account does not fit here.
  std::erase_if(state.live_sessions, [&](const auto& entry) { return entry.second.account_id == account; });
  std::erase_if(state.pair_codes, of_account);
  close_account_connections(state, account, kPolicyViolationClose, "account_deleted");
  note_store_change(state);
  return {200,
          Message{{"deleted", Message{{"devices", devices}, {"sessions", sessions}, {"preferences", preferences}}},
                  {"deletedAtUtc", utc_text(now)}},
          {}};
}

}  // namespace calmora::lan
