/*
 * Runs another program and waits for it to end, with its standard input and error on /dev/null.
 * Both entry points share run, which either drops the program's standard output or collects it
 * through a pipe.
 */
#include "platform/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace calmora::platform {

namespace {

ProgramResult run(const std::vector<std::string>& arguments, bool capture) {
  ProgramResult result;
  if (arguments.empty()) {
    result.start_error = "no program given";
    return result;
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int pipe_ends[2] = {-1, -1};
  if (capture && ::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    result.start_error = std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (capture) {
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // posix_spawnp returns the error number itself, so the message below is made from error and not
  // from errno.
  int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before the read loop: while it is open, read
  // would never report the end of the output.
  if (capture) ::close(pipe_ends[1]);
  if (error != 0) {
    if (capture) ::close(pipe_ends[0]);
    result.start_error = std::strerror(error);
    return result;
  }
  result.started = true;
  if (capture) {
    char buffer[4096];
    // Reading to the end comes before waitpid, because a child that fills the pipe blocks until
    // somebody reads it.
    for (;;) {
      ssize_t count = ::read(pipe_ends[0], buffer, sizeof buffer);
      if (count > 0) {
        result.output.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(pipe_ends[0]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A death by signal becomes 128 plus the signal number, as in shells: SIGKILL (9) gives 137.
  if (WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exit_code = 128 + WTERMSIG(status);
  return result;
}

}  // namespace

ProgramResult run_program(const std::vector<std::string>& arguments) { return run(arguments, false); }

ProgramResult run_program_capturing(const std::vector<std::string>& arguments) { return run(arguments, true); }

}  // namespace calmora::platform
