#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lan/clock.h"
#include "lan/connection_failure_log.h"
#include "lan/store.h"

namespace calmora::lan {

struct PairCode {
  std::string code_hash;  // SHA-256 of the six digits; the code itself is not kept
  std::string account_id;
  std::string device_id;
  std::int64_t expires_at = 0;
  std::uint32_t attempts = 0;
  std::uint32_t wrong_guesses = 0;  // wrong codes presented by anyone while this one was live
  bool used = false;
  bool retired = false;  // too many wrong guesses: the user has to make a new code
};

struct JoinRequest {
  std::string request_id;
  std::string device_id;
  std::string name;
  std::string platform;
  std::optional<std::string> account_id;  // set on approval
  std::string status;                     // "pending", "approved" or "denied"
  std::int64_t created_at = 0;
};

struct LiveSession {
  std::string account_id;
  std::string owner_device_id;
  std::string state;  // "running", "paused" or "break"
  std::vector<std::string> companions;
  ClientValue planned_sec;
  std::int64_t started_at = 0;
  std::int64_t last_heartbeat = 0;
  std::optional<std::int64_t> remaining_sec;
  std::int64_t remaining_at = 0;
  bool stale = false;
  bool locked = false;
};

// A frame waiting to go out on a live connection.
struct OutgoingFrame {
  enum class Kind { Text, Close };
  Kind kind = Kind::Text;
  std::string text;  // the message, or the close reason
  std::uint16_t close_code = 0;
};

// Puts a frame on a connection's queue; never blocks.
using FrameSink = std::function<void(OutgoingFrame)>;

struct LiveConnection {
  std::string device_id;
  std::string account_id;  // follows the device when it moves to another account
  FrameSink send;
};

// The LAN server's whole state; every part is guarded by LanCore::lock.
struct LanState {
  Store store;
  std::filesystem::path store_path;
  // Counts the changes to `store`; the file is written for a version after the
  // lock is released (StoreWriter).
  std::uint64_t store_version = 0;
  // This computer's names as a Host header may carry them, in lower case.
  std::vector<std::string> own_host_names;
  std::vector<PairCode> pair_codes;
  std::vector<JoinRequest> join_requests;
  // Times of wrong pairing codes, by the caller's address.
  std::map<std::string, std::vector<std::int64_t>> wrong_code_times;
  std::map<std::string, LiveSession> live_sessions;
  std::map<std::uint64_t, LiveConnection> connections;
  std::uint64_t connection_counter = 0;
  // An unpairing or an account deletion left this computer without any
  // paired device; set by the handler, taken by the router.
  bool no_phone_left = false;
};

// The state, its one lock (the store lock), the clock that every handler
// reads, and the log of connection failures.
struct LanCore {
  LanCore(LanState initial, const Clock& time, std::function<void()> no_phone_left = {})
      : state(std::move(initial)),
        clock(time),
        connection_failures(time),
        when_no_phone_left(std::move(no_phone_left)) {}

  std::mutex lock;
  LanState state;
  const Clock& clock;
  ConnectionFailureLog connection_failures;  // has a lock of its own
  // Called outside the lock after a request left this computer without any
  // paired device (the firewall rule for phones can go).
  const std::function<void()> when_no_phone_left;
};

// The store changed and the file must follow.
inline void note_store_change(LanState& state) { ++state.store_version; }

// The caller of a request after authentication.
struct Caller {
  std::string device_id;
  std::string account_id;
};

}  // namespace calmora::lan
