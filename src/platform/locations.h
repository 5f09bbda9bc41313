#pragma once

// The blocker's real places and tools on this system.

#include "blocker/locations.h"

namespace calmora::blocker {

BlockerLocations production_locations();

}  // namespace calmora::blocker
