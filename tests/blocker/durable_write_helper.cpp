// Writes the block policy file and installs a strict guard under the folder
// given as its argument, so that a test can watch the system calls it makes.

#include "platform/guard.h"
#include "blocker/policy_file.h"
#include "blocker_test_support.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  auto locations = calmora::blocker::testing::locations_under(argv[1]);
  calmora::blocker::Policy policy;
  policy.apps = {"discord"};
  policy.strict = true;
  calmora::blocker::write_policy_file(locations, policy);
  calmora::blocker::install_guard(locations, true);
  return 0;
}
