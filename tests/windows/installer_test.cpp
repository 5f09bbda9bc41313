// The real installer, build-win/calmora-setup.exe, run silently (/S) under
// Wine: a per-user install with its Start-menu entry and its entry among the
// user's installed programs; the uninstaller asks calmora.exe
// --uninstall-check first, refuses while a locked block is in force and
// otherwise removes what was installed, keeping the user's data.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <fstream>

#include "blocker/policy_file.h"
#include "platform/windows/utf16.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

constexpr const char* kUninstallKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\app.calmora.desktop";

std::filesystem::path start_menu_entry() {
  wchar_t programs[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
  return std::filesystem::path(programs) / L"Calmora.lnk";
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_registry();
    set_environment("APPDATA", platform::windows::to_utf8(folder_.path().wstring()));
  }

  void lock_for_an_hour() {
    blocker::Policy policy;
    policy.strict = true;
    policy.ends_at = blocker::now_ms() + 3600 * 1000;
    blocker::write_policy_file(locations_, policy);
  }

  // The uninstaller run in place ("_?="), so that its exit code is its own.
  Finished uninstall(const std::filesystem::path& folder) {
    return run_command_line_to_end(folder / "uninstall.exe", "/S _?=" + platform::windows::to_utf8(folder.wstring()));
  }

  TempFolder folder_;
  blocker::BlockerLocations locations_ = test_locations(folder_.path());
};

TEST_F(Installer, InstallsForTheUserAndUninstallsOnlyWithoutALockedBlock) {
  // NSIS knows its switches only unquoted.
  auto installed = run_command_line_to_end(build_folder() / "calmora-setup.exe", "/S");
  ASSERT_EQ(installed.exit_code, 0) << installed.output;

  auto location = registry_value(kUninstallKey, "InstallLocation");
  ASSERT_TRUE(location.has_value());
  std::filesystem::path folder = platform::windows::to_utf16(*location);
  EXPECT_EQ(folder.filename(), L"Calmora");
  EXPECT_EQ(folder.parent_path().filename(), L"Programs");
  for (const char* file : {"calmora.exe", "WebView2Loader.dll", "uninstall.exe"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
  }
  EXPECT_TRUE(std::filesystem::exists(start_menu_entry()));
  EXPECT_EQ(registry_value(kUninstallKey, "DisplayName"), "Calmora");
  EXPECT_EQ(registry_value(kUninstallKey, "DisplayVersion"), CALMORA_VERSION);
  EXPECT_EQ(run_to_end(folder / "calmora.exe", {"--version"}).output.rfind("Calmora " CALMORA_VERSION, 0), 0u);

  // The user's data, which the uninstaller keeps unless asked.
  std::filesystem::create_directories(*locations_.data_folder);
  std::ofstream(*locations_.data_folder / "calmora.db") << "sessions";

  lock_for_an_hour();
  auto refused = uninstall(folder);
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  for (const char* file : {"calmora.exe", "WebView2Loader.dll", "uninstall.exe"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
  }
  EXPECT_TRUE(std::filesystem::exists(start_menu_entry()));
  EXPECT_TRUE(registry_value(kUninstallKey, "DisplayName").has_value());

  std::filesystem::remove(*blocker::policy_file_path(locations_));
  auto removed = uninstall(folder);
  EXPECT_EQ(removed.exit_code, 0) << removed.output;
  for (const char* file : {"calmora.exe", "WebView2Loader.dll"}) {
    EXPECT_FALSE(std::filesystem::exists(folder / file)) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(start_menu_entry()));
  EXPECT_FALSE(registry_value(kUninstallKey, "DisplayName").has_value());
  EXPECT_TRUE(std::filesystem::exists(*locations_.data_folder / "calmora.db"));

  // Run in place, the uninstaller cannot delete itself; tidy up after it.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace calmora::windows_testing
