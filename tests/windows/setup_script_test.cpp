// The elevated set-up of site blocking. PowerShell does not run under Wine,
// so powershell.exe is replaced by the argument recorder and the scripts are
// checked byte for byte.
#include <gtest/gtest.h>

#include <variant>

#include "platform/site_blocking.h"
#include "platform/run_program.h"
#include "platform/windows/powershell.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

// The expected script is compared as one whole string, so each space counts, lines end in a bare
// \n and nothing follows "exit 0". Adjacent literals join without a break: the three registry
// paths form a single foreach line. Any change to the production script has to be repeated here.
const std::string kInnerScript =
    "$ErrorActionPreference = 'Stop'\n"
    "$sid = [System.Security.Principal.WindowsIdentity]::GetCurrent().User\n"
    "foreach ($k in @('HKCU:\\Software\\Policies\\Google\\Chrome\\URLBlocklist',"
    "'HKCU:\\Software\\Policies\\Microsoft\\Edge\\URLBlocklist',"
    "'HKCU:\\Software\\Policies\\BraveSoftware\\Brave\\URLBlocklist')) {\n"
    "  if (-not (Test-Path $k)) { New-Item -Path $k -Force | Out-Null }\n"
    "  $acl = Get-Acl $k\n"
    "  $rule = New-Object System.Security.AccessControl.RegistryAccessRule($sid, 'FullControl', 'ContainerInherit', "
    "'None', 'Allow')\n"
    "  $acl.SetAccessRule($rule)\n"
    "  Set-Acl -Path $k -AclObject $acl\n"
    "}\n"
    "exit 0";

TEST(PowerShell, EncodedCommandIsUtf16LittleEndianInPaddedBase64) {
  // Six characters give 12 bytes, which divide by three and need no padding; a single character
  // gives two bytes and one "=". The last case shows that the input is converted and not widened
  // byte by byte: "é" becomes the one unit 0x00E9, stored as E9 00.
  EXPECT_EQ(platform::windows::encoded_command("exit 0"), "ZQB4AGkAdAAgADAA");
  EXPECT_EQ(platform::windows::encoded_command("a"), "YQA=");
  EXPECT_EQ(platform::windows::encoded_command("é"), "6QA=");
}

TEST(SiteBlockingSetup, RunsTheWrapperAroundTheTenLineScriptThroughPowerShell) {
  TempFolder folder;
  // Has to exist before the command runs, because its constructor sets the environment that the
  // started process inherits.
  Recorder recorder(folder.path(), 0);
  auto locations = test_locations(folder.path());

  auto outcome =
      blocker::interpret_setup_result(platform::run_program(blocker::site_blocking_setup_command(locations)));

  EXPECT_TRUE(std::holds_alternative<blocker::SetupSucceeded>(outcome));
  auto runs = recorder.runs();
  ASSERT_EQ(runs.size(), 1u);
  const auto& arguments = runs[0];
  // Stops the test here on a mismatch, since the range of five switches and arguments[5] below
  // would otherwise read past the end.
  ASSERT_EQ(arguments.size(), 6u);
  EXPECT_EQ(
      std::vector<std::string>(arguments.begin(), arguments.begin() + 5),
      (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-EncodedCommand"}));
  // There are two layers of encoding: the recorded argument decodes to the wrapper, which itself
  // carries the inner script still encoded. The wrapper hands on the exit code of the elevated
  // process, and its catch branch answers 1223 when Start-Process throws.
  std::string wrapper = decoded_script(arguments[5]);
  std::string inner_encoded = platform::windows::encoded_command(kInnerScript);
  EXPECT_EQ(wrapper,
            "try {\n"
            "  $proc = Start-Process -FilePath powershell.exe -Verb RunAs -WindowStyle Hidden -Wait -PassThru "
            "-ArgumentList '-NoProfile','-NonInteractive','-ExecutionPolicy','Bypass','-EncodedCommand','" +
                inner_encoded +
                "'\n"
                "  exit $proc.ExitCode\n"
                "} catch {\n"
                "  exit 1223\n"
                "}");
  // A round trip through both helpers, so that an error in decoded_script shows up apart from one
  // in the script text.
  EXPECT_EQ(decoded_script(inner_encoded), kInnerScript);
  EXPECT_EQ(blocker::site_blocking_setup_script(), kInnerScript);
}

TEST(SiteBlockingSetup, ExitCodesBecomeTheAnswers) {
  struct Row {
    int exit_code;
    const char* error;  // nullptr: success
  };
  // 1223 is the code from the wrapper's catch branch and becomes "declined"; the other non-zero
  // codes appear in the message, as 5 does in "setup_failed (5)".
  for (Row row : {Row{0, nullptr}, Row{1223, "declined"}, Row{1, "setup_failed (1)"}, Row{5, "setup_failed (5)"}}) {
    TempFolder folder;
    Recorder recorder(folder.path(), row.exit_code);
    auto outcome = blocker::interpret_setup_result(
        platform::run_program(blocker::site_blocking_setup_command(test_locations(folder.path()))));
    if (row.error == nullptr) {
      EXPECT_TRUE(std::holds_alternative<blocker::SetupSucceeded>(outcome)) << row.exit_code;
    } else {
      // std::get below would throw if the outcome held success, so a mismatch ends the test,
      // including the rows still to come.
      ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << row.exit_code;
      EXPECT_EQ(std::get<std::string>(outcome), row.error);
    }
  }
}

TEST(SiteBlockingSetup, APowerShellThatCannotStartAnswersTheSystemsReason) {
  TempFolder folder;
  auto locations = test_locations(folder.path());
  // The start itself fails here, so no exit code exists to interpret. The text comes from the
  // system, hence the checks only ask that it is not empty and not mistaken for a refusal.
  locations.elevation_prefix = {"calmora-no-such-program.exe"};
  auto outcome =
      blocker::interpret_setup_result(platform::run_program(blocker::site_blocking_setup_command(locations)));
  ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
  EXPECT_FALSE(std::get<std::string>(outcome).empty());
  EXPECT_NE(std::get<std::string>(outcome), "declined");
}

}  // namespace
}  // namespace calmora::windows_testing
