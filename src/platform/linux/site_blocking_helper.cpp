/*
 * Changes the browsers' block lists by running the policy helper, which is given the complete new
 * list each time. Writing and removing therefore read the current list from the first
 * Chromium-family file that was set up, edit it in memory and pass it on whole. Written entries
 * name only those Chromium-family files, and removal looks at the entries of the first one. The
 * functions that run or name the helper read locations.policy_helper without a check, so callers
 * must have made sure it is set.
 */
#include "platform/linux/site_blocking_helper.h"

#include <algorithm>

#include "blocker/firefox_policies.h"
#include "common/log.h"
#include "platform/run_program.h"

namespace calmora::blocker::through_helper {

namespace {

// symlink_status does not follow links, so a link to a regular file does not count. The error_code
// overload makes a missing file an ordinary no instead of an exception.
bool is_plain_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular;
}

// The Chromium-family files that the set-up made, which hold the whole list;
// the helper writes Firefox's file from the same list.
std::vector<std::filesystem::path> set_up_files(const BlockerLocations& locations) {
  std::vector<std::filesystem::path> files;
  for (const auto& browser : locations.browsers) {
    auto file = browser.folder / kBrowserPolicyFileName;
    if (browser.format == PolicyFormat::ChromiumManaged && is_plain_file(file)) files.push_back(std::move(file));
  }
  return files;
}

// Firefox needs its policies file as well as the record; for the other format one file is enough.
bool is_set_up(const BrowserPolicyFolder& browser) {
  if (!is_plain_file(browser.folder / kBrowserPolicyFileName)) return false;
  return browser.format != PolicyFormat::FirefoxPolicies || is_plain_file(browser.folder / kFirefoxPoliciesFileName);
}

// The list the files share, read from the first of them, without entries the
// helper would refuse (a file written before the helper took over may hold any).
std::vector<std::string> shared_list(const std::filesystem::path& file) {
  auto domains = read_block_list(file);
  std::erase_if(domains, [](const std::string& domain) { return !is_block_list_domain(domain); });
  return domains;
}

// Runs the elevation prefix, the helper and its arguments as one command and waits for it. Only
// exit code 0 counts as success.
bool run_helper(const BlockerLocations& locations, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = locations.elevation_prefix;
  command.push_back(locations.policy_helper->string());
  command.insert(command.end(), arguments.begin(), arguments.end());
  auto result = platform::run_program(command);
  if (!result.started) {
    log_warning("the policy helper did not start: " + result.start_error);
    return false;
  }
  if (result.exit_code != 0) {
    log_warning("the policy helper did not change the browsers' block lists (exit code " +
                std::to_string(result.exit_code) + ")");
    return false;
  }
  return true;
}

// Sends the whole list, not a change to it: a domain left out is dropped, and no domains at all
// means an empty list.
bool write_list(const BlockerLocations& locations, const std::vector<std::string>& domains) {
  std::vector<std::string> arguments = {"write"};
  arguments.insert(arguments.end(), domains.begin(), domains.end());
  return run_helper(locations, arguments);
}

}  // namespace

std::vector<WrittenEntry> write_entries(const BlockerLocations& locations, const std::vector<std::string>& domains) {
  std::vector<WrittenEntry> written;
  auto files = set_up_files(locations);
  if (domains.empty() || files.empty()) return written;
  auto list = shared_list(files.front());
  // The min keeps the unsigned subtraction from wrapping when the file already holds more than the
  // maximum; room is then 0. With room for 2 and 5 new domains, the first 2 are added and 3 are
  // left out.
  std::size_t room = kMaxBlockListDomains - std::min(list.size(), kMaxBlockListDomains);
  if (domains.size() > room) {
    log_warning("browsers take " + std::to_string(kMaxBlockListDomains) + " blocked sites at most; " +
                std::to_string(domains.size() - room) + " left out");
  }
  std::vector<std::string> added(domains.begin(),
                                 domains.begin() + static_cast<std::ptrdiff_t>(std::min(room, domains.size())));
  if (added.empty()) return written;
  list.insert(list.end(), added.begin(), added.end());
  if (!write_list(locations, list)) return written;
  // The same domains are recorded once per file, so 2 domains in 3 files give 6 entries.
  for (const auto& file : files) {
    for (const auto& domain : added) written.push_back({file.string(), domain});
  }
  return written;
}

void remove_entries(const BlockerLocations& locations, const std::vector<WrittenEntry>& written) {
  auto files = set_up_files(locations);
  if (files.empty()) return;
  // Every file holds the same list, so the entries of one of them say what to take out.
  const std::string reference = files.front().string();
  auto list = shared_list(files.front());
  bool changed = false;
  // Entries of the other files are skipped: they repeat the same domains, and counting them would
  // remove further copies of a domain listed twice.
  for (const auto& entry : written) {
    if (entry.location != reference) continue;
    auto found = std::find(list.begin(), list.end(), entry.name);
    if (found == list.end()) continue;
    list.erase(found);
    changed = true;
  }
  if (changed) write_list(locations, list);
}

void empty_lists(const BlockerLocations& locations) {
  auto files = set_up_files(locations);
  // Reads the files unfiltered, unlike shared_list, so entries the helper would refuse still count
  // as something to clear. Without any entry the helper is not started.
  bool any_listed = std::any_of(files.begin(), files.end(),
                                [](const std::filesystem::path& file) { return !read_block_list(file).empty(); });
  for (const auto& browser : locations.browsers) {
    if (browser.format == PolicyFormat::FirefoxPolicies &&
        !read_firefox_record(browser.folder / kBrowserPolicyFileName).empty()) {
      any_listed = true;
    }
  }
  if (any_listed) write_list(locations, {});
}

// Needs the helper as a regular file and every browser set up; with no browsers the helper alone
// decides.
bool ready(const BlockerLocations& locations) {
  if (!is_plain_file(*locations.policy_helper)) return false;
  return std::all_of(locations.browsers.begin(), locations.browsers.end(), is_set_up);
}

std::vector<std::string> setup_command(const BlockerLocations& locations) {
  std::vector<std::string> command = locations.elevation_prefix;
  command.insert(command.end(), {locations.policy_helper->string(), "setup"});
  return command;
}

}  // namespace calmora::blocker::through_helper
