#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "blocker/locations.h"

namespace calmora::blocker::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every location inside `root`: config folder, four browser policy folders
// (not created), and a stand-in service manager that appends its arguments,
// one call a line, to `service_manager_log(root)`.
BlockerLocations locations_under(const std::filesystem::path& root);
std::filesystem::path service_manager_log(const std::filesystem::path& root);

// Creates each browser folder with an empty file of ours, as the set-up does.
void create_browser_files(const BlockerLocations& locations);
std::filesystem::path browser_file(const BlockerLocations& locations, std::size_t index);

// The URLBlocklist of a browser file; empty when missing.
std::vector<std::string> blocklist_of(const std::filesystem::path& file);

std::string read_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);

}  // namespace calmora::blocker::testing
