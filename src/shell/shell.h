#pragma once

#include <stdexcept>

namespace calmora::shell {

class ShellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs the desktop application until it quits; answers the exit code. A
// second start hands its arguments to the running instance and ends.
// Throws ShellError when the application cannot be built.
int run_application(int argc, char** argv);

}  // namespace calmora::shell
