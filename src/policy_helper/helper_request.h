#pragma once

#include <string>
#include <variant>
#include <vector>

namespace calmora::policy_helper {

// What the policy helper is asked to do with the browsers' policy files.
enum class HelperAction {
  SetUp,   // create the folders and an empty block list in each
  Write,   // replace the block list in every file the set-up made
  Remove,  // delete the files
};

struct HelperRequest {
  HelperAction action = HelperAction::Write;
  std::vector<std::string> domains;  // only for Write
};

// The request that the arguments after the program name make, or the reason
// they are refused. Only "setup", "remove" and "write" followed by at most
// the browsers' limit of domains are accepted, each domain exactly as the
// block list holds it.
std::variant<HelperRequest, std::string> read_request(const std::vector<std::string>& arguments);

}  // namespace calmora::policy_helper
