/*
 * Checks the guard, a systemd user timer and service that start the app again every minute, plus a
 * login entry in strict mode. Installing writes the unit files and then calls the service manager;
 * removing undoes both. The fixture points every location into a temporary folder and reads the
 * service manager's calls back from a log there, so a test can compare files and calls exactly.
 */
#include "platform/guard.h"

#include <gtest/gtest.h>

#include "blocker_test_support.h"
#include "platform/linux/guard_files.h"

namespace calmora::blocker {
namespace {

class Guard : public ::testing::Test {
 protected:
  void SetUp() override { locations_ = testing::locations_under(root_.path()); }
  std::filesystem::path service() const {
    return guard_unit_folder(*locations_.guard_folder) / "calmora-guard.service";
  }
  std::filesystem::path timer() const { return guard_unit_folder(*locations_.guard_folder) / "calmora-guard.timer"; }
  std::filesystem::path autostart() const {
    return guard_autostart_folder(*locations_.guard_folder) / "calmora-guard.desktop";
  }
  // One line per call in the order made, so comparing the whole text also checks the order.
  std::string service_manager_calls() const { return testing::read_text(testing::service_manager_log(root_.path())); }

  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(Guard, StrictGuardRunsResumeEveryMinuteAndAtLogin) {
  install_guard(locations_, true);
  std::string executable = locations_.own_executable->string();
  EXPECT_EQ(testing::read_text(service()),
            "[Unit]\nDescription=Calmora guard: keeps a focus block in force and cleans up after it\n\n"
            "[Service]\nType=simple\nExecStart=\"" +
                executable + "\" --resume\n");
  // systemd may delay a timer by up to a minute by default; AccuracySec=1s keeps the runs close to
  // the full minute.
  EXPECT_EQ(testing::read_text(timer()),
            "[Unit]\nDescription=Runs the Calmora guard every minute while a focus block is applied\n\n"
            "[Timer]\nOnCalendar=minutely\nAccuracySec=1s\n\n[Install]\nWantedBy=timers.target\n");
  EXPECT_EQ(testing::read_text(autostart()),
            "[Desktop Entry]\nType=Application\nName=Calmora guard\n"
            "Comment=Keeps a strict focus block in force after login\n"
            "Exec=\"" +
                executable + "\" --resume\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n");
  // The reload comes first, because systemd has to read the new unit files before it can enable
  // the timer.
  EXPECT_EQ(service_manager_calls(), "--user daemon-reload\n--user enable --now calmora-guard.timer\n");
}

TEST_F(Guard, NonStrictGuardReplacesAStrictOneWithCleanupAndNoLoginEntry) {
  install_guard(locations_, true);
  // Installing over a strict guard must also delete the login entry the first call wrote, not just
  // rewrite the service.
  install_guard(locations_, false);
  EXPECT_NE(testing::read_text(service()).find("\" --cleanup\n"), std::string::npos);
  EXPECT_EQ(testing::read_text(service()).find("--resume"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(timer()));
  EXPECT_FALSE(std::filesystem::exists(autostart()));
}

TEST_F(Guard, RemovingDisablesAndDeletesEverything) {
  install_guard(locations_, true);
  // Drops the calls made by installing, so the log below holds only those of the removal.
  std::filesystem::remove(testing::service_manager_log(root_.path()));
  remove_guard(locations_);
  EXPECT_FALSE(std::filesystem::exists(service()));
  EXPECT_FALSE(std::filesystem::exists(timer()));
  EXPECT_FALSE(std::filesystem::exists(autostart()));
  // Here the reload comes last, so that systemd forgets the units once their files are gone.
  EXPECT_EQ(service_manager_calls(), "--user disable --now calmora-guard.timer\n--user daemon-reload\n");
  remove_guard(locations_);  // nothing left to remove: harmless
}

TEST_F(Guard, WithoutItsOwnExecutableNothingIsInstalled) {
  // Without a path there is nothing to put into ExecStart, so neither folders nor service manager
  // calls may appear.
  locations_.own_executable.reset();
  install_guard(locations_, true);
  EXPECT_FALSE(std::filesystem::exists(guard_unit_folder(*locations_.guard_folder)));
  EXPECT_FALSE(std::filesystem::exists(guard_autostart_folder(*locations_.guard_folder)));
  EXPECT_FALSE(std::filesystem::exists(testing::service_manager_log(root_.path())));
}

TEST_F(Guard, FailingServiceManagerIsReportedAndTheRestGoesOn) {
  auto missing = (root_.path() / "no-systemctl").string();
  struct Case {
    std::vector<std::string> manager;
    std::string first_report;
  };
  // The first manager starts but exits with code 1, the second can't be started at all; each has
  // its own wording in the warning.
  const Case cases[] = {
      {{"false"}, "calmora: warning: false daemon-reload failed with exit code 1\n"},
      {{missing, "--user"},
       "calmora: warning: " + missing + " --user daemon-reload could not start: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    locations_.service_manager = c.manager;
    ::testing::internal::CaptureStderr();
    install_guard(locations_, true);
    std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reported.starts_with(c.first_report)) << reported;
    // Enabling is still tried after the failed reload. The space after the unit name lets this
    // match both "failed" and "could not start".
    EXPECT_NE(reported.find(" enable --now calmora-guard.timer "), std::string::npos) << reported;
    EXPECT_TRUE(std::filesystem::exists(timer()));
    EXPECT_TRUE(std::filesystem::exists(autostart()));
    ::testing::internal::CaptureStderr();
    remove_guard(locations_);
    reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find(" disable --now calmora-guard.timer "), std::string::npos) << reported;
    // The files go even though disabling the timer failed.
    EXPECT_FALSE(std::filesystem::exists(timer()));
  }
}

TEST(GuardTexts, ExecutablePathIsQuotedForEachFormat) {
  // Holds a space and each character that needs escaping: percent, dollar, double quote and
  // backslash.
  std::filesystem::path odd = "/opt/My Apps/100%/$HOME/a\"b\\c/calmora";
  // In a unit file % and $ are doubled, while a quote or backslash gets a backslash in front.
  EXPECT_NE(
      guard_service_text(odd, false)->find("ExecStart=\"/opt/My Apps/100%%/$$HOME/a\\\"b\\\\c/calmora\" --cleanup\n"),
      std::string::npos);
  // A desktop entry is escaped twice, first for the quoted argument and then for the string value.
  // So a quote becomes \" and then \\", and one backslash ends up as four.
  EXPECT_NE(
      guard_autostart_text(odd)->find("Exec=\"/opt/My Apps/100%%/\\\\$HOME/a\\\\\"b\\\\\\\\c/calmora\" --resume\n"),
      std::string::npos);
  // A line break would end the entry in the middle of the path, so no text is made.
  EXPECT_FALSE(guard_service_text("/opt/a\nb/calmora", true).has_value());
  EXPECT_FALSE(guard_autostart_text("/opt/a\nb/calmora").has_value());
}

}  // namespace
}  // namespace calmora::blocker
