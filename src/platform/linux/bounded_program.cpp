/*
 * Starts a child program with its output going to a file, and bounds how long a caller waits for
 * it. The constructor spawns the child, wait_for polls for its exit without reaping it, and the
 * destructor kills what is left and reaps. All three share pid_, which is set only after a
 * successful start.
 */
#include "platform/bounded_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace calmora::platform {

BoundedProgram::BoundedProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output_file) {
  if (arguments.empty()) {
    start_error_ = "no program given";
    return;
  }
  // The pointers refer to the strings in `arguments`, which outlive the spawn call; argv[0] must
  // be a path, since posix_spawn does not search PATH.
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open of descriptor 1, because actions run in order; errors then land in the
  // same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child leader of a new group numbered like its pid, so the destructor's kill
  // also reaches its descendants there.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = 0;
  int error = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    start_error_ = std::strerror(error);
    return;
  }
  pid_ = child;
}

BoundedProgram::~BoundedProgram() {
  if (pid_ <= 0) return;
  // The group is positively ours: its leader is our child, not reaped yet
  // (wait_for leaves it a zombie), so no other process can hold its number.
  ::kill(-static_cast<pid_t>(pid_), SIGKILL);
  int status = 0;
  while (::waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {
  }
}

bool BoundedProgram::wait_for(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return true;
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Zeroed because WNOHANG reports a child that is still running as success with si_pid 0.
    siginfo_t info{};
    int result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (result == 0 && info.si_pid == static_cast<pid_t>(pid_)) return true;
    if (result < 0 && errno != EINTR) return true;
    // Tested after the poll, so a limit of 0 still checks once; a limit of 120 ms gives up at
    // about 150.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace calmora::platform
