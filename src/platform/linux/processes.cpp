#include "platform/processes.h"
#include "platform/linux/process_arguments.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace calmora::platform {

namespace {

constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD

// Reads a small /proc file whole, relative to `folder` (an open folder or
// AT_FDCWD); empty on any failure.
std::string read_proc_file(int folder, const std::string& path) {
  int fd = ::openat(folder, path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

// /proc/PID/stat is one line of a few hundred bytes that the kernel hands out
// in one read, so one read is all it takes (the enforcement pass reads one per
// process, every pass).
std::string read_stat_line(int proc, const std::string& pid_folder) {
  int fd = ::openat(proc, (pid_folder + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[4096];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

std::string read_link(int folder, const std::string& path) {
  char buffer[4096];
  ssize_t got = ::readlinkat(folder, path.c_str(), buffer, sizeof buffer);
  if (got <= 0 || static_cast<std::size_t>(got) >= sizeof buffer) return {};
  std::string target(buffer, static_cast<std::size_t>(got));
  // A replaced executable reads "/path (deleted)"; the name is still the program's.
  constexpr std::string_view deleted = " (deleted)";
  if (target.ends_with(deleted)) target.resize(target.size() - deleted.size());
  return target;
}

struct StatFields {
  std::string command_name;
  char state = '?';
  unsigned long flags = 0;
  std::uint64_t start_time = 0;
};

// /proc/PID/stat: "pid (comm) state ppid ..." where comm may itself hold
// blanks and parentheses, so the fields start after the last ')'.
std::optional<StatFields> parse_stat(const std::string& text) {
  auto open = text.find('(');
  auto close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  StatFields fields;
  fields.command_name = text.substr(open + 1, close - open - 1);
  std::string_view rest(text);
  rest.remove_prefix(close + 1);
  // Field 3 is the state, 9 the flags, 22 the start time.
  int field = 2;
  std::size_t position = 0;
  while (position < rest.size() && field < 22) {
    while (position < rest.size() && rest[position] == ' ') ++position;
    std::size_t end = rest.find(' ', position);
    if (end == std::string_view::npos) end = rest.size();
    ++field;
    std::string word(rest.substr(position, end - position));
    if (field == 3 && !word.empty()) fields.state = word[0];
    if (field == 9) fields.flags = std::strtoul(word.c_str(), nullptr, 10);
    if (field == 22) fields.start_time = std::strtoull(word.c_str(), nullptr, 10);
    position = end;
  }
  if (field < 22) return std::nullopt;
  return fields;
}

// The executable each process had at this thread's last listing (or that its
// link could not be read). Only an exec changes it, and an exec also renames
// the process (its kernel name becomes the new program's), so a process with
// the same pid, start time and name keeps its path: the link is read once per
// process, not at every pass.
struct KnownImage {
  std::uint64_t start_time = 0;
  std::string command_name;
  std::string image_path;
};

const std::string& image_path_of(int proc, const std::string& name, std::int64_t pid, const StatFields& stat,
                                 const std::unordered_map<std::int64_t, KnownImage>& known,
                                 std::unordered_map<std::int64_t, KnownImage>& seen) {
  auto found = known.find(pid);
  if (found != known.end() && found->second.start_time == stat.start_time &&
      found->second.command_name == stat.command_name) {
    return seen.emplace(pid, found->second).first->second.image_path;
  }
  KnownImage image{stat.start_time, stat.command_name, read_link(proc, name + "/exe")};
  return seen.insert_or_assign(pid, std::move(image)).first->second.image_path;
}

// A /proc entry's inode number stands for one process: the kernel drops the
// entry when the process is reaped, so a pid taken again gets a new number.
// Numbers 0 and 1 are what a kernel without such numbers would answer.
bool same_process_entry(const std::unordered_map<std::int64_t, ino_t>& entries, std::int64_t pid, ino_t inode) {
  auto found = entries.find(pid);
  return inode > 1 && found != entries.end() && found->second == inode;
}

}  // namespace

std::vector<ProcessInfo> list_processes() {
  thread_local std::unordered_map<std::int64_t, KnownImage> known;
  // Kernel threads never run a program, so one seen at the last listing is
  // not read again while its /proc entry stays the same: on a desktop they are
  // a third or more of the entries, and reading a stat line is most of a pass.
  thread_local std::unordered_map<std::int64_t, ino_t> kernel_threads;
  std::vector<ProcessInfo> processes;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return processes;
  const int proc_fd = ::dirfd(proc);
  std::unordered_map<std::int64_t, KnownImage> seen;
  seen.reserve(known.size());
  std::unordered_map<std::int64_t, ino_t> seen_kernel_threads;
  seen_kernel_threads.reserve(kernel_threads.size());
  while (dirent* entry = ::readdir(proc)) {
    const char* name = entry->d_name;
    if (*name < '1' || *name > '9') continue;
    char* end = nullptr;
    long long pid = std::strtoll(name, &end, 10);
    if (end == nullptr || *end != '\0') continue;
    if (same_process_entry(kernel_threads, pid, entry->d_ino)) {
      seen_kernel_threads.emplace(pid, entry->d_ino);
      continue;
    }
    std::string folder(name);
    auto stat = parse_stat(read_stat_line(proc_fd, folder));
    if (!stat || stat->state == 'Z' || stat->state == 'X') continue;
    if ((stat->flags & kKernelThreadFlag) != 0) {
      seen_kernel_threads.emplace(pid, entry->d_ino);
      continue;
    }
    ProcessInfo info;
    info.pid = pid;
    info.start_time = stat->start_time;
    info.image_path = image_path_of(proc_fd, folder, pid, *stat, known, seen);
    info.command_name = std::move(stat->command_name);
    processes.push_back(std::move(info));
  }
  ::closedir(proc);
  known = std::move(seen);
  kernel_threads = std::move(seen_kernel_threads);
  return processes;
}

std::string process_first_argument(std::int64_t pid) {
  std::string command_line = read_proc_file(AT_FDCWD, "/proc/" + std::to_string(pid) + "/cmdline");
  auto end = command_line.find('\0');
  if (end != std::string::npos) command_line.resize(end);
  return command_line;
}

bool is_system_process_id(std::int64_t pid) { return pid <= 1; }

bool ask_process_to_end(std::int64_t pid) { return pid > 1 && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0; }

bool force_process_to_end(std::int64_t pid) { return pid > 1 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0; }

std::optional<std::filesystem::path> own_executable_path() {
  std::string path = read_link(AT_FDCWD, "/proc/self/exe");
  if (path.empty()) return std::nullopt;
  return std::filesystem::path(path);
}

}  // namespace calmora::platform
