#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "blocker/browser_block_list.h"

namespace calmora::blocker {

// Everything the blocker reads, writes or runs outside itself. Production uses
// the real places; tests point them at temporary folders and stand-in tools.
struct BlockerLocations {
  std::optional<std::filesystem::path> data_folder;  // none: the policy lives only in memory
  std::vector<BrowserPolicyFolder> browsers;
  // Where the guard keeps its files (the user's configuration folder); none
  // where the system holds the guard itself (Windows: registry and task
  // scheduler).
  std::optional<std::filesystem::path> guard_folder;
  std::optional<std::filesystem::path> own_executable;
  std::vector<std::string> service_manager;   // program and leading arguments that schedule the guard
  std::vector<std::string> elevation_prefix;  // program that runs the set-up as root; empty when root
  // The installed app's root helper, which alone writes the browsers' files
  // (root-owned); none when the files are the user's own after the set-up.
  std::optional<std::filesystem::path> policy_helper;
};

inline constexpr const char* kPolicyFileName = "block_policy.json";
// How long the block in force has been served, beside the policy file.
inline constexpr const char* kServedTimeFileName = "block_served_time.json";

// Whether this program runs as the installed package: from `installed`, or
// from the file there that an upgrade has since replaced (the system then
// names the running one "<path> (deleted)").
bool runs_installed(const std::filesystem::path& own_executable, const std::filesystem::path& installed);

// The locations in use by this process: production unless replaced.
BlockerLocations current_locations();
void use_locations(BlockerLocations locations);

std::optional<std::filesystem::path> policy_file_path(const BlockerLocations& locations);

// This program's executable name, lower-case without extension; empty when unknown.
std::string own_executable_name(const BlockerLocations& locations);

}  // namespace calmora::blocker
