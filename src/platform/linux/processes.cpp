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

// The last field of /proc/loadavg is the number of the task (process or
// thread) that the kernel created last in this pid namespace: the same number
// at two readings means that no task started in between.
std::optional<long long> last_created_task() {
  std::string text = read_proc_file(AT_FDCWD, "/proc/loadavg");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  auto space = text.rfind(' ');
  if (space == std::string::npos || space + 1 == text.size()) return std::nullopt;
  char* end = nullptr;
  long long task = std::strtoll(text.c_str() + space + 1, &end, 10);
  if (end == nullptr || *end != '\0' || task <= 0) return std::nullopt;
  return task;
}

// That number counts the tasks of /proc's own namespace only when /proc is
// this process's: then /proc/self names this process.
bool proc_shows_own_namespace() { return read_link(AT_FDCWD, "/proc/self") == std::to_string(::getpid()); }

// What one listing read; the next one starts from it.
struct ListingMemory {
  // The executable of each user process listed, by pid.
  std::unordered_map<std::int64_t, KnownImage> known;
  // Kernel threads never run a program, so one seen at the last listing is
  // not read again while its /proc entry stays the same.
  std::unordered_map<std::int64_t, ino_t> kernel_threads;
  // The last task created before the listing of /proc; empty when that
  // number could not be trusted.
  std::optional<long long> last_task;
};

ProcessInfo process_info(int proc, const std::string& folder, std::int64_t pid, StatFields& stat,
                         const std::unordered_map<std::int64_t, KnownImage>& known,
                         std::unordered_map<std::int64_t, KnownImage>& seen) {
  ProcessInfo info;
  info.pid = pid;
  info.start_time = stat.start_time;
  info.image_path = image_path_of(proc, folder, pid, stat, known, seen);
  info.command_name = std::move(stat.command_name);
  return info;
}

// Every entry of /proc read again.
std::vector<ProcessInfo> list_all_processes(ListingMemory& memory, std::optional<long long> last_task) {
  std::vector<ProcessInfo> processes;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) {
    memory.last_task.reset();
    return processes;
  }
  const int proc_fd = ::dirfd(proc);
  std::unordered_map<std::int64_t, KnownImage> seen;
  seen.reserve(memory.known.size());
  std::unordered_map<std::int64_t, ino_t> seen_kernel_threads;
  seen_kernel_threads.reserve(memory.kernel_threads.size());
  while (dirent* entry = ::readdir(proc)) {
    const char* name = entry->d_name;
    if (*name < '1' || *name > '9') continue;
    char* end = nullptr;
    long long pid = std::strtoll(name, &end, 10);
    if (end == nullptr || *end != '\0') continue;
    if (same_process_entry(memory.kernel_threads, pid, entry->d_ino)) {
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
    processes.push_back(process_info(proc_fd, folder, pid, *stat, memory.known, seen));
  }
  ::closedir(proc);
  memory.known = std::move(seen);
  memory.kernel_threads = std::move(seen_kernel_threads);
  memory.last_task = proc_shows_own_namespace() ? last_task : std::nullopt;
  return processes;
}

// With no task started since the last listing, the user processes now are
// those it listed, less those that ended or became zombies since; each is
// still read, as an exec changes a process under the same entry. Null when one
// of them is not the process listed, which only a new task could be.
std::optional<std::vector<ProcessInfo>> list_known_processes(ListingMemory& memory) {
  std::vector<ProcessInfo> processes;
  std::unordered_map<std::int64_t, KnownImage> seen;
  seen.reserve(memory.known.size());
  for (const auto& [pid, listed] : memory.known) {
    std::string folder = "/proc/" + std::to_string(pid);
    auto stat = parse_stat(read_stat_line(AT_FDCWD, folder));
    if (!stat || stat->state == 'Z' || stat->state == 'X') continue;
    if (listed.start_time != stat->start_time) return std::nullopt;
    processes.push_back(process_info(AT_FDCWD, folder, pid, *stat, memory.known, seen));
  }
  memory.known = std::move(seen);
  return processes;
}

}  // namespace

std::vector<ProcessInfo> list_processes() {
  // Listing /proc costs a lookup of every entry, kernel threads included (on a
  // desktop a third or more of them), at every enforcement pass; a pass in
  // which no task started reads only the processes listed before.
  thread_local ListingMemory memory;
  // Read before the listing, so a task that starts during it makes the next
  // pass list /proc again.
  auto last_task = last_created_task();
  if (last_task && memory.last_task == last_task) {
    if (auto processes = list_known_processes(memory)) return std::move(*processes);
  }
  return list_all_processes(memory, last_task);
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
