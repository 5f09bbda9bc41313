#pragma once

#include <string>
#include <vector>

#include "blocker/locations.h"
#include "blocker/policy.h"

// Site blocking of the installed app: the browsers' files belong to root and
// only the policy helper writes them, all of them with the same block list.
// The helper runs through the elevation prefix (pkexec, whose policy lets the
// active user write a block list without a password). Its failures are
// logged and otherwise ignored, like every browser write.
namespace calmora::blocker::through_helper {

std::vector<WrittenEntry> write_entries(const BlockerLocations& locations, const std::vector<std::string>& domains);
void remove_entries(const BlockerLocations& locations, const std::vector<WrittenEntry>& written);
void empty_lists(const BlockerLocations& locations);
bool ready(const BlockerLocations& locations);
std::vector<std::string> setup_command(const BlockerLocations& locations);

}  // namespace calmora::blocker::through_helper
