// `calmora --version`, run as the real program without a display: it prints
// the build's version and ends at once without a window.

#include <gtest/gtest.h>

#include "platform/run_program.h"

namespace calmora::app {
namespace {

TEST(Version, TheProgramPrintsItsVersionAndEndsWithoutAWindow) {
  if (std::string(CALMORA_EXECUTABLE).empty()) GTEST_SKIP() << "the application is not built";
  auto result = platform::run_program_capturing({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                                 "DBUS_SESSION_BUS_ADDRESS", CALMORA_EXECUTABLE, "--version"});
  ASSERT_TRUE(result.started) << result.start_error;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, std::string("Calmora ") + CALMORA_VERSION + "\n");
}

}  // namespace
}  // namespace calmora::app
