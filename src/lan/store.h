#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace calmora::lan {

// Values that come from clients. Objects are sorted maps, so they are written
// back with their keys in ascending byte order.
using ClientValue = nlohmann::json;

struct Device {
  std::string id;
  std::string account_id;
  std::string platform;
  std::string name;
  std::string token_hash;  // SHA-256 of the token text; the token itself is never kept
  std::int64_t created_at = 0;
  std::int64_t last_seen_at = 0;
  std::optional<std::int64_t> revoked_at;
};

struct StoredSession {
  std::uint64_t seq = 0;
  std::string account_id;
  ClientValue body;
  std::size_t body_bytes = 0;  // the body's length as written; not itself written
};

struct Pref {
  std::string account_id;
  std::string key;
  ClientValue value;
  std::string updated_at;
  std::string device_id;
  std::uint64_t seq = 0;
  std::size_t value_bytes = 0;  // the key's and the value's length as written; not itself written
};

// Everything the companion link remembers across restarts: lan-sync.json.
struct Store {
  std::uint16_t port = 0;
  std::uint64_t next_seq = 0;
  std::vector<Device> devices;
  std::vector<StoredSession> sessions;
  std::vector<Pref> prefs;
  // This computer's own device, registered by the app itself; only its token
  // may use the routes that act for this computer.
  std::optional<std::string> desktop_device_id;
};

inline constexpr const char* kStoreFileName = "lan-sync.json";

// The file's text: compact JSON with the records' keys in their fixed order.
std::string store_text(const Store& store);

// Reads a store from text; any fault (bad JSON, a wrong type, a missing key, a
// duplicate key, trailing characters) gives the empty store.
Store parse_store(std::string_view text);

// Never fails: an unreadable or damaged file reads as the empty store.
Store load_store(const std::filesystem::path& path);

// Like load_store, but a damaged file is first moved aside to
// lan-sync.json.damaged-<time>, said once on stderr, so that the next save
// does not destroy what it held.
Store load_store_keeping_damaged(const std::filesystem::path& path, std::int64_t now_ms);

// The length of a client value as the store writes it.
std::size_t written_length(const ClientValue& value);

// Replaces the file through lan-sync.json.tmp, flushed before the rename.
// Failures are ignored; the next save tries again.
void save_store(const Store& store, const std::filesystem::path& path);
void save_store_text(const std::string& text, const std::filesystem::path& path);

}  // namespace calmora::lan
