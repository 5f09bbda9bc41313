#include "platform/processes.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/windows/utf16.h"

namespace calmora::platform {

// From the Toolhelp snapshot: the pid and the executable's file name (as
// `command_name`); the full path is read only where it is needed.
std::vector<ProcessInfo> list_processes() {
  std::vector<ProcessInfo> processes;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    ProcessInfo process;
    process.pid = entry.th32ProcessID;
    std::size_t length = 0;
    while (length < MAX_PATH && entry.szExeFile[length] != L'\0') ++length;
    process.command_name = windows::to_utf8(std::wstring_view(entry.szExeFile, length));
    processes.push_back(std::move(process));
  }
  CloseHandle(snapshot);
  return processes;
}

// Windows has no polite request to end a process: both end it at once, with exit code 1.
bool ask_process_to_end(std::int64_t pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  BOOL ended = TerminateProcess(process, 1);
  CloseHandle(process);
  return ended != FALSE;
}

bool force_process_to_end(std::int64_t pid) { return ask_process_to_end(pid); }

std::optional<std::filesystem::path> own_executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) return std::filesystem::path(path.substr(0, length));
    path.resize(path.size() * 2);
  }
}

}  // namespace calmora::platform
