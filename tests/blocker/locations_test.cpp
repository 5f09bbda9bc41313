/*
 * Checks how a running program's own path is matched against the installed path.
 */
#include "blocker/locations.h"

#include <gtest/gtest.h>

namespace calmora::blocker {
namespace {

TEST(Locations, KnowsTheInstalledProgramAlsoAfterAnUpgradeReplacedIt) {
  struct Case {
    std::string own;
    bool installed;
  };
  // Linux adds " (deleted)" to the path of a replaced running program; exactly one such ending is
  // accepted.
  const std::vector<Case> cases = {
      {"/usr/bin/calmora", true},
      {"/usr/bin/calmora (deleted)", true},
      {"/work/calmora/build/calmora", false},
      {"/usr/local/bin/calmora", false},
      {"/usr/bin/calmora-old", false},
      {"/usr/bin/calmora (deleted) (deleted)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(runs_installed(c.own, "/usr/bin/calmora"), c.installed) << c.own;
}

}  // namespace
}  // namespace calmora::blocker
