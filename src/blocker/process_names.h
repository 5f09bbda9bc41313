#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calmora::blocker {

// Processes that are never closed and never accepted as blocked apps: the
// system's own, the display server, window managers and desktop shells, the
// session's services and remote login.
bool is_protected_process(std::string_view key);

// Lower-cased text with every trailing ".exe" removed.
std::string strip_exe_suffix(std::string text);

// The key of a process: its executable's file name, lower-cased, without ".exe".
std::string process_key(std::string_view executable_file_name);

// The longest stretches of ASCII letters and digits in the text.
std::vector<std::string_view> alphanumeric_runs(std::string_view text);

// A word names an app when it equals it or one of its alphanumeric runs does.
bool word_names_app(std::string_view word, std::string_view app);

// The keyword of a blocked domain for matching window titles: the second
// label from the right, when it has at least 4 bytes; empty otherwise.
std::string domain_keyword(std::string_view domain);

}  // namespace calmora::blocker
