// The firewall on Windows: Windows Firewall, read and changed through
// PowerShell and its COM interface (HNetCfg.FwPolicy2, HNetCfg.FWRule). The
// rule is for this executable, TCP 47600-47609 from the local subnet ("LocalSubnet": this build
// does not list the networks on Windows), and is removed once no phone is
// paired.

#include "platform/windows/firewall_tools.h"

#include "bridge/command.h"
#include "common/ascii_text.h"
#include "platform/processes.h"
#include "platform/windows/firewall_scripts.h"
#include "platform/windows/powershell.h"
#include "platform/windows/utf16.h"

namespace calmora::lan {

namespace {

using platform::windows::powershell_arguments;

constexpr const char* kRuleName = "Calmora phone sync";

// Text as a PowerShell single-quoted string: nothing in it is interpreted.
std::string single_quoted(const std::string& text) {
  // PowerShell reads a doubled quote inside single quotes as one, so it's becomes 'it''s'.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

// The scripts find rules by comparing this path with a rule's ApplicationName, so without it the
// work cannot go on and a CommandError is thrown.
std::string executable_path() {
  auto path = platform::own_executable_path();
  if (!path) throw bridge::CommandError("the path of this program cannot be found");
  return platform::windows::to_utf8(path->wstring());
}

// The prefix does not elevate by itself: with {"powershell.exe"} the command is a plain PowerShell
// running the script. Consent is asked for only when the script has gone through
// elevation_wrapper_script first, so the status and presence scripts run without a prompt.
std::vector<std::string> powershell_command(const FirewallTools& tools, const std::string& script) {
  std::vector<std::string> command = tools.elevation_prefix;
  auto arguments = powershell_arguments(script);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// Expects a command whose script is already wrapped for elevation. The order of the tests matters:
// the exit code counts only once the program has started, and 1223 must be caught before the
// general nonzero case. An inner script that stops at an error exits with 2, which the wrapper
// passes on and which becomes "firewall_failed (2)".
FirewallAnswer run_elevated(const FirewallTools& tools, const std::vector<std::string>& command,
                            const std::string& success) {
  auto result = tools.run(command);
  if (!result.started) return {false, result.start_error};
  if (result.exit_code == platform::windows::kDeclinedExitCode) return {false, "declined"};
  if (result.exit_code != 0) return {false, "firewall_failed (" + std::to_string(result.exit_code) + ")"};
  return {true, success};
}

// The executable and our rule's name as the script's variables $exe and $name.
std::string rule_variables(const std::string& executable) {
  return "$exe = " + single_quoted(executable) + "\n$name = " + single_quoted(kRuleName) + "\n";
}

// A script that stops at the first error: exit code 0, or 2 with the error's
// message as its output.
std::string stopping_at_errors(const std::string& executable, const std::string& body) {
  return "$ErrorActionPreference = 'Stop'\n" + rule_variables(executable) + "try {\n" + body +
         "  exit 0\n"
         "} catch {\n"
         "  Write-Output $_.Exception.Message\n"
         "  exit 2\n"
         "}";
}

}  // namespace

// Paths are compared without regard to case. Block rules (Action 0) are tested first because
// Windows Firewall lets a block win over an allow, so one of each gives 'blocked'. An allow rule
// counts for TCP (6) or for any protocol (256); with only a UDP allow rule the result is
// 'unknown'.
std::string firewall_status_script(const std::string& executable) {
  return "$exe = " + single_quoted(executable) + "\n" +
         "$p = New-Object -ComObject HNetCfg.FwPolicy2\n"
         "$cur = $p.CurrentProfileTypes\n"
         "$rules = @($p.Rules | Where-Object { $_.ApplicationName -and ($_.ApplicationName -ieq $exe) -and "
         "$_.Enabled -and ($_.Direction -eq 1) -and (($_.Profiles -band $cur) -ne 0) })\n"
         "if (@($rules | Where-Object { $_.Action -eq 0 }).Count -gt 0) { 'blocked' }\n"
         "elseif (@($rules | Where-Object { $_.Action -eq 1 -and ($_.Protocol -eq 6 -or $_.Protocol -eq 256) })"
         ".Count -gt 0) { 'allowed' }\n"
         "else { 'unknown' }";
}

// The executable's other rules are disabled, not deleted, since an enabled block rule would win
// over our allow rule. An existing allow rule of ours is only enabled, its ports and addresses
// left as they are, and sets $found, so a second run adds no duplicate. Rules of other programs,
// or without a program, are skipped.
std::string firewall_allow_script(const std::string& executable) {
  return stopping_at_errors(
      executable,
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
      "  }\n");
}

// Disabled rules count as present too, because the removal script would delete them as well. It
// only reads, so it runs without elevation.
std::string firewall_rule_presence_script(const std::string& executable) {
  return rule_variables(executable) +
         "$p = New-Object -ComObject HNetCfg.FwPolicy2\n"
         "if (@($p.Rules | Where-Object { $_.Name -eq $name -and $_.ApplicationName -and "
         "($_.ApplicationName -ieq $exe) }).Count -gt 0) { 'present' } else { 'absent' }";
}

// Remove takes a name instead of a rule object, so the rules are counted again after each call
// until none of the executable's bears the name.
std::string firewall_remove_script(const std::string& executable) {
  return stopping_at_errors(executable,
                            "  $p = New-Object -ComObject HNetCfg.FwPolicy2\n"
                            "  while (@($p.Rules | Where-Object { $_.Name -eq $name -and $_.ApplicationName -and "
                            "($_.ApplicationName -ieq $exe) }).Count -gt 0) {\n"
                            "    $p.Rules.Remove($name)\n"
                            "  }\n");
}

FirewallTools system_firewall_tools() {
  FirewallTools tools;
  tools.run = platform::run_program_capturing;
  tools.elevation_prefix = {"powershell.exe"};
  return tools;
}

// Only a failed start throws. Trimming is needed because PowerShell ends its output with a line
// break, and "blocked" followed by one would not match; any other output, empty included, becomes
// "unknown".
std::string firewall_status(const FirewallTools& tools) {
  auto result = tools.run(powershell_command(tools, firewall_status_script(executable_path())));
  if (!result.started) throw bridge::CommandError(result.start_error);
  std::string verdict(trim_ascii_space(result.output));
  return verdict == "blocked" || verdict == "allowed" ? verdict : "unknown";
}

// On success the status is read again without elevation, so the answer carries what Windows now
// reports instead of assuming "allowed". That second run can throw if PowerShell does not start.
FirewallAnswer firewall_allow(const FirewallTools& tools) {
  auto script = platform::windows::elevation_wrapper_script(firewall_allow_script(executable_path()));
  auto answer = run_elevated(tools, powershell_command(tools, script), "");
  if (!answer.ok) return answer;
  return {true, firewall_status(tools)};
}

FirewallAnswer firewall_remove(const FirewallTools& tools) {
  // Asks for consent only when a rule of ours is there (or it cannot be told).
  auto presence = tools.run(powershell_command(tools, firewall_rule_presence_script(executable_path())));
  // This ends without a prompt. A failed start or unexpected output goes on to the removal, whose
  // loop does nothing when no rule matches.
  if (presence.started && presence.output.find("absent") != std::string::npos) return {true, "none"};
  auto script = platform::windows::elevation_wrapper_script(firewall_remove_script(executable_path()));
  return run_elevated(tools, powershell_command(tools, script), "removed");
}

std::string firewall_status() { return firewall_status(system_firewall_tools()); }

FirewallAnswer firewall_allow() { return firewall_allow(system_firewall_tools()); }

FirewallAnswer firewall_remove() { return firewall_remove(system_firewall_tools()); }

}  // namespace calmora::lan
