#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "blocker/locations.h"
#include "blocker/policy.h"
#include "platform/processes.h"

namespace calmora::blocker {

// What the enforcement thread keeps from one pass to the next.
struct EnforcementMemory {
  // Processes asked to end (pid, start time), with the name they were closed
  // under; still there at the next pass, they are ended by force.
  std::map<std::pair<std::int64_t, std::uint64_t>, std::string> asked_to_end;
  // Identity words read from each executable path.
  std::map<std::string, std::vector<std::string>> identity_words;
  // Identity words of each live process beyond its executable's, read once
  // per process (pid, start time).
  std::map<std::pair<std::int64_t, std::uint64_t>, std::vector<std::string>> process_words;
};

inline constexpr const char* kEnforcementThreadName = "calmora-blocker";

// One pass: lifts the current policy once it has expired, else enforces it.
void run_enforcement_pass(const BlockerLocations& locations, EnforcementMemory& memory);

// Closes the processes of blocked apps (and in a strict block with sites, the
// browsers that cannot take our block list), and a blocked site's tab in the
// foreground browser.
void enforce_policy(const Policy& policy, EnforcementMemory& memory);

// The processes part of a pass, over the given processes (a pass gives it
// every process of the machine).
void close_blocked_processes(const Policy& policy, const std::vector<platform::ProcessInfo>& processes,
                             EnforcementMemory& memory);

// Starts the enforcement thread, a pass every 700 ms until it is stopped;
// calls while it runs do nothing.
void start_enforcement();
// Ends the enforcement thread after its current pass and waits for it. Called
// before the process ends, so that no pass runs while the process's static
// objects are destroyed; a later policy starts the thread again.
void stop_enforcement();
bool enforcement_started();

}  // namespace calmora::blocker
