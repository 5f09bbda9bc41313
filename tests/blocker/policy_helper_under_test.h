#pragma once

#include <cstdlib>
#include <filesystem>

namespace calmora::blocker::testing {

// The policy helper the tests run: the one named by
// CALMORA_POLICY_HELPER_UNDER_TEST (the packaging suite names the installed
// one), else the one this build made.
inline std::filesystem::path policy_helper_under_test() {
  const char* chosen = std::getenv("CALMORA_POLICY_HELPER_UNDER_TEST");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  return CALMORA_POLICY_HELPER;
}

}  // namespace calmora::blocker::testing
