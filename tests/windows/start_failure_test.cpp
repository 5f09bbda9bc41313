// The real calmora.exe started where its web view cannot start: the user sees
// a message box, the same text goes to standard error, and it ends with 1.
#include <gtest/gtest.h>

#include "platform/windows/utf16.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

enum class Loader { Real, Missing, RefusingAccess, WithoutEntry };

struct Row {
  const char* name;
  Loader loader;
  std::string message_part;
};

// calmora.exe in a folder of its own, with `loader` as its WebView2Loader.dll.
std::filesystem::path install(const std::filesystem::path& folder, Loader loader) {
  std::filesystem::copy_file(build_folder() / "calmora.exe", folder / "calmora.exe");
  const char* source = nullptr;
  switch (loader) {
    case Loader::Real:
      source = "WebView2Loader.dll";
      break;
    case Loader::RefusingAccess:
      source = "fake_webview2_loader.dll";
      break;
    case Loader::WithoutEntry:
      source = "empty_library.dll";
      break;
    case Loader::Missing:
      return folder / "calmora.exe";
  }
  std::filesystem::copy_file(build_folder() / source, folder / "WebView2Loader.dll");
  return folder / "calmora.exe";
}

TEST(StartFailures, EachFailureIsToldInAMessageBoxAndOnStandardErrorAndEndsWithOne) {
  const std::vector<Row> rows = {
      // Under Wine the real loader finds no WebView2 Runtime (0x80070002).
      {"no runtime", Loader::Real, "Calmora needs the Microsoft Edge WebView2 Runtime"},
      {"no loader", Loader::Missing, "The installation of Calmora is damaged"},
      {"a loader without its entry", Loader::WithoutEntry, "The installation of Calmora is damaged"},
      {"another failure", Loader::RefusingAccess, "Calmora could not start its web view (WebView2 error 0x80070005)"},
  };
  for (const auto& row : rows) {
    TempFolder folder;
    set_environment("APPDATA", platform::windows::to_utf8((folder.path() / "roaming").wstring()));
    set_environment("LOCALAPPDATA", platform::windows::to_utf8((folder.path() / "local").wstring()));
    auto finished = run_to_end(install(folder.path(), row.loader), {});
    EXPECT_EQ(finished.exit_code, 1) << row.name;
    EXPECT_EQ(finished.output.rfind("error while running Calmora: " + row.message_part, 0), 0u)
        << row.name << ": " << finished.output;
    ASSERT_EQ(finished.message_boxes.size(), 1u) << row.name << ": " << finished.output;
    EXPECT_EQ(finished.message_boxes[0].rfind(row.message_part, 0), 0u)
        << row.name << ": " << finished.message_boxes[0];
  }
}

}  // namespace
}  // namespace calmora::windows_testing
