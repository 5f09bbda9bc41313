// The recovery guard on Windows: the scheduled task "Calmora Guard" runs this
// program every minute while a policy is applied, and for a strict policy the
// Run value "CalmoraGuard" starts it at logon. Results are ignored.
//
// Installing and removing the guard is also where the browsers are told to
// apply their policy keys again: both come right after the keys changed.

#include "platform/guard.h"

#include "platform/run_program.h"
#include "platform/windows/policy_refresh.h"
#include "platform/windows/registry_tool.h"
#include "platform/windows/utf16.h"

namespace calmora::blocker {

namespace {

constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunValue = "CalmoraGuard";
constexpr const char* kTaskName = "Calmora Guard";

std::string guard_command(const std::filesystem::path& executable, bool strict) {
  return "\"" + platform::windows::to_utf8(executable.wstring()) + "\" " + guard_flag(strict);
}

// schtasks.exe (from `service_manager`) with the arguments, output ignored.
void run_task_scheduler(const BlockerLocations& locations, std::vector<std::string> arguments) {
  if (locations.service_manager.empty()) return;
  std::vector<std::string> command = locations.service_manager;
  command.insert(command.end(), arguments.begin(), arguments.end());
  platform::run_program_capturing(command);
}

void delete_run_value() { platform::windows::run_reg({"delete", kRunKey, "/v", kRunValue, "/f"}); }

}  // namespace

void install_guard(const BlockerLocations& locations, bool strict) {
  if (locations.own_executable) {
    if (strict) {
      platform::windows::run_reg({"add", kRunKey, "/v", kRunValue, "/t", "REG_SZ", "/d",
                                  guard_command(*locations.own_executable, true), "/f"});
    } else {
      delete_run_value();
    }
    run_task_scheduler(locations, {"/Create", "/SC", "MINUTE", "/MO", "1", "/TN", kTaskName, "/TR",
                                   guard_command(*locations.own_executable, strict), "/F"});
  }
  platform::windows::refresh_policy_async();
}

void remove_guard(const BlockerLocations& locations) {
  delete_run_value();
  run_task_scheduler(locations, {"/Delete", "/TN", kTaskName, "/F"});
  platform::windows::refresh_policy_async();
}

}  // namespace calmora::blocker
