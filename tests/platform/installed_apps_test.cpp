// The installed applications' index is read by the enforcement thread, which
// is never joined: the index must stay readable while the process ends.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/installed_apps.h"

namespace calmora::platform {
namespace {

[[noreturn]] void exit_while_two_threads_read_the_index() {
  std::atomic<int> lookups{0};
  for (int reader = 0; reader < 2; ++reader) {
    std::thread([&lookups] {
      for (;;) {
        installed_app_names("sleep");
        lookups.fetch_add(1);
      }
    }).detach();
  }
  while (lookups.load() < 1000) std::this_thread::yield();
  std::exit(0);
}

TEST(InstalledAppsDeathTest, IndexStaysReadableWhileTheProcessEnds) {
  EXPECT_EXIT(exit_while_two_threads_read_the_index(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace calmora::platform
