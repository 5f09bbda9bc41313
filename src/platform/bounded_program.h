#pragma once

// A program started for one short task (a headless browser asked for one
// page) and never left behind: it runs in a process group of its own, and
// whatever of that group still runs when the task is done is ended.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace calmora::platform {

class BoundedProgram {
 public:
  // Starts arguments[0] (a full path) with the rest as its arguments, its
  // input from nothing and its output and errors into `output_file`.
  BoundedProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output_file);
  // Ends every process of the group that still runs, and reaps the program.
  ~BoundedProgram();
  BoundedProgram(const BoundedProgram&) = delete;
  BoundedProgram& operator=(const BoundedProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // The system's description when it did not start.
  const std::string& start_error() const { return start_error_; }
  // Waits until the program ends, at most `limit`; true when it has ended.
  bool wait_for(std::chrono::milliseconds limit);

 private:
  long pid_ = -1;
  std::string start_error_;
};

}  // namespace calmora::platform
