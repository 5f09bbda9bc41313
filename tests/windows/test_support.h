#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "blocker/locations.h"
#include "temp_folder.h"

namespace calmora::windows_testing {

// The folder of the test program, where calmora.exe and the helpers are built.
std::filesystem::path build_folder();

using calmora::testing::TempFolder;

void set_environment(const char* name, const std::string& value);

// The blocker's real places, with the policy file under `folder`, this
// build's calmora.exe as the own executable, and the argument recorder in
// place of schtasks.exe and powershell.exe.
blocker::BlockerLocations test_locations(const std::filesystem::path& folder);

// The registry through the real reg.exe.
void reg(const std::vector<std::string>& arguments);
std::optional<std::string> registry_value(const std::string& key, const std::string& name);
// Every REG_SZ value of a key, name to data.
std::map<std::string, std::string> registry_values(const std::string& key);
// Deletes the per-user policy keys, our own key and the Run value.
void reset_registry();

inline constexpr const char* kChromeKey = "HKCU\\Software\\Policies\\Google\\Chrome\\URLBlocklist";
inline constexpr const char* kEdgeKey = "HKCU\\Software\\Policies\\Microsoft\\Edge\\URLBlocklist";
inline constexpr const char* kBraveKey = "HKCU\\Software\\Policies\\BraveSoftware\\Brave\\URLBlocklist";
inline constexpr const char* kBookkeepingKey = "HKCU\\Software\\Calmora\\BrowserBlock";
inline constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The script behind a -EncodedCommand argument (UTF-16LE in base64).
std::string decoded_script(const std::string& encoded);

// Where the recorder writes, and what it answers.
class Recorder {
 public:
  explicit Recorder(const std::filesystem::path& folder, int exit_code = 1, const std::string& output = "");
  // One entry per run, each the list of its arguments.
  std::vector<std::vector<std::string>> runs() const;

 private:
  std::filesystem::path file_;
};

// A started program, ended at the end of the test if still running.
class ChildProcess {
 public:
  explicit ChildProcess(const std::filesystem::path& program, const std::vector<std::wstring>& arguments = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  DWORD pid() const { return information_.dwProcessId; }
  // The exit code once it ended, waiting at most `limit_ms`; null while it runs.
  std::optional<DWORD> exit_code_within(DWORD limit_ms);

 private:
  PROCESS_INFORMATION information_{};
};

// Runs the program to its end: its exit code, what it wrote to its standard
// output and error, and the text of every message box it showed (each
// answered with OK, as a user would). A program still running after a minute
// is ended and counts as exit code -1.
struct Finished {
  int exit_code = -1;
  std::string output;
  std::vector<std::string> message_boxes;
};
Finished run_to_end(const std::filesystem::path& program, const std::vector<std::string>& arguments);
// The same with the arguments as they stand on the command line, unquoted
// (an NSIS uninstaller's "_?=" must be).
Finished run_command_line_to_end(const std::filesystem::path& program, const std::string& command_line_arguments);

}  // namespace calmora::windows_testing
