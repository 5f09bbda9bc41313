#pragma once

#include "blocker/locations.h"

namespace calmora::blocker {

// The recovery guard: while a policy is applied the system runs this program
// every minute in a maintenance mode, and for a strict policy also when the
// user logs in (Linux: a systemd user timer and an autostart entry; Windows: a
// scheduled task and a Run value). A failing step is logged and the rest goes
// on.

// The flag the guard starts this program with.
inline const char* guard_flag(bool strict) { return strict ? "--resume" : "--cleanup"; }

// Installs the guard for a policy of this strictness, replacing an earlier
// one; does nothing without this program's executable path.
void install_guard(const BlockerLocations& locations, bool strict);

// Removes what install_guard set up.
void remove_guard(const BlockerLocations& locations);

}  // namespace calmora::blocker
