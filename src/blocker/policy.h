#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calmora::blocker {

// One browser entry written for a policy: the browser policy file it went
// into and the domain written there.
struct WrittenEntry {
  std::string location;
  std::string name;
  bool operator==(const WrittenEntry&) const = default;
};

// One block: what is blocked, until when, and how firmly.
struct Policy {
  std::vector<std::string> apps;     // normalised application keys
  std::vector<std::string> domains;  // normalised bare domains
  std::uint64_t ends_at = 0;         // ms since the Unix epoch; 0 = no end
  bool strict = false;
  std::vector<WrittenEntry> written;
  bool operator==(const Policy&) const = default;
};

// Wall-clock milliseconds since the Unix epoch; a time before it counts as 0.
std::uint64_t now_ms();

}  // namespace calmora::blocker
