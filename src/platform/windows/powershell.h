#pragma once

// PowerShell scripts run without a console window, and the wrapper that runs
// a script elevated through the consent prompt.

#include <string>
#include <string_view>
#include <vector>

namespace calmora::platform::windows {

// The script for -EncodedCommand: its UTF-16LE bytes in standard base64 with padding.
std::string encoded_command(std::string_view script);

// powershell.exe's arguments (without the program) that run the script.
std::vector<std::string> powershell_arguments(std::string_view script);

// The six-line script that starts a second, hidden PowerShell elevated with
// the inner script, waits for it and ends with its exit code, or with 1223
// when it cannot start (the user declined the prompt).
std::string elevation_wrapper_script(std::string_view inner_script);

// The exit code of an elevated script whose prompt the user declined.
inline constexpr int kDeclinedExitCode = 1223;

}  // namespace calmora::platform::windows
