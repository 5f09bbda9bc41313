#include "platform/processes.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/windows/process_image.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/utf16.h"

namespace calmora::platform {

namespace {

using windows::UniqueHandle;

constexpr DWORD kLongestImagePath = 1024;

std::optional<std::wstring> image_path_of(HANDLE process) {
  std::wstring path(kLongestImagePath, L'\0');
  DWORD size = kLongestImagePath;
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return std::nullopt;
  path.resize(size);
  return path;
}

std::uint64_t creation_time_of(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

namespace windows {

std::optional<std::wstring> image_path_of(std::uint32_t pid) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return std::nullopt;
  return platform::image_path_of(process.get());
}

}  // namespace windows

// From the Toolhelp snapshot: the pid and the executable's file name (as
// `command_name`); the full path and the creation time where the process can
// be opened.
std::vector<ProcessInfo> list_processes() {
  std::vector<ProcessInfo> processes;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    ProcessInfo process;
    process.pid = entry.th32ProcessID;
    std::size_t length = 0;
    while (length < MAX_PATH && entry.szExeFile[length] != L'\0') ++length;
    process.command_name = windows::to_utf8(std::wstring_view(entry.szExeFile, length));
    UniqueHandle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (opened) {
      if (auto path = image_path_of(opened.get())) process.image_path = windows::to_utf8(*path);
      process.start_time = creation_time_of(opened.get());
    }
    processes.push_back(std::move(process));
  }
  return processes;
}

// The idle process (0), System (4) and the ids below 8 that Windows keeps.
bool is_system_process_id(std::int64_t pid) { return pid <= 8; }

// Windows has no polite request to end a process: both end it at once, with exit code 1.
bool ask_process_to_end(std::int64_t pid) {
  UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid)));
  return process && TerminateProcess(process.get(), 1) != FALSE;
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
