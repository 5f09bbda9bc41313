/*
 * Turns the in-memory store into JSON text and back, and reads and replaces the file that holds
 * it. Writing appends the records by hand, so that their keys keep a fixed order. Reading parses
 * the whole text, then builds the records through small checking helpers that throw at the first
 * fault. Those exceptions end in read_store_text, which answers nullopt, so a caller gets a
 * complete store or an empty one, not a half-filled one.
 */
#include "lan/store.h"

#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

#include "common/utc_text.h"
#include "lan/client_json.h"
#include "platform/durable_file.h"

namespace calmora::lan {

namespace {
using Json = nlohmann::json;

// Thrown for text that is valid JSON but lacks the store's shape. Being a std::exception, it is
// caught by the same handler as the parser's own errors.
class DamagedStore : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An indent of -1 gives compact text on one line. The replace handler writes U+FFFD for invalid
// UTF-8, where the default handler would throw, so one bad client string cannot stop the whole
// store from being written.
std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The JSON writer adds the surrounding quotes and the escapes, so callers append only the key and
// the punctuation around it.
void append_string(std::string& out, const std::string& text) { out += json_text(text); }

void append_device(std::string& out, const Device& device) {
  out += "{\"id\":";
  append_string(out, device.id);
  out += ",\"accountId\":";
  append_string(out, device.account_id);
  out += ",\"platform\":";
  append_string(out, device.platform);
  out += ",\"name\":";
  append_string(out, device.name);
  out += ",\"tokenHash\":";
  append_string(out, device.token_hash);
  out += ",\"createdAt\":" + std::to_string(device.created_at);
  out += ",\"lastSeenAt\":" + std::to_string(device.last_seen_at);
  out += ",\"revokedAt\":";
  // The key is written even when the device is not revoked; read_device takes null and an absent
  // key alike.
  out += device.revoked_at ? std::to_string(*device.revoked_at) : "null";
  out += '}';
}

void append_session(std::string& out, const StoredSession& session) {
  out += "{\"seq\":" + std::to_string(session.seq);
  out += ",\"accountId\":";
  append_string(out, session.account_id);
  out += ",\"body\":";
  // The body goes in as nested JSON, not as a quoted string, which is why it adds to the file's
  // nesting depth.
  out += json_text(session.body);
  out += '}';
}

void append_pref(std::string& out, const Pref& pref) {
  out += "{\"accountId\":";
  append_string(out, pref.account_id);
  out += ",\"key\":";
  append_string(out, pref.key);
  out += ",\"value\":";
  out += json_text(pref.value);
  out += ",\"updatedAt\":";
  append_string(out, pref.updated_at);
  out += ",\"deviceId\":";
  append_string(out, pref.device_id);
  out += ",\"seq\":" + std::to_string(pref.seq);
  out += '}';
}

// The comma goes before each record but the first, so no records give [] and two give [a,b].
template <typename Record, typename Append>
void append_list(std::string& out, const std::vector<Record>& records, Append append) {
  out += '[';
  for (std::size_t index = 0; index < records.size(); ++index) {
    if (index > 0) out += ',';
    append(out, records[index]);
  }
  out += ']';
}

// Parses the whole text as JSON, refusing a key repeated inside one object.
Json parse_refusing_duplicates(std::string_view text) {
  // Holds one set of seen keys for each object still open, innermost last. The same key at another
  // level is therefore no duplicate: {"a":{"a":1}} passes, {"a":1,"a":2} does not.
  std::vector<std::set<std::string>> open_objects;
  bool duplicate = false;
  auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      open_objects.pop_back();
    } else if (event == Json::parse_event_t::key) {
      if (!open_objects.back().insert(parsed.get<std::string>()).second) duplicate = true;
    }
    // True tells the parser to keep the value; false would drop it from the result.
    return true;
  };
  Json root = Json::parse(text.begin(), text.end(), watch);
  if (duplicate) throw DamagedStore("duplicate key");
  return root;
}

// The reference points into `record`, so it is valid only while that record lives.
const Json& required(const Json& record, const char* key) {
  auto found = record.find(key);
  if (found == record.end()) throw DamagedStore(std::string("missing ") + key);
  return *found;
}

std::string read_string(const Json& value) {
  if (!value.is_string()) throw DamagedStore("not a string");
  return value.get<std::string>();
}

// The parser stores a non-negative whole number as unsigned, so 5 passes while -5, 5.0 and "5" are
// refused.
std::uint64_t read_unsigned(const Json& value) {
  if (!value.is_number_unsigned()) throw DamagedStore("not an unsigned integer");
  return value.get<std::uint64_t>();
}

std::int64_t read_signed(const Json& value) {
  // Non-negative numbers arrive as unsigned and need the range check before the cast:
  // 9223372036854775808 is one above the signed maximum and is refused. This test must come first,
  // because is_number_integer is true for unsigned values too.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw DamagedStore("integer out of range");
    }
    return static_cast<std::int64_t>(number);
  }
  if (!value.is_number_integer()) throw DamagedStore("not an integer");
  return value.get<std::int64_t>();
}

const Json& read_object(const Json& value) {
  if (!value.is_object()) throw DamagedStore("not an object");
  return value;
}

Device read_device(const Json& value) {
  const Json& record = read_object(value);
  Device device;
  device.id = read_string(required(record, "id"));
  device.account_id = read_string(required(record, "accountId"));
  device.platform = read_string(required(record, "platform"));
  device.name = read_string(required(record, "name"));
  device.token_hash = read_string(required(record, "tokenHash"));
  device.created_at = read_signed(required(record, "createdAt"));
  device.last_seen_at = read_signed(required(record, "lastSeenAt"));
  auto revoked = record.find("revokedAt");
  if (revoked != record.end() && !revoked->is_null()) device.revoked_at = read_signed(*revoked);
  return device;
}

StoredSession read_session(const Json& value) {
  const Json& record = read_object(value);
  StoredSession session;
  session.seq = read_unsigned(required(record, "seq"));
  session.account_id = read_string(required(record, "accountId"));
  session.body = required(record, "body");
  // The length is not in the file, so it is measured again here, with the same writer that
  // store_text uses.
  session.body_bytes = written_length(session.body);
  return session;
}

Pref read_pref(const Json& value) {
  const Json& record = read_object(value);
  Pref pref;
  pref.account_id = read_string(required(record, "accountId"));
  pref.key = read_string(required(record, "key"));
  pref.value = required(record, "value");
  pref.updated_at = read_string(required(record, "updatedAt"));
  pref.device_id = read_string(required(record, "deviceId"));
  pref.seq = read_unsigned(required(record, "seq"));
  // The key counts as its raw bytes, the value as JSON text: key ab with the string value x gives
  // 2 + 3 = 5, the quotes included.
  pref.value_bytes = pref.key.size() + written_length(pref.value);
  return pref;
}

template <typename Record, typename Read>
std::vector<Record> read_list(const Json& root, const char* key, Read read) {
  std::vector<Record> records;
  auto found = root.find(key);
  // An absent list reads as an empty one, but a key that is present with another type, null
  // included, is damage.
  if (found == root.end()) return records;
  if (!found->is_array()) throw DamagedStore("not a list");
  records.reserve(found->size());
  for (const Json& item : *found) records.push_back(read(item));
  return records;
}

Store read_store(const Json& root) {
  // Called only for its check: a root that is a list or a plain value throws here.
  read_object(root);
  Store store;
  if (auto port = root.find("port"); port != root.end()) {
    // Read at full width before narrowing, so 70000 is refused instead of wrapping to 4464 in the
    // cast.
    std::uint64_t number = read_unsigned(*port);
    if (number > 65535) throw DamagedStore("port out of range");
    store.port = static_cast<std::uint16_t>(number);
  }
  if (auto next = root.find("nextSeq"); next != root.end()) store.next_seq = read_unsigned(*next);
  store.devices = read_list<Device>(root, "devices", read_device);
  store.sessions = read_list<StoredSession>(root, "sessions", read_session);
  store.prefs = read_list<Pref>(root, "prefs", read_pref);
  if (auto desktop = root.find("desktopDeviceId"); desktop != root.end() && !desktop->is_null()) {
    store.desktop_device_id = read_string(*desktop);
  }
  return store;
}

// The store's own records hold client values three levels down (the root, a
// list, a record), so the file may nest that much deeper than a client value.
constexpr std::size_t kDeepestStoreNesting = kDeepestClientNesting + 3;

// Nullopt for a damaged text.
std::optional<Store> read_store_text(std::string_view text) {
  // Checked on the raw text, before the parser builds any nested values from it.
  if (nests_deeper_than(text, kDeepestStoreNesting)) return std::nullopt;
  try {
    return read_store(parse_refusing_duplicates(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A file that cannot be opened gives nullopt. An empty file gives an empty text, which is not JSON
// and so counts as damaged later on.
std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return text.str();
}

// A time for a file name: the UTC text without colons.
std::string file_name_time(std::int64_t now_ms) {
  std::string text = utc_text(now_ms);
  for (char& c : text) {
    if (c == ':') c = '-';
  }
  return text;
}
}  // namespace

// Measures by writing, so quotes and escapes count: the string hi has length 4.
std::size_t written_length(const ClientValue& value) { return json_text(value).size(); }

std::string store_text(const Store& store) {
  std::string out = "{\"port\":" + std::to_string(store.port);
  out += ",\"nextSeq\":" + std::to_string(store.next_seq);
  out += ",\"devices\":";
  append_list(out, store.devices, append_device);
  out += ",\"sessions\":";
  append_list(out, store.sessions, append_session);
  out += ",\"prefs\":";
  append_list(out, store.prefs, append_pref);
  // Left out when unset, unlike revokedAt; read_store leaves the field unset for an absent key or
  // null.
  if (store.desktop_device_id) {
    out += ",\"desktopDeviceId\":";
    append_string(out, *store.desktop_device_id);
  }
  out += '}';
  return out;
}

Store parse_store(std::string_view text) { return read_store_text(text).value_or(Store{}); }

Store load_store(const std::filesystem::path& path) {
  auto text = read_file(path);
  return text ? parse_store(*text) : Store{};
}

// Only a file that was read and then refused is moved aside; one that cannot be opened gives the
// empty store without a message.
Store load_store_keeping_damaged(const std::filesystem::path& path, std::int64_t now_ms) {
  auto text = read_file(path);
  if (!text) return Store{};
  if (auto store = read_store_text(*text)) return *store;
  std::filesystem::path aside = path;
  // Operator += extends the file name itself, where /= would add a path component, so the moved
  // file stays in the same directory.
  aside += ".damaged-" + file_name_time(now_ms);
  std::error_code error;
  // The overload with an error code reports a failure instead of throwing, so the caller still
  // gets its empty store.
  std::filesystem::rename(path, aside, error);
  if (error) {
    std::cerr << "calmora: " << path.string() << " is damaged and could not be moved aside (" << error.message()
              << "); starting with an empty store of paired devices\n";
  } else {
    std::cerr << "calmora: " << path.string() << " is damaged; moved it to " << aside.string()
              << " and started with an empty store of paired devices\n";
  }
  return Store{};
}

void save_store_text(const std::string& text, const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  // Replaces the last extension and supplies the dot, so lan-sync.json becomes lan-sync.json.tmp
  // in the same directory.
  temporary.replace_extension("json.tmp");
  platform::replace_file_durably(path, temporary, text);
}

void save_store(const Store& store, const std::filesystem::path& path) { save_store_text(store_text(store), path); }

}  // namespace calmora::lan
