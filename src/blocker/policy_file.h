#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "blocker/locations.h"
#include "blocker/policy.h"

namespace calmora::blocker {

// The file's exact text: compact JSON, keys apps, domains, endsAt, strict,
// written, no final line break.
std::string policy_to_text(const Policy& policy);

// The strict reading: anything malformed, mistyped, duplicated or followed by
// more than white space is no policy.
std::optional<Policy> policy_from_text(std::string_view text);

std::optional<Policy> read_policy_file(const BlockerLocations& locations);
// Failures are ignored: the policy then lives only in memory.
void write_policy_file(const BlockerLocations& locations, const Policy& policy);
void delete_policy_file(const BlockerLocations& locations);

}  // namespace calmora::blocker
