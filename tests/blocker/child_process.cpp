/*
 * Starts a program with posix_spawn and follows it until it has been reaped. The constructor
 * launches it, running() polls without blocking and stores the exit code, and wait_until_ended
 * repeats that poll. Once reaped_ is set, the pid is neither waited for nor signalled again,
 * because the system may give it to another process.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace calmora::blocker::testing {

ChildProcess::ChildProcess(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                           const Options& options) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.output_file) {
    posix_spawn_file_actions_addopen(&actions, 1, options.output_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: descriptor 2 becomes a copy of the descriptor 1 just opened, so both
    // streams share one file offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  std::vector<char*> envp;
  if (options.environment) {
    for (const auto& entry : *options.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }
  // An ignored signal stays ignored across exec; the default is restored here.
  struct sigaction previous {};
  if (options.ignore_terminate) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &previous);
  }
  pid_t child = 0;
  int error = posix_spawn(&child, executable.c_str(), &actions, nullptr, argv.data(),
                          options.environment ? envp.data() : environ);
  if (options.ignore_terminate) sigaction(SIGTERM, &previous, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  // Throwing from the constructor means the destructor does not run, so kill never sees the
  // initial pid of -1, which would signal every process it may.
  if (error != 0) throw std::runtime_error("cannot start " + executable.string());
  pid_ = child;
}

ChildProcess::~ChildProcess() {
  if (reaped_) return;
  // SIGKILL cannot be ignored, so this also ends a child started with ignore_terminate, and the
  // blocking wait can finish.
  kill(static_cast<pid_t>(pid_), SIGKILL);
  waitpid(static_cast<pid_t>(pid_), nullptr, 0);
}

bool ChildProcess::running() {
  if (reaped_) return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs.
  if (waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == pid_) {
    reaped_ = true;
    if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
    // A child ended by SIGKILL, signal 9, reports 137.
    if (WIFSIGNALED(status)) exit_code_ = 128 + WTERMSIG(status);
  }
  return !reaped_;
}

bool ChildProcess::wait_until_ended(std::chrono::milliseconds limit) {
  return eventually([this] { return !running(); }, limit);
}

}  // namespace calmora::blocker::testing
