#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace calmora::blocker {

// One browser that reads a managed URL block list from a policy folder.
struct BrowserPolicyFolder {
  std::string short_name;
  std::filesystem::path folder;
};

// Everything the blocker reads, writes or runs outside itself. Production uses
// the real places; tests point them at temporary folders and stand-in tools.
struct BlockerLocations {
  std::optional<std::filesystem::path> data_folder;  // none: the policy lives only in memory
  std::vector<BrowserPolicyFolder> browsers;
  std::optional<std::filesystem::path> systemd_user_folder;
  std::optional<std::filesystem::path> autostart_folder;
  std::optional<std::filesystem::path> own_executable;
  std::vector<std::string> service_manager;     // program and leading arguments, e.g. systemctl --user
  std::vector<std::string> elevation_prefix;    // program that runs the set-up as root; empty when root
};

// Our own file in each browser's policy folder.
inline constexpr const char* kBrowserPolicyFileName = "calmora.json";
inline constexpr const char* kPolicyFileName = "block_policy.json";

// The managed-policy folders of Chrome, Chromium, Edge and Brave, in that order.
std::vector<BrowserPolicyFolder> production_browser_folders();

BlockerLocations production_locations();

// The locations in use by this process: production unless replaced.
BlockerLocations current_locations();
void use_locations(BlockerLocations locations);

std::optional<std::filesystem::path> policy_file_path(const BlockerLocations& locations);

// This program's executable name, lower-case without extension; empty when unknown.
std::string own_executable_name(const BlockerLocations& locations);

}  // namespace calmora::blocker
