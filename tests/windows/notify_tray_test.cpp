// The tray icon as Wine's notification area takes it: the icon added, the
// menu in its order, clicks and menu choices reaching the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "shell/windows/notify_tray.h"

namespace calmora::windows_testing {
namespace {

using shell::windows::NotifyTray;

// A real tray icon is examined from two sides: its menu is read back through the Win32 menu
// functions, and its window is sent the messages that clicks and menu choices cause. The callbacks
// passed to the constructor record the outcome, one collecting dispatched ids and the other
// counting quits. SendMessageW returns only after the window has handled the message, so results
// can be compared at once.
std::wstring entry_text(HMENU menu, UINT position) {
  wchar_t text[64] = {};
  GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
  return text;
}

TEST(NotifyTray, AddsItsIconWithTheMenuInOrder) {
  NotifyTray tray(
      LoadIconW(nullptr, IDI_APPLICATION), [](const std::string&) {}, [] {});

  // The icon is there: the notification area accepts a change to it.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = tray.window();
  // The notification area knows an icon by its window and this id together, so the change succeeds
  // only if the tray added its icon under id 1.
  data.uID = 1;
  data.uFlags = NIF_TIP;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));

  const std::vector<std::wstring> expected = {L"Start session", L"Pause",       L"Resume", L"End session", L"",
                                              L"Open Calmora",  L"Quit Calmora"};
  // This must hold before the loop: GetMenuState answers a missing position with all bits set,
  // which would look like a separator.
  ASSERT_EQ(GetMenuItemCount(tray.menu()), static_cast<int>(expected.size()));
  for (UINT position = 0; position < expected.size(); ++position) {
    bool separator = (GetMenuState(tray.menu(), position, MF_BYPOSITION) & MF_SEPARATOR) != 0;
    EXPECT_EQ(separator, expected[position].empty()) << position;
    EXPECT_EQ(entry_text(tray.menu(), position), expected[position]) << position;
    if (!separator) {
      EXPECT_EQ(GetMenuState(tray.menu(), position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u) << position;
    }
  }
}

TEST(NotifyTray, DoubleClicksBringTheWindowForwardAndEntriesDispatchTheirIds) {
  std::vector<std::string> dispatched;
  int quits = 0;
  NotifyTray tray(
      LoadIconW(nullptr, IDI_APPLICATION), [&](const std::string& id) { dispatched.push_back(id); }, [&] { ++quits; });

  struct Row {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::vector<std::string> dispatched;
    int quits;
  };
  // Command ids are menu positions counted from 1, with the separator included: "End session" at
  // position 3 is 4, the separator is 5 and "Quit Calmora" is 7, so 8 lies just past the end. In
  // the icon rows, wparam is the icon's id and lparam the mouse message.
  const std::vector<Row> rows = {
      {"left double click", NotifyTray::kIconMessage, 1, WM_LBUTTONDBLCLK, {"show"}, 0},
      {"right double click", NotifyTray::kIconMessage, 1, WM_RBUTTONDBLCLK, {"show"}, 0},
      {"middle double click", NotifyTray::kIconMessage, 1, WM_MBUTTONDBLCLK, {"show"}, 0},
      {"mouse move", NotifyTray::kIconMessage, 1, WM_MOUSEMOVE, {}, 0},
      {"Start session", WM_COMMAND, 1, 0, {"start"}, 0},
      {"End session", WM_COMMAND, 4, 0, {"end"}, 0},
      {"the separator", WM_COMMAND, 5, 0, {}, 0},
      {"Open Calmora", WM_COMMAND, 6, 0, {"show"}, 0},
      {"Quit Calmora", WM_COMMAND, 7, 0, {}, 1},
      {"no entry", WM_COMMAND, 8, 0, {}, 0},
  };
  for (const auto& row : rows) {
    // One tray serves all rows, so what the previous row recorded has to be cleared.
    dispatched.clear();
    quits = 0;
    SendMessageW(tray.window(), row.message, row.wparam, row.lparam);
    EXPECT_EQ(dispatched, row.dispatched) << row.name;
    EXPECT_EQ(quits, row.quits) << row.name;
  }
}

}  // namespace
}  // namespace calmora::windows_testing
