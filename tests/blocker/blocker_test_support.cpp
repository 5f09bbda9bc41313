/*
 * Gives the tests a private copy of the on-disk layout that site blocking works on, plus a guard
 * for the real one. locations_under maps the production browser folders to paths below one root,
 * create_browser_files fills them, and the readers turn the files back into plain site lists. A
 * small shell script takes the place of the service manager and logs its calls. EtcRestorer works
 * on the production folders instead: its constructor records their state and its destructor puts
 * it back, so it has to be alive before a test changes anything there.
 */
#include "blocker_test_support.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "blocker/firefox_policies.h"
#include "platform/browser_folders.h"

namespace calmora::blocker::testing {

std::filesystem::path service_manager_log(const std::filesystem::path& root) { return root / "service-manager.log"; }

BlockerLocations locations_under(const std::filesystem::path& root) {
  BlockerLocations locations;
  locations.data_folder = root / "config" / "app.calmora.desktop";
  for (const auto& browser : production_browser_folders()) {
    BrowserPolicyFolder here{
        browser.short_name, root / "etc" / browser.short_name / "policies" / "managed", browser.format, {}, {}};
    // However many superseded files a browser has in production, it gets one here; a browser with
    // none keeps the list empty.
    if (!browser.superseded_files.empty()) {
      here.superseded_files = {root / "usr" / "lib" / browser.short_name / "distribution" / "policies.json"};
    }
    locations.browsers.push_back(std::move(here));
  }
  locations.guard_folder = root / "config";
  locations.own_executable = root / "bin" / "calmora";
  auto stand_in = root / "systemctl-stand-in";
  // "$*" joins the arguments with spaces, so each call becomes one line. The log path stands in
  // single quotes, so `root` must not contain one.
  write_text(stand_in, "#!/bin/sh\necho \"$*\" >> '" + service_manager_log(root).string() + "'\n");
  std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
  locations.service_manager = {stand_in.string(), "--user"};
  return locations;
}

void create_browser_files(const BlockerLocations& locations) {
  for (const auto& browser : locations.browsers) {
    std::filesystem::create_directories(browser.folder);
    if (browser.format == PolicyFormat::FirefoxPolicies) {
      write_text(browser.folder / kFirefoxPoliciesFileName, firefox_policies_skeleton());
      write_text(browser.folder / kBrowserPolicyFileName, firefox_record_document({}));
    } else {
      write_text(browser.folder / kBrowserPolicyFileName, R"({"URLBlocklist":[]})");
    }
  }
}

std::vector<std::string> blocked_sites(const BlockerLocations& locations, std::size_t index) {
  const auto& browser = locations.browsers.at(index);
  if (browser.format == PolicyFormat::ChromiumManaged) return blocklist_of(browser_file(locations, index));
  auto file = browser.folder / kFirefoxPoliciesFileName;
  if (!std::filesystem::exists(file)) return {};
  std::vector<std::string> sites;
  // std::get throws if the reader returned its other alternative, so an unreadable file fails the
  // test instead of passing as an empty list.
  auto patterns = read_firefox_block_patterns(read_text(file));
  for (const auto& pattern : std::get<std::vector<std::string>>(patterns)) {
    const std::string prefix = "*://*.";
    const std::string suffix = "/*";
    if (pattern.starts_with(prefix) && pattern.ends_with(suffix)) {
      sites.push_back(pattern.substr(prefix.size(), pattern.size() - prefix.size() - suffix.size()));
    }
  }
  return sites;
}

std::filesystem::path browser_file(const BlockerLocations& locations, std::size_t index) {
  return locations.browsers.at(index).folder / kBrowserPolicyFileName;
}

std::vector<std::string> blocklist_of(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return {};
  auto document = nlohmann::json::parse(read_text(file));
  // A file without the key throws here, so an empty result means a missing file or an empty list.
  return document.at("URLBlocklist").get<std::vector<std::string>>();
}

// A file that cannot be opened reads as an empty string, which lets tests poll for output that has
// not been written yet.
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
    auto shared = browser.folder / kFirefoxPoliciesFileName;
    if (browser.format == PolicyFormat::FirefoxPolicies) {
      if (std::filesystem::exists(shared)) {
        kept_.emplace_back(shared, read_text(shared));
      } else if (std::filesystem::exists(browser.folder)) {
        created_.push_back(shared);
      }
    }
    std::filesystem::path partial;
    // Walks down from the root to the first missing part and stops, since removing that folder
    // takes everything below it along. If only /etc exists of /etc/a/b, just /etc/a is recorded.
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
  // With the error code, a failed removal does not throw out of the destructor and the remaining
  // paths still get their turn.
  for (const auto& path : created_) std::filesystem::remove_all(path, ignored);
  for (const auto& [file, text] : kept_) write_text(file, text);
}

bool site_blocking_set_up_here() {
  for (const auto& browser : production_browser_folders()) {
    // symlink_status does not follow links, so a dangling link at this path counts as present too.
    if (std::filesystem::exists(std::filesystem::symlink_status(browser.folder / kBrowserPolicyFileName))) return true;
  }
  return false;
}

}  // namespace calmora::blocker::testing
