#pragma once

// The running processes of this machine, as the enforcement thread sees them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace calmora::platform {

struct ProcessInfo {
  std::int64_t pid = 0;
  std::uint64_t start_time = 0;  // with the pid, tells one process from a later one
  std::string image_path;        // the executable; empty when it cannot be read
  std::string command_name;      // the kernel's short name of the process
};

// Every live user-space process: kernel threads and zombies are left out.
std::vector<ProcessInfo> list_processes();

// The first command-line argument of a process; empty when it cannot be read.
std::string process_first_argument(std::int64_t pid);

// Asks a process to end (SIGTERM); true when the signal was delivered.
bool ask_process_to_end(std::int64_t pid);

// Ends a process at once (SIGKILL); true when the signal was delivered.
bool force_process_to_end(std::int64_t pid);

// The full path of this program's executable, when the system tells it.
std::optional<std::filesystem::path> own_executable_path();

}  // namespace calmora::platform
