// The firewall rule's commands. PowerShell does not run under Wine, so the
// recorder stands in for powershell.exe and the scripts are checked byte for
// byte.
#include <gtest/gtest.h>

#include "platform/processes.h"
#include "platform/windows/firewall_scripts.h"
#include "platform/windows/firewall_tools.h"
#include "platform/windows/powershell.h"
#include "platform/windows/utf16.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

// The options that must come before the encoded script, in this order. script_of compares them
// with the first five arguments of a run.
const std::vector<std::string> kPowerShellOptions = {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                                                     "-EncodedCommand"};

// The system's own tools with one change: the elevation prefix names the recorder program. The
// commands are then written down instead of being run, and no consent prompt appears.
lan::FirewallTools recorded_tools() {
  auto tools = lan::system_firewall_tools();
  tools.elevation_prefix = {platform::windows::to_utf8((build_folder() / "record_arguments.exe").wstring())};
  return tools;
}

// The scripts name the running executable, which here is the test program, so the expected scripts
// have to be built from the same path.
std::string own_path() { return platform::windows::to_utf8(platform::own_executable_path()->wstring()); }

// The script of a recorded PowerShell run, after checking its options.
std::string script_of(const std::vector<std::string>& arguments) {
  // EXPECT_EQ reports a wrong count but does not stop, so the early return below is what keeps
  // arguments[5] from being read out of range.
  EXPECT_EQ(arguments.size(), 6u);
  if (arguments.size() != 6u) return {};
  EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 5), kPowerShellOptions);
  return decoded_script(arguments[5]);
}

// A single-quoted PowerShell string has one character to escape, the quote itself, which is
// written twice. The apostrophe in the path shows this; the backslashes stay as they are.
TEST(FirewallScripts, TheExecutablePathIsOneSingleQuotedString) {
  const std::string path = "C:\\Users\\O'Brien\\Calmora\\calmora.exe";
  // The blocking rules are looked at first, so an executable with both a blocking and an allowing
  // rule counts as blocked. Neighbouring literals without a newline between them form a single
  // script line.
  EXPECT_EQ(lan::firewall_status_script(path),
            "$exe = 'C:\\Users\\O''Brien\\Calmora\\calmora.exe'\n"
            "$p = New-Object -ComObject HNetCfg.FwPolicy2\n"
            "$cur = $p.CurrentProfileTypes\n"
            "$rules = @($p.Rules | Where-Object { $_.ApplicationName -and ($_.ApplicationName -ieq $exe) -and "
            "$_.Enabled -and ($_.Direction -eq 1) -and (($_.Profiles -band $cur) -ne 0) })\n"
            "if (@($rules | Where-Object { $_.Action -eq 0 }).Count -gt 0) { 'blocked' }\n"
            "elseif (@($rules | Where-Object { $_.Action -eq 1 -and ($_.Protocol -eq 6 -or $_.Protocol -eq 256) })"
            ".Count -gt 0) { 'allowed' }\n"
            "else { 'unknown' }");
  // An existing allowing rule of our name is switched on again, not added twice, and the
  // executable's other rules are switched off, since a blocking one would win. A new rule is added
  // only if none was found. With 'Stop', errors reach the catch block, which prints the message
  // and exits with 2.
  EXPECT_EQ(lan::firewall_allow_script(path),
            "$ErrorActionPreference = 'Stop'\n"
            "$exe = 'C:\\Users\\O''Brien\\Calmora\\calmora.exe'\n"
            "$name = 'Calmora phone sync'\n"
            "try {\n"
            "  $p = New-Object -ComObject HNetCfg.FwPolicy2\n"
            "  $found = $false\n"
            "  foreach ($r in @($p.Rules)) {\n"
            "    if (-not $r.ApplicationName -or ($r.ApplicationName -ine $exe)) { continue }\n"
            "    if ($r.Name -eq $name -and $r.Action -eq 1) { $r.Enabled = $true; $found = $true }\n"
            "    else { $r.Enabled = $false }\n"
            "  }\n"
            "  if (-not $found) {\n"
            "    $rule = New-Object -ComObject HNetCfg.FWRule\n"
            "    $rule.Name = $name\n"
            "    $rule.Description = 'Lets the Calmora phone app on the same Wi-Fi reach this computer.'\n"
            "    $rule.ApplicationName = $exe\n"
            "    $rule.Protocol = 6\n"
            "    $rule.LocalPorts = '47600-47609'\n"
            "    $rule.RemoteAddresses = 'LocalSubnet'\n"
            "    $rule.Direction = 1\n"
            "    $rule.Action = 1\n"
            "    $rule.Profiles = 0x7FFFFFFF\n"
            "    $rule.Enabled = $true\n"
            "    $p.Rules.Add($rule)\n"
            "  }\n"
            "  exit 0\n"
            "} catch {\n"
            "  Write-Output $_.Exception.Message\n"
            "  exit 2\n"
            "}");
}

// The output is trimmed and then has to match a known word exactly: "  blocked\r\n" counts as
// blocked, but "Allowed" with a capital and two words in one line are both unknown.
TEST(Firewall, TheStatusIsWhatTheScriptPrintsWhenItIsAKnownWord) {
  struct Row {
    const char* printed;
    const char* status;
  };
  for (Row row : {Row{"allowed", "allowed"}, Row{"  blocked\r\n", "blocked"}, Row{"", "unknown"},
                  Row{"Allowed", "unknown"}, Row{"allowed blocked", "unknown"}}) {
    // A new folder and recorder for each row, so the list of runs starts empty and must hold
    // exactly one entry.
    TempFolder folder;
    Recorder recorder(folder.path(), 0, row.printed);
    EXPECT_EQ(lan::firewall_status(recorded_tools()), row.status) << row.printed;
    auto runs = recorder.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(script_of(runs[0]), lan::firewall_status_script(own_path()));
  }
}

TEST(Firewall, AllowRunsTheScriptElevatedThenMeasuresTheStatus) {
  TempFolder folder;
  Recorder recorder(folder.path(), 0, "allowed");
  auto answer = lan::firewall_allow(recorded_tools());
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "allowed");
  auto runs = recorder.runs();
  // The order matters: first the elevated change, then a separate status query whose output
  // becomes the answer. Success is therefore reported from the state measured afterwards.
  ASSERT_EQ(runs.size(), 2u);
  // The allow script is itself wrapped in an outer script that asks for elevation, so the recorded
  // run contains the wrapper with the allow script inside.
  EXPECT_EQ(script_of(runs[0]), platform::windows::elevation_wrapper_script(lan::firewall_allow_script(own_path())));
  EXPECT_EQ(script_of(runs[1]), lan::firewall_status_script(own_path()));
}

TEST(Firewall, AllowFailuresBecomeTheirTexts) {
  struct Row {
    int exit_code;
    const char* text;
  };
  // Exit code 1223 is the Windows error for an operation cancelled by the user and becomes
  // "declined". The other codes are put into the text as numbers, so 2 gives "firewall_failed
  // (2)".
  for (Row row : {Row{1223, "declined"}, Row{2, "firewall_failed (2)"}, Row{1, "firewall_failed (1)"}}) {
    TempFolder folder;
    Recorder recorder(folder.path(), row.exit_code);
    auto answer = lan::firewall_allow(recorded_tools());
    EXPECT_FALSE(answer.ok) << row.exit_code;
    EXPECT_EQ(answer.text, row.text);
    EXPECT_EQ(recorder.runs().size(), 1u) << "no status after a failure";
  }
  auto tools = recorded_tools();
  // No such program exists, so the start itself fails and there is no exit code to report. The
  // answer must still carry some text.
  tools.elevation_prefix = {"calmora-no-such-program.exe"};
  auto answer = lan::firewall_allow(tools);
  EXPECT_FALSE(answer.ok);
  EXPECT_FALSE(answer.text.empty());
}

TEST(FirewallScripts, TheRemovalTakesOnlyThisExecutablesRulesOfOurName) {
  const std::string path = "C:\\Users\\O'Brien\\Calmora\\calmora.exe";
  // This query only reads the rules and prints one word, so it can run without elevation before
  // anything is removed.
  EXPECT_EQ(lan::firewall_rule_presence_script(path),
            "$exe = 'C:\\Users\\O''Brien\\Calmora\\calmora.exe'\n"
            "$name = 'Calmora phone sync'\n"
            "$p = New-Object -ComObject HNetCfg.FwPolicy2\n"
            "if (@($p.Rules | Where-Object { $_.Name -eq $name -and $_.ApplicationName -and "
            "($_.ApplicationName -ieq $exe) }).Count -gt 0) { 'present' } else { 'absent' }");
  // The rules are read again before each removal, and the loop ends once none matches both the
  // name and the executable. An error leaves through the catch block with exit code 2, as in the
  // allow script.
  EXPECT_EQ(lan::firewall_remove_script(path),
            "$ErrorActionPreference = 'Stop'\n"
            "$exe = 'C:\\Users\\O''Brien\\Calmora\\calmora.exe'\n"
            "$name = 'Calmora phone sync'\n"
            "try {\n"
            "  $p = New-Object -ComObject HNetCfg.FwPolicy2\n"
            "  while (@($p.Rules | Where-Object { $_.Name -eq $name -and $_.ApplicationName -and "
            "($_.ApplicationName -ieq $exe) }).Count -gt 0) {\n"
            "    $p.Rules.Remove($name)\n"
            "  }\n"
            "  exit 0\n"
            "} catch {\n"
            "  Write-Output $_.Exception.Message\n"
            "  exit 2\n"
            "}");
}

TEST(Firewall, RemovalAsksForConsentOnlyWhenOurRuleIsThere) {
  struct Row {
    const char* printed;
    int exit_code;
    bool ok;
    const char* text;
    std::size_t runs;
  };
  // "absent" ends the matter after the query, which is one run and a success. "present" leads to a
  // second, elevated run. In the third row the recorder exits with 1223 both times: the failed
  // query does not stop the removal, whose own 1223 then gives "declined".
  for (Row row : {Row{"absent\r\n", 0, true, "none", 1}, Row{"present", 0, true, "removed", 2},
                  Row{"", 1223, false, "declined", 2}}) {
    TempFolder folder;
    Recorder recorder(folder.path(), row.exit_code, row.printed);
    auto answer = lan::firewall_remove(recorded_tools());
    EXPECT_EQ(answer.ok, row.ok) << row.printed;
    EXPECT_EQ(answer.text, row.text);
    auto runs = recorder.runs();
    ASSERT_EQ(runs.size(), row.runs);
    EXPECT_EQ(script_of(runs[0]), lan::firewall_rule_presence_script(own_path()));
    // Only rows with a removal have a second run to look at.
    if (row.runs == 2) {
      EXPECT_EQ(script_of(runs[1]),
                platform::windows::elevation_wrapper_script(lan::firewall_remove_script(own_path())));
    }
  }
}

}  // namespace
}  // namespace calmora::windows_testing
