// calmora-policy-helper: the installed app's one root step. Run through
// pkexec, it writes, sets up or removes Calmora's block list in the browsers'
// managed-policy folders under /etc and can do nothing else. It reads nothing
// from its environment; every path is fixed.
//
// Exit codes: 0 done; 1 a file could not be handled, or not run as root;
// 2 the arguments were refused (nothing was touched).

#include <exception>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/file_access.h"
#include "policy_helper/browser_files.h"
#include "policy_helper/helper_request.h"

int main(int argc, char** argv) {
  namespace helper = calmora::policy_helper;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  try {
    auto request = helper::read_request(arguments);
    if (const auto* refusal = std::get_if<std::string>(&request)) {
      std::cerr << "calmora-policy-helper: " << *refusal << '\n';
      return 2;
    }
    if (!calmora::platform::running_as_root()) {
      std::cerr << "calmora-policy-helper: must run as root (through pkexec)\n";
      return 1;
    }
    return helper::carry_out(std::get<helper::HelperRequest>(request), std::cerr) ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "calmora-policy-helper: " << error.what() << '\n';
    return 1;
  }
}
