/*
 * Checks which launch mode a list of arguments selects, one table row per list.
 */
#include "app/launch_mode.h"

#include <gtest/gtest.h>

namespace calmora::app {
namespace {

struct Case {
  std::vector<std::string> arguments;
  LaunchMode expected;
};

TEST(LaunchMode, PicksTheModeByPrecedenceOverWholeArguments) {
  // Together the rows fix the precedence UninstallCheck, Cleanup, Resume, Version, then Normal
  // when nothing matches. Position does not count: "--resume --cleanup" and "--cleanup --resume"
  // both give Cleanup. Only a whole argument matches, so "--cleanup=1" selects nothing, and an
  // empty list gives Normal. A new mode needs rows against its neighbours in this order.
  const std::vector<Case> cases = {
      {{}, LaunchMode::Normal},
      {{"/usr/bin/calmora"}, LaunchMode::Normal},
      {{"calmora", "--cleanup"}, LaunchMode::Cleanup},
      {{"calmora", "--resume"}, LaunchMode::Resume},
      {{"calmora", "--uninstall-check"}, LaunchMode::UninstallCheck},
      {{"calmora", "--resume", "--uninstall-check"}, LaunchMode::UninstallCheck},
      {{"calmora", "--uninstall-check", "--cleanup"}, LaunchMode::UninstallCheck},
      {{"calmora", "--resume", "--cleanup"}, LaunchMode::Cleanup},
      {{"calmora", "--cleanup", "--resume"}, LaunchMode::Cleanup},
      {{"calmora", "--version"}, LaunchMode::Version},
      {{"calmora", "--version", "--cleanup"}, LaunchMode::Cleanup},
      {{"calmora", "--resume", "--version"}, LaunchMode::Resume},
      // Not recognised: case, appended values, single dash, prefixes, padding.
      {{"calmora", "--Cleanup"}, LaunchMode::Normal},
      {{"calmora", "--cleanup=1"}, LaunchMode::Normal},
      {{"calmora", "-cleanup"}, LaunchMode::Normal},
      {{"calmora", "--cleanup-now"}, LaunchMode::Normal},
      {{"calmora", " --resume"}, LaunchMode::Normal},
      {{"calmora", "--RESUME", "--uninstall"}, LaunchMode::Normal},
      {{"calmora", "--Version"}, LaunchMode::Normal},
      {{"calmora", "-v"}, LaunchMode::Normal},
      // The program path takes part in the search like any argument.
      {{"--cleanup"}, LaunchMode::Cleanup},
  };
  for (const auto& c : cases) {
    // Brackets keep the borders and padding of arguments visible in a failure message, as in
    // [calmora][ --resume].
    std::string joined;
    for (const auto& a : c.arguments) joined += "[" + a + "]";
    EXPECT_EQ(choose_launch_mode(c.arguments), c.expected) << joined;
  }
}

}  // namespace
}  // namespace calmora::app
