// Stops the enforcement thread once every test has run, before the test
// program's static objects are destroyed, as the app does before it ends.
#include <gtest/gtest.h>

#include "blocker/enforcement.h"

namespace {

class StopEnforcementAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { calmora::blocker::stop_enforcement(); }
};

[[maybe_unused]] const ::testing::Environment* const kStopEnforcementAtEnd =
    ::testing::AddGlobalTestEnvironment(new StopEnforcementAtEnd);

}  // namespace
