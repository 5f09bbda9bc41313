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

// Remembers which parts of the browsers' real policy folders under /etc are
// missing, and removes whatever of them exists afterwards.
class EtcRestorer {
 public:
  EtcRestorer();
  ~EtcRestorer();
  EtcRestorer(const EtcRestorer&) = delete;
  EtcRestorer& operator=(const EtcRestorer&) = delete;

 private:
  std::vector<std::filesystem::path> created_;
};

// Whether our file is in any of the browsers' real policy folders: site
// blocking is set up on this machine, and tests leave it alone.
bool site_blocking_set_up_here();

}  // namespace calmora::blocker::testing
