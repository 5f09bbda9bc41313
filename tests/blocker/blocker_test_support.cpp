#include "blocker_test_support.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/platform.h"

namespace calmora::blocker::testing {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("calmora-blocker-" + std::to_string(platform::current_process_id()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path service_manager_log(const std::filesystem::path& root) { return root / "service-manager.log"; }

BlockerLocations locations_under(const std::filesystem::path& root) {
  BlockerLocations locations;
  locations.data_folder = root / "config" / "app.calmora.desktop";
  for (const auto& browser : production_browser_folders()) {
    locations.browsers.push_back({browser.short_name, root / "etc" / browser.short_name / "policies" / "managed"});
  }
  locations.systemd_user_folder = root / "config" / "systemd" / "user";
  locations.autostart_folder = root / "config" / "autostart";
  locations.own_executable = root / "bin" / "calmora";
  auto stand_in = root / "systemctl-stand-in";
  write_text(stand_in, "#!/bin/sh\necho \"$*\" >> '" + service_manager_log(root).string() + "'\n");
  std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
  locations.service_manager = {stand_in.string(), "--user"};
  return locations;
}

void create_browser_files(const BlockerLocations& locations) {
  for (const auto& browser : locations.browsers) {
    std::filesystem::create_directories(browser.folder);
    write_text(browser.folder / kBrowserPolicyFileName, R"({"URLBlocklist":[]})");
  }
}

std::filesystem::path browser_file(const BlockerLocations& locations, std::size_t index) {
  return locations.browsers.at(index).folder / kBrowserPolicyFileName;
}

std::vector<std::string> blocklist_of(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return {};
  auto document = nlohmann::json::parse(read_text(file));
  return document.at("URLBlocklist").get<std::vector<std::string>>();
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  std::ostringstream content;
  content << input.rdbuf();
  return content.str();
}

void write_text(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream output(file, std::ios::binary | std::ios::trunc);
  output << text;
}

EtcRestorer::EtcRestorer() {
  for (const auto& browser : production_browser_folders()) {
    std::filesystem::path partial;
    for (const auto& part : browser.folder) {
      partial /= part;
      if (!std::filesystem::exists(partial)) {
        created_.push_back(partial);
        break;
      }
    }
    if (std::filesystem::exists(browser.folder)) created_.push_back(browser.folder / kBrowserPolicyFileName);
  }
}

EtcRestorer::~EtcRestorer() {
  std::error_code ignored;
  for (const auto& path : created_) std::filesystem::remove_all(path, ignored);
}

bool site_blocking_set_up_here() {
  for (const auto& browser : production_browser_folders()) {
    if (std::filesystem::exists(std::filesystem::symlink_status(browser.folder / kBrowserPolicyFileName))) return true;
  }
  return false;
}

}  // namespace calmora::blocker::testing
