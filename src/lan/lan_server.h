#pragma once

#include <cstdint>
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
  // stale sweep every 15 s (its first run at once).
  void serve(LanState initial);

  // The shared state; take core().lock before touching it.
  LanCore& core();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace calmora::lan
