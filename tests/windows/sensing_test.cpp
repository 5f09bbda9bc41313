// Sensing under Wine with a real X display: stand-in windows in front.
#include <gtest/gtest.h>

#include <cstdlib>

#include "blocker/enforcement.h"
#include "blocker/policy_control.h"
#include "desktop/foreground.h"
#include "platform/desktop.h"
#include "platform/windows/desktop.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

// Idle-time arithmetic, recognising the window in front, minimising, tab closing and keeping awake
// are each tested against the real system calls. The window tests copy a small program under a
// chosen name, start it with a title and poll for up to ten seconds until the foreground window
// has its process id; only then do they act. Without DISPLAY they are skipped. Tick differences
// rely on unsigned wrap-around: from 0xFFFFFFF0 to 5 is 16 + 5 = 21 ticks.
TEST(IdleTicks, TheDifferenceIsRightAcrossTheWrapOfTheTickCounter) {
  struct Row {
    std::uint32_t now;
    std::uint32_t last_input;
    std::uint32_t expected;
  };
  for (Row row : {Row{5000, 2000, 3000}, Row{2000, 2000, 0}, Row{5, 0xFFFFFFF0u, 21}, Row{0, 0xFFFFFFFFu, 1},
                  Row{0xFFFFFFFFu, 0, 0xFFFFFFFFu}}) {
    EXPECT_EQ(platform::windows::ticks_since(row.now, row.last_input), row.expected)
        << row.now << " " << row.last_input;
  }
  EXPECT_GE(platform::idle_seconds(), 0.0);
}

// Starts the stand-in under `file_name` with the title and waits until its
// window is in front; null when it never comes.
nlohmann::ordered_json foreground_of(const TempFolder& folder, const char* built_name, const char* file_name,
                                     const std::wstring& title, DWORD& pid) {
  auto copy = folder.path() / file_name;
  std::filesystem::copy_file(build_folder() / built_name, copy, std::filesystem::copy_options::overwrite_existing);
  ChildProcess app(copy, {title});
  pid = app.pid();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto raw = platform::foreground_window();
    // Another window may be in front while the program starts, so the process id decides. The
    // details are gathered here, while the child is still in scope.
    if (raw && raw->pid == static_cast<std::int64_t>(pid)) return desktop::foreground_info(raw);
    Sleep(100);
  }
  // Becomes a JSON null, which the caller tests for before reading any member.
  return nullptr;
}

TEST(Sensing, TheWindowInFrontGivesItsTitlePidAndApplicationName) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
  struct Row {
    const char* built_name;
    const char* file_name;
    std::wstring title;
    const char* app;
    nlohmann::ordered_json expected_title;
  };
  // The application name does not simply follow the file: chatter.exe gives "Discord" even with an
  // empty title, while Plain-Tool.exe and blank.exe fall back to the file name without its
  // extension. Titles are trimmed, and an empty one becomes null.
  const std::vector<Row> rows = {
      {"test_app_teams.exe", "collab.exe", L"Weekly sync | Microsoft Teams", "Microsoft Teams",
       "Weekly sync | Microsoft Teams"},
      {"test_app_plain.exe", "Plain-Tool.exe", L"  Notes  ", "Plain-Tool", "Notes"},
      {"test_app_blank_description.exe", "blank.exe", L"Blank", "blank", "Blank"},
      {"test_app_discord.exe", "chatter.exe", L"", "Discord", nullptr},
  };
  TempFolder folder;
  for (const auto& row : rows) {
    DWORD pid = 0;
    auto info = foreground_of(folder, row.built_name, row.file_name, row.title, pid);
    ASSERT_FALSE(info.is_null()) << row.file_name;
    EXPECT_EQ(info["app"], row.app) << row.file_name;
    EXPECT_EQ(info["title"], row.expected_title) << row.file_name;
    EXPECT_EQ(info["pid"], pid) << row.file_name;
  }
}

TEST(Sensing, TheWindowInFrontIsMinimisedUnlessItIsOurOwn) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
  TempFolder folder;
  auto copy = folder.path() / "notes.exe";
  std::filesystem::copy_file(build_folder() / "test_app_plain.exe", copy);
  ChildProcess app(copy, {L"Notes"});
  HWND window = nullptr;
  for (int attempt = 0; attempt < 100 && window == nullptr; ++attempt) {
    HWND front = GetForegroundWindow();
    // Set anew in each attempt, so that a failed lookup, for instance with no window in front,
    // leaves 0 and cannot match the child.
    DWORD pid = 0;
    GetWindowThreadProcessId(front, &pid);
    if (front != nullptr && pid == app.pid()) window = front;
    if (window == nullptr) Sleep(100);
  }
  ASSERT_NE(window, nullptr);
  platform::minimize_foreground_window_unless_own();
  // The window belongs to another process, so its state is polled for up to five seconds instead
  // of being read once.
  for (int attempt = 0; attempt < 50 && !IsIconic(window); ++attempt) Sleep(100);
  EXPECT_TRUE(IsIconic(window));
}

// The enforcement thread's tab closing: the browser in front gets Ctrl+W
// when its title names a blocked site.
TEST(Sensing, ABlockedSitesTabInTheBrowserInFrontIsClosedWithCtrlW) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
  struct Row {
    std::wstring title;
    std::vector<std::string> domains;
    bool closed;
  };
  // A site's name has to stand as a word of its own, in any case: "Youtuber" does not match
  // youtube.com, but "YouTube" does. The last row shows that a match on a later domain in the list
  // is enough.
  const std::vector<Row> rows = {
      {L"Youtuber fan page - Google Chrome", {"youtube.com"}, false},
      {L"YouTube - Google Chrome", {"x.com"}, false},
      {L"YouTube - Google Chrome", {"x.com", "youtube.com"}, true},
  };
  TempFolder folder;
  auto copy = folder.path() / "chrome.exe";
  std::filesystem::copy_file(build_folder() / "test_app_plain.exe", copy);
  for (const auto& row : rows) {
    // Started anew for each row, because a closed tab ends the program.
    ChildProcess browser(copy, {row.title});
    bool in_front = false;
    for (int attempt = 0; attempt < 100 && !in_front; ++attempt) {
      auto raw = platform::foreground_window();
      in_front = raw && raw->pid == static_cast<std::int64_t>(browser.pid());
      if (!in_front) Sleep(100);
    }
    ASSERT_TRUE(in_front);
    // The counts carry on from row to row within this process, so only the difference is compared.
    // The key is the file name without its extension.
    auto before = blocker::closed_counts()["chrome"];
    blocker::Policy policy;
    policy.domains = row.domains;
    // Fresh for each row, so that nothing remembered from an earlier pass affects this one.
    blocker::EnforcementMemory memory;
    blocker::enforce_policy(policy, memory);
    EXPECT_EQ(blocker::closed_counts()["chrome"], before + (row.closed ? 1 : 0));
    // The test program is expected to end with code 7 within ten seconds once its tab is closed.
    // Otherwise a wait of zero finds no exit code, which means it is still running.
    if (row.closed)
      EXPECT_EQ(browser.exit_code_within(10000), 7u);
    else
      EXPECT_EQ(browser.exit_code_within(0), std::nullopt);
  }
}

TEST(Sensing, ThePlatformAnswersItsOwnName) { EXPECT_STREQ(platform::platform_name(), "windows"); }

TEST(SleepInhibition, KeepsTheSystemAndTheDisplayAwakeUntilReleased) {
  platform::windows::keep_awake(true);
  // SetThreadExecutionState returns the previous state of the calling thread, which makes it a way
  // to read what keep_awake set. The same call also replaces that state with plain ES_CONTINUOUS.
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
  // Needed again because the reading above cleared the request; without it the release below would
  // have nothing to undo and the last check would prove nothing.
  platform::windows::keep_awake(true);
  platform::windows::keep_awake(false);
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
}

}  // namespace
}  // namespace calmora::windows_testing
