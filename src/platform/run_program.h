#pragma once

// Starting a helper program with an argument vector (never through a shell)
// and waiting for it.

#include <string>
#include <vector>

namespace calmora::platform {

struct ProgramResult {
  bool started = false;
  int exit_code = -1;       // 128 + signal number when a signal ended it
  std::string start_error;  // the system's description when it did not start
  std::string output;       // what it wrote to its standard output, when captured
};

// Runs arguments[0] (looked up in PATH) with the rest as its arguments, its
// input and output connected to nothing, and waits for it to end.
ProgramResult run_program(const std::vector<std::string>& arguments);

// The same, keeping what the program writes to its standard output.
ProgramResult run_program_capturing(const std::vector<std::string>& arguments);

}  // namespace calmora::platform
