/*
 * Sets up and takes down the systemd user units and the autostart entry that run the guard program
 * again while a focus block applies. The text functions only build file contents, and
 * install_guard calls them before it changes anything, then writes the files and has the service
 * manager load and start the timer. remove_guard stops the timer first and deletes the unit files
 * afterwards. BlockerLocations supplies the folders and the service manager's command; with an
 * empty command the files are still handled but no command runs.
 */
#include "platform/guard.h"

#include <vector>

#include "blocker/state_file.h"
#include "common/log.h"
#include "platform/linux/guard_files.h"
#include "platform/run_program.h"

namespace calmora::blocker {

namespace {

// A line break would end the ExecStart or Exec line and turn the rest of the path into a line of
// its own. Neither quoting function below escapes one, so the text functions turn such paths away
// first.
bool has_line_break(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A path as one double-quoted word of a unit file's command line.
std::string quoted_for_unit(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    // Inside the quotes, systemd still expands % specifiers and $ variables, and doubling makes
    // them literal: /opt/50%/a"b becomes "/opt/50%%/a\"b".
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    if (c == '$') quoted += '$';
    quoted += c;
  }
  return quoted + "\"";
}

// A path as one double-quoted word of a desktop entry's Exec key: quoting
// rules of the Exec key first, then the backslash escaping of string values.
std::string quoted_for_desktop_entry(const std::string& path) {
  std::string exec_word = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') exec_word += '\\';
    if (c == '%') exec_word += '%';
    exec_word += c;
  }
  exec_word += '"';
  // The second pass covers the finished word, so it also doubles the backslashes the first one
  // added. For a $ in the path, the first pass writes \$ and this one \\$; a single backslash ends
  // up as four.
  std::string escaped;
  for (char c : exec_word) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

void write_text_file(const std::filesystem::path& file, const std::string& text) {
  std::error_code ignored;
  // The folders may not exist yet on a first install. An error here is ignored and the write is
  // tried anyway.
  std::filesystem::create_directories(file.parent_path(), ignored);
  write_state_file(file, text, "the guard file");
}

// A failing command is logged with its full command line but not reported to the caller, so
// install_guard and remove_guard carry on with their remaining steps.
void run_service_manager(const BlockerLocations& locations, std::vector<std::string> arguments) {
  if (locations.service_manager.empty()) return;
  std::vector<std::string> command = locations.service_manager;
  command.insert(command.end(), arguments.begin(), arguments.end());
  auto result = platform::run_program(command);
  if (result.started && result.exit_code == 0) return;
  std::string line;
  for (const auto& word : command) line += (line.empty() ? "" : " ") + word;
  log_warning(line + (result.started ? " failed with exit code " + std::to_string(result.exit_code)
                                     : " could not start: " + result.start_error));
}

// The timer names no unit to start, so systemd pairs it with the service of the same base name;
// both names must come from here.
std::string unit_file_name(const char* suffix) { return std::string(kGuardUnitName) + suffix; }

}  // namespace

std::optional<std::string> guard_service_text(const std::filesystem::path& executable, bool strict) {
  if (has_line_break(executable.string())) return std::nullopt;
  return "[Unit]\n"
         "Description=Calmora guard: keeps a focus block in force and cleans up after it\n"
         "\n"
         "[Service]\n"
         "Type=simple\n"
         "ExecStart=" +
         quoted_for_unit(executable.string()) + " " + guard_flag(strict) + "\n";
}

std::filesystem::path guard_unit_folder(const std::filesystem::path& guard_folder) {
  return guard_folder / "systemd" / "user";
}

std::filesystem::path guard_autostart_folder(const std::filesystem::path& guard_folder) {
  return guard_folder / "autostart";
}

// Without AccuracySec systemd may delay a run by up to a minute, its default, which would blur a
// timer that fires each minute. A tick while the service is still running starts no second one.
std::string guard_timer_text() {
  return "[Unit]\n"
         "Description=Runs the Calmora guard every minute while a focus block is applied\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=minutely\n"
         "AccuracySec=1s\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

std::optional<std::string> guard_autostart_text(const std::filesystem::path& executable) {
  if (has_line_break(executable.string())) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Calmora guard\n"
         "Comment=Keeps a strict focus block in force after login\n"
         "Exec=" +
         quoted_for_desktop_entry(executable.string()) + " --resume\n" +
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

void install_guard(const BlockerLocations& locations, bool strict) {
  if (!locations.own_executable || !locations.guard_folder) return;
  auto service = guard_service_text(*locations.own_executable, strict);
  auto autostart = guard_autostart_text(*locations.own_executable);
  // Both texts are checked before the first write, so a path that cannot be expressed leaves an
  // earlier installation untouched.
  if (!service || !autostart) return;

  auto entry = guard_autostart_folder(*locations.guard_folder) / kGuardAutostartFileName;
  if (strict) {
    write_text_file(entry, *autostart);
  } else {
    // An earlier strict block may have left the entry behind, and it would still start the guard
    // at login.
    std::error_code ignored;
    std::filesystem::remove(entry, ignored);
  }
  auto units = guard_unit_folder(*locations.guard_folder);
  write_text_file(units / unit_file_name(".service"), *service);
  write_text_file(units / unit_file_name(".timer"), guard_timer_text());
  // The reload must come between writing and enabling, or systemd could go on using the units'
  // earlier text. "--now" also starts the timer at once instead of at the next login.
  run_service_manager(locations, {"daemon-reload"});
  run_service_manager(locations, {"enable", "--now", unit_file_name(".timer")});
}

void remove_guard(const BlockerLocations& locations) {
  if (!locations.guard_folder) return;
  std::error_code ignored;
  std::filesystem::remove(guard_autostart_folder(*locations.guard_folder) / kGuardAutostartFileName, ignored);
  auto units = guard_unit_folder(*locations.guard_folder);
  // Disabled while the unit file still exists, because systemctl needs its [Install] section to
  // find the links to remove. The reload at the end makes systemd forget the deleted units.
  run_service_manager(locations, {"disable", "--now", unit_file_name(".timer")});
  std::filesystem::remove(units / unit_file_name(".timer"), ignored);
  std::filesystem::remove(units / unit_file_name(".service"), ignored);
  run_service_manager(locations, {"daemon-reload"});
}

}  // namespace calmora::blocker
