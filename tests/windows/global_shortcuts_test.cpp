// The global shortcuts through the real RegisterHotKey: all four taken, and
// a combination another program holds left out without failing the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/windows/global_shortcuts.h"

namespace calmora::windows_testing {
namespace {

using shell::windows::GlobalShortcuts;

HWND message_window() {
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

TEST(GlobalShortcuts, RegistersAllFourAndReportsThoseAlreadyHeld) {
  HWND first_window = message_window();
  HWND second_window = message_window();
  const std::vector<std::string> all = {"start", "pause", "resume", "end"};
  {
    GlobalShortcuts first(first_window);
    EXPECT_TRUE(first.refused().empty());
    // Another holder of the same combinations: reported, and nothing fails.
    GlobalShortcuts second(second_window);
    EXPECT_EQ(second.refused(), all);
  }
  // Once released, they can be taken again.
  GlobalShortcuts again(second_window);
  EXPECT_TRUE(again.refused().empty());
  DestroyWindow(first_window);
  DestroyWindow(second_window);
}

TEST(GlobalShortcuts, AHotkeyNamesItsCommand) {
  HWND window = message_window();
  {
    GlobalShortcuts shortcuts(window);
    // Our hotkeys are the ids that command_of knows; other ids are not ours.
    std::vector<std::string> named;
    for (WPARAM id = 0; id < 0x10000; ++id) {
      if (auto command = GlobalShortcuts::command_of(id)) named.push_back(*command);
    }
    EXPECT_EQ(named, (std::vector<std::string>{"start", "pause", "resume", "end"}));
  }
  DestroyWindow(window);
}

}  // namespace
}  // namespace calmora::windows_testing
