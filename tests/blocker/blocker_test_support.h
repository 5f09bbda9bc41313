#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "blocker/locations.h"
#include "temp_folder.h"

namespace calmora::blocker::testing {

using calmora::testing::TempFolder;

// Every location inside `root`: config folder, the browsers' policy folders
// (not created; Firefox's distribution file under root/usr/lib), and a
// stand-in service manager that appends its arguments, one call a line, to
// `service_manager_log(root)`.
BlockerLocations locations_under(const std::filesystem::path& root);
std::filesystem::path service_manager_log(const std::filesystem::path& root);

// Creates each browser folder with an empty file of ours (and for Firefox a
// policies file with an empty Block list), as the set-up does.
void create_browser_files(const BlockerLocations& locations);
// Our calmora.json in a browser's folder.
std::filesystem::path browser_file(const BlockerLocations& locations, std::size_t index);

// The sites a browser's files block: a Chromium file's URL block list, the
// domains of Firefox's Block patterns.
std::vector<std::string> blocked_sites(const BlockerLocations& locations, std::size_t index);

// The URLBlocklist of a browser file; empty when missing.
std::vector<std::string> blocklist_of(const std::filesystem::path& file);

std::string read_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);

// Remembers which parts of the browsers' real policy folders under /etc are
// missing, and removes whatever of them exists afterwards; a Firefox policies
// file that was there gets its text back.
class EtcRestorer {
 public:
  EtcRestorer();
  ~EtcRestorer();
  EtcRestorer(const EtcRestorer&) = delete;
  EtcRestorer& operator=(const EtcRestorer&) = delete;

 private:
  std::vector<std::filesystem::path> created_;
  std::vector<std::pair<std::filesystem::path, std::string>> kept_;
};

// Whether our file is in any of the browsers' real policy folders: site
// blocking is set up on this machine, and tests leave it alone.
bool site_blocking_set_up_here();

}  // namespace calmora::blocker::testing
