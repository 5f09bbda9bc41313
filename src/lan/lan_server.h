#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lan/clock.h"
#include "lan/lan_state.h"

namespace calmora::lan {

// The HTTP and live-channel server on one IPv4 port, with its own threads.
// It serves until it is destroyed (in the application: until the process ends).
class LanServer {
 public:
  explicit LanServer(const Clock& clock);
  ~LanServer();
  LanServer(const LanServer&) = delete;
  LanServer& operator=(const LanServer&) = delete;

  // Binds 0.0.0.0 at the first candidate port that binds and listens
  // (backlog 128). Nullopt when none does; nothing is then left listening.
  std::optional<std::uint16_t> listen_on_first_free(const std::vector<std::uint16_t>& candidate_ports);

  // Starts answering requests on the bound port with this state, and the
  // stale sweep every 15 s (its first run at once). `when_no_phone_left` runs
  // after a request left this computer without any paired device.
  void serve(LanState initial, std::function<void()> when_no_phone_left = {});

  // The shared state; take core().lock before touching it.
  LanCore& core();

  // Blocks until the store file holds this version of the store or a later
  // one (LanState::store_version after a change).
  void wait_until_saved(std::uint64_t version);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace calmora::lan
