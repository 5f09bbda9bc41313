// A second calmora.exe (the real program) finds this process holding the
// single-instance mutex and window, hands its arguments over and ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/windows/utf16.h"
#include "shell/windows/single_instance.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

using shell::windows::SingleInstance;

// Runs calmora.exe while this thread answers its messages; its exit code.
std::optional<DWORD> run_second_start(const std::vector<std::wstring>& arguments) {
  ChildProcess second(build_folder() / "calmora.exe", arguments);
  for (int waited = 0; waited < 600; ++waited) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (auto code = second.exit_code_within(50)) return code;
  }
  return std::nullopt;
}

TEST(HandOver, ASecondStartHandsItsArgumentsToTheFirstAndEnds) {
  TempFolder folder;
  set_environment("APPDATA", platform::windows::to_utf8((folder.path() / "roaming").wstring()));
  set_environment("LOCALAPPDATA", platform::windows::to_utf8((folder.path() / "local").wstring()));

  SingleInstance first;
  ASSERT_TRUE(first.first());
  std::vector<std::vector<std::wstring>> received;
  shell::windows::InstanceEvents events{
      [&](const std::vector<std::wstring>& arguments) { received.push_back(arguments); }, {}, {}};
  first.create_window(&events);

  struct Row {
    const char* name;
    std::vector<std::wstring> arguments;
    bool brings_forward;
  };
  const std::vector<Row> rows = {
      {"a plain start", {}, true},
      {"a start with a file-like argument", {L"C:\\some folder\\x.txt"}, true},
      {"the resume run", {L"--resume"}, false},
  };
  for (const auto& row : rows) {
    received.clear();
    EXPECT_EQ(run_second_start(row.arguments), 0u) << row.name;
    // The resume run may end before handing over; if it hands over, nothing comes forward.
    if (row.brings_forward) {
      ASSERT_EQ(received.size(), 1u) << row.name;
      EXPECT_EQ(received[0], row.arguments) << row.name;
    }
    for (const auto& arguments : received) {
      EXPECT_EQ(shell::windows::hand_over_brings_forward(arguments), row.brings_forward) << row.name;
    }
  }
}

}  // namespace
}  // namespace calmora::windows_testing
