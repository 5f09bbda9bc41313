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
  std::string image_path;        // the executable's full path; empty when it cannot be read
  // The system's short name of the process: the kernel's on Linux, the
  // executable's file name on Windows.
  std::string command_name;
};

// Every live user-space process: kernel threads and zombies are left out.
std::vector<ProcessInfo> list_processes();

// Whether the id belongs to the system itself (init; Windows' idle process
// and System), which is never ended.
bool is_system_process_id(std::int64_t pid);

// Asks a process to end (SIGTERM on Linux; Windows has no polite way and ends
// it); true when the request was delivered.
bool ask_process_to_end(std::int64_t pid);

// Ends a process at once (SIGKILL; TerminateProcess); true when delivered.
bool force_process_to_end(std::int64_t pid);

// The full path of this program's executable, when the system tells it.
std::optional<std::filesystem::path> own_executable_path();

}  // namespace calmora::platform
