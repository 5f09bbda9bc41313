/*
 * Turns the helper's argument list into a request or a refusal text, working on nothing but
 * strings. The first word picks the branch, and a write has its domain count checked before any
 * single domain is looked at.
 */
#include "policy_helper/helper_request.h"

#include "blocker/browser_block_list.h"

namespace calmora::policy_helper {

namespace {
constexpr const char* kUsage = "expected one of: setup | write [DOMAIN...] | remove";
}  // namespace

std::variant<HelperRequest, std::string> read_request(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::string("no action given; ") + kUsage;
  const std::string& action = arguments.front();
  std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (action == "setup" || action == "remove") {
    if (!rest.empty()) return action + " takes no further arguments";
    return HelperRequest{action == "setup" ? HelperAction::SetUp : HelperAction::Remove, {}};
  }
  if (action != "write") return std::string("unknown action; ") + kUsage;
  if (rest.size() > blocker::kMaxBlockListDomains) {
    return "too many domains: " + std::to_string(rest.size()) + " (at most " +
           std::to_string(blocker::kMaxBlockListDomains) + ")";
  }
  // One bad entry refuses the whole write. Positions in the refusal count from 1, so a bad rest[0]
  // is reported as "domain 1". A write without domains skips the loop and becomes a request with
  // an empty list.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // The text itself is not repeated: it may hold anything, terminal controls included.
    if (!blocker::is_block_list_domain(rest[i])) return "domain " + std::to_string(i + 1) + " is not a plain domain";
  }
  return HelperRequest{HelperAction::Write, std::move(rest)};
}

}  // namespace calmora::policy_helper
