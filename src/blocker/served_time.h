#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "blocker/locations.h"
#include "blocker/policy.h"
#include "platform/boot_clock.h"

namespace calmora::blocker {

// How long a block has been in force, counted with the boot clock, so that
// moving the system's date neither ends a block early nor makes it longer.
// It lives beside the policy file in a small file of its own and belongs to
// the policy with the same end.
struct ServedTime {
  std::uint64_t ends_at = 0;     // the end of the policy it belongs to
  std::uint64_t planned_ms = 0;  // how long the block had left when it was applied
  std::uint64_t served_ms = 0;   // how long it has been in force, counted up to `counted_at`
  platform::BootClockReading counted_at;
  bool operator==(const ServedTime&) const = default;
};

// A block may end up to this much before its planned length is served: the
// served time on file may be a minute behind after a restart.
inline constexpr std::uint64_t kServedTimeTolerance = 60 * 1000;

// Served time is written to its file at least this often.
inline constexpr std::uint64_t kServedTimeWritePeriod = 60 * 1000;

// The served time of a policy applied at `wall_now`: nothing served yet, the
// time up to its end planned.
ServedTime start_serving(std::uint64_t ends_at, std::uint64_t wall_now, const platform::BootClockReading& now);

// The served time counted on to `now`: by the boot clock's progress within the
// same boot; after a restart it goes on from what was counted before.
ServedTime served_until(const ServedTime& served, const platform::BootClockReading& now);

// The one rule for the end of a block, used by everything that lifts a policy
// because its time is up. A policy without end never ends. With its served
// time (counted up to now), a block ends once the wall clock has passed its
// end and the planned length is served (within the tolerance), or once the
// planned length is served in full whatever the wall clock says. Without
// served time of its own, only the wall clock counts.
bool is_expired(const Policy& policy, std::uint64_t wall_now, const std::optional<ServedTime>& served);
bool is_active(const Policy& policy, std::uint64_t wall_now, const std::optional<ServedTime>& served);
// Strict and not yet ended; a strict policy without an end is never locked.
bool is_locked(const Policy& policy, std::uint64_t wall_now, const std::optional<ServedTime>& served);

// The file's text: compact JSON, keys endsAt, plannedMs, servedMs, bootId, bootMs.
std::string served_time_to_text(const ServedTime& served);
// Anything malformed or mistyped is none.
std::optional<ServedTime> served_time_from_text(std::string_view text);

std::optional<ServedTime> read_served_time_file(const BlockerLocations& locations);
// Written durably; failures are reported and otherwise ignored.
void write_served_time_file(const BlockerLocations& locations, const ServedTime& served);
void delete_served_time_file(const BlockerLocations& locations);

// For a process that finds the policy on file (a maintenance run): the served
// time of that policy counted up to now and written back, so that a restart
// loses little of it; none when the file holds none for this policy.
std::optional<ServedTime> stored_served_time(const BlockerLocations& locations, const Policy& policy);

}  // namespace calmora::blocker
