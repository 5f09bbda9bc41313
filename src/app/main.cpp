#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/launch_mode.h"
#include "blocker/enforcement.h"
#include "blocker/recovery.h"
#include "shell/shell.h"

namespace {

int run_application_reporting_errors(int argc, char** argv) {
  try {
    return calmora::shell::run_application(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "error while running Calmora: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using calmora::app::LaunchMode;
  namespace blocker = calmora::blocker;

  std::vector<std::string> arguments(argv, argv + argc);
  switch (calmora::app::choose_launch_mode(arguments)) {
    case LaunchMode::UninstallCheck:
      return blocker::uninstall_check();
    case LaunchMode::Cleanup:
      blocker::cleanup_run();
      return 0;
    case LaunchMode::Resume:
      if (blocker::resume_run() == blocker::ResumeDecision::EndProcess) return 0;
      break;
    case LaunchMode::Version:
      std::cout << "Calmora " << CALMORA_VERSION << '\n';
      return 0;
    case LaunchMode::Normal:
      break;
  }
  int status = run_application_reporting_errors(argc, argv);
  // No pass may run while the process's static objects are destroyed.
  blocker::stop_enforcement();
  return status;
}
