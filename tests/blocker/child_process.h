#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace calmora::blocker::testing {

// A helper process started for a test; ended and reaped when dropped.
class ChildProcess {
 public:
  struct Options {
    bool ignore_terminate = false;                        // start with SIGTERM ignored
    std::optional<std::filesystem::path> output_file;     // standard output and error go there
    std::optional<std::vector<std::string>> environment;  // "NAME=value" each; else this process's
  };
  // Starts `executable` with `arguments` (argv[0] included).
  ChildProcess(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
               const Options& options);
  ChildProcess(const std::filesystem::path& executable, const std::vector<std::string>& arguments)
      : ChildProcess(executable, arguments, Options{}) {}
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  std::int64_t pid() const { return pid_; }
  bool running();
  // Waits until the process has ended, at most `limit`; true when it has.
  bool wait_until_ended(std::chrono::milliseconds limit);
  // The exit code once ended (128 + signal when a signal ended it).
  std::optional<int> exit_code() const { return exit_code_; }

 private:
  std::int64_t pid_ = -1;
  bool reaped_ = false;
  std::optional<int> exit_code_;
};

// Polls `condition` until it holds or `limit` has passed.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace calmora::blocker::testing
