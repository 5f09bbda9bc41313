#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "blocker/browser_block_list.h"
#include "blocker/locations.h"

namespace calmora::blocker {

// Whether each installed browser really blocks our sites: its policy file as
// the browser reads it, other files of its policy folder that take the list
// over, and, where its program exists, the browser itself started headless
// with a throwaway profile and asked for a blocked site.

enum class BrowserVerdict {
  BlocksSites,
  NotSetUp,       // our file is missing, unreadable for the browser, damaged or without our sites
  Overridden,     // another policy takes the list over (the files when known)
  CouldNotCheck,  // the browser did not answer
};

struct BrowserCheck {
  std::string browser;  // the short name of its policy folder
  BrowserVerdict verdict = BrowserVerdict::CouldNotCheck;
  std::vector<std::filesystem::path> overriding_files;
  std::string detail;   // what was found, in a sentence
  bool probed = false;  // the browser itself was asked
};

struct SelfTestReport {
  std::uint64_t checked_at = 0;  // milliseconds since the epoch, when the check ended
  std::vector<BrowserCheck> browsers;
};

// The browser's program, when one of its known places holds it.
std::optional<std::filesystem::path> installed_executable(const BrowserPolicyFolder& browser);

// What the browser's policy folder says about blocking `domains` (none: that
// the files are in place and readable): the browser's own reading of its
// files, without starting it.
BrowserCheck check_policy_files(const BrowserPolicyFolder& browser, const std::vector<std::string>& domains);

struct SelfTestSettings {
  std::chrono::milliseconds probe_limit = std::chrono::seconds(45);  // per browser start
  std::filesystem::path scratch;                                     // where throwaway profiles are made; emptied again
};

// Checks every browser whose program is installed. The browser itself is
// asked only when there is a domain name to ask for (addresses are not) and
// its files look right.
SelfTestReport run_block_self_test(const BlockerLocations& locations, const std::vector<std::string>& domains,
                                   const SelfTestSettings& settings);

}  // namespace calmora::blocker
