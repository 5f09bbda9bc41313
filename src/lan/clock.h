#pragma once

#include <chrono>
#include <cstdint>

namespace calmora::lan {

// The one source of time of the LAN server. Production reads the system
// clock; tests move a clock of their own.
class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since the Unix epoch (UTC); 0 for a clock before the epoch.
  virtual std::int64_t now_ms() const = 0;

  // How long to wait in real time before looking again whether this clock
  // has reached `deadline_ms`.
  virtual std::chrono::milliseconds wait_before_checking(std::int64_t deadline_ms) const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t now_ms() const override;
  std::chrono::milliseconds wait_before_checking(std::int64_t deadline_ms) const override;
};

}  // namespace calmora::lan
