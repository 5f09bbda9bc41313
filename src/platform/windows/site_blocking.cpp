// Browser site blocking on Windows: numbered REG_SZ values in the per-user
// URLBlocklist policy key of Chrome, Edge and Brave, written with reg.exe and
// recorded in our own bookkeeping key. `BrowserPolicyFolder::folder` holds the
// key path here.

#include "platform/site_blocking.h"

#include <algorithm>
#include <set>

#include "platform/browser_folders.h"
#include "platform/windows/powershell.h"
#include "platform/windows/registry_tool.h"

namespace calmora::blocker {

namespace {

using platform::windows::named_values;
using platform::windows::numbered_values;
using platform::windows::query_key;
using platform::windows::run_reg;
using platform::windows::succeeded;

constexpr const char* kBookkeepingKey = "HKCU\\Software\\Calmora\\BrowserBlock";
constexpr const char* kProbeValue = "CalmoraProbe";

std::string key_of(const BrowserPolicyFolder& browser) { return browser.folder.string(); }

// Finds the browser that a written entry belongs to, since WrittenEntry carries only the key path;
// a key that matches no listed browser gives "other".
std::string short_name_of(const BlockerLocations& locations, const std::string& key) {
  for (const auto& browser : locations.browsers) {
    if (key_of(browser) == key) return browser.short_name;
  }
  return "other";
}

// All browsers share one bookkeeping key, and each numbers its values separately, so the short
// name keeps them apart: "edge" and "3" give "edge-3".
std::string bookkeeping_name(const std::string& short_name, const std::string& value_name) {
  return short_name + "-" + value_name;
}

bool add_value(const std::string& key, const std::string& name, const std::string& data) {
  // /f overwrites an existing value without asking.
  return succeeded(run_reg({"add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f"}));
}

// /f skips the confirmation question. The result is ignored, so deleting a value that is already
// gone is no error.
void delete_value(const std::string& key, const std::string& name) { run_reg({"delete", key, "/v", name, "/f"}); }

// A key that cannot be queried counts as one without values.
std::vector<platform::windows::NamedValue> values_of(const std::string& key) {
  auto output = query_key(key);
  if (!output) return {};
  return named_values(*output);
}

// The key list of the set-up script: each key on PowerShell's HKCU: drive, single-quoted.
std::string setup_key_list(const std::vector<BrowserPolicyFolder>& browsers) {
  std::string list;
  for (const auto& browser : browsers) {
    std::string key = key_of(browser);
    // Inserts the drive's colon after the four letters: HKCU\Software becomes HKCU:\Software.
    if (key.starts_with("HKCU")) key.insert(4, ":");
    if (!list.empty()) list += ",";
    list += "'" + key + "'";
  }
  return list;
}

}  // namespace

// Gives each domain the lowest free number in each browser's key, leaving existing values as they
// are. With 1 and 3 taken, two domains get 2 and 4. The returned list is what
// remove_written_entries needs to undo this.
std::vector<WrittenEntry> write_browser_entries(const BlockerLocations& locations,
                                                const std::vector<std::string>& domains) {
  std::vector<WrittenEntry> written;
  if (domains.empty()) return written;
  for (const auto& browser : locations.browsers) {
    std::string key = key_of(browser);
    auto output = query_key(key);
    // A key that cannot be read is skipped, not created; the other browsers still get their
    // entries.
    if (!output) continue;
    auto taken_list = numbered_values(*output);
    // Names are at most 32 bits but the counter is 64 bits wide, so stepping past a taken
    // 4294967295 does not wrap to 0.
    std::set<std::uint64_t> taken(taken_list.begin(), taken_list.end());
    std::uint64_t next = 1;
    auto advance = [&] {
      while (taken.contains(next)) ++next;
    };
    advance();
    for (const auto& domain : domains) {
      std::string name = std::to_string(next);
      if (add_value(key, name, domain)) {
        // Recorded only once the policy value is in place, with the domain as data so that
        // sweep_browser_entries can compare both.
        add_value(kBookkeepingKey, bookkeeping_name(browser.short_name, name), domain);
        written.push_back({key, name});
      }
      // The number is used up even when the write failed; the next domain tries a higher one.
      ++next;
      advance();
    }
  }
  return written;
}

// Undoes write_browser_entries from its returned list alone, taking away each policy value and
// then its bookkeeping record.
void remove_written_entries(const BlockerLocations& locations, const std::vector<WrittenEntry>& written) {
  for (const auto& entry : written) {
    delete_value(entry.location, entry.name);
    delete_value(kBookkeepingKey, bookkeeping_name(short_name_of(locations, entry.location), entry.name));
  }
}

// Cleans up without a list of written entries. A value goes when the bookkeeping holds its name
// and data, or when its data is one of the given domains, whoever added it.
void sweep_browser_entries(const BlockerLocations& locations, const std::vector<std::string>& domains) {
  auto bookkept = values_of(kBookkeepingKey);
  for (const auto& browser : locations.browsers) {
    std::string key = key_of(browser);
    for (const auto& value : values_of(key)) {
      std::string recorded_name = bookkeeping_name(browser.short_name, value.name);
      bool recorded = std::any_of(bookkept.begin(), bookkept.end(), [&](const auto& entry) {
        // The data must match as well: if number 2 was recorded for one domain and now holds
        // another, the record alone does not delete it.
        return entry.name == recorded_name && entry.data == value.data;
      });
      bool lifted = std::find(domains.begin(), domains.end(), value.data) != domains.end();
      if (recorded || lifted) delete_value(key, value.name);
    }
  }
  // The records go last, so a sweep cut short in the loop above still leaves them for the next
  // one.
  for (const auto& entry : bookkept) delete_value(kBookkeepingKey, entry.name);
}

// Tests write access by really adding a value and deleting it again, stopping at the first key
// that refuses. With no browsers the answer is true.
bool probe_policy_keys(const BlockerLocations& locations) {
  for (const auto& browser : locations.browsers) {
    if (!add_value(key_of(browser), kProbeValue, "1")) return false;
    delete_value(key_of(browser), kProbeValue);
  }
  return true;
}

// The set-up makes the browsers' policy keys the user's; Calmora writes them itself.
const char* site_blocking_mode(const BlockerLocations&) { return "userKeys"; }

// With 'Stop', a failing cmdlet ends the script, so "exit 0" is reached only after every key
// exists and grants the current user full control. The keys come from production_browser_folders,
// not from the locations a caller passes elsewhere.
std::string site_blocking_setup_script() {
  return "$ErrorActionPreference = 'Stop'\n"
         "$sid = [System.Security.Principal.WindowsIdentity]::GetCurrent().User\n"
         "foreach ($k in @(" +
         setup_key_list(production_browser_folders()) +
         ")) {\n"
         "  if (-not (Test-Path $k)) { New-Item -Path $k -Force | Out-Null }\n"
         "  $acl = Get-Acl $k\n"
         "  $rule = New-Object System.Security.AccessControl.RegistryAccessRule($sid, 'FullControl', "
         "'ContainerInherit', 'None', 'Allow')\n"
         "  $acl.SetAccessRule($rule)\n"
         "  Set-Acl -Path $k -AclObject $acl\n"
         "}\n"
         "exit 0";
}

// powershell.exe (from `elevation_prefix`) running the elevation wrapper
// around the set-up script.
std::vector<std::string> site_blocking_setup_command(const BlockerLocations& locations) {
  std::vector<std::string> command = locations.elevation_prefix;
  auto arguments = platform::windows::powershell_arguments(
      platform::windows::elevation_wrapper_script(site_blocking_setup_script()));
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// The start error is checked first because an exit code means nothing for a program that never
// ran. A declined elevation is told apart from other failures, which keep their number: exit code
// 5 gives "setup_failed (5)".
SetupOutcome interpret_setup_result(const platform::ProgramResult& result) {
  if (!result.started) return result.start_error;
  if (result.exit_code == 0) return SetupSucceeded{};
  if (result.exit_code == platform::windows::kDeclinedExitCode) return std::string("declined");
  return "setup_failed (" + std::to_string(result.exit_code) + ")";
}

}  // namespace calmora::blocker
