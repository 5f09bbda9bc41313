/*
 * Puts blocked domains into the policy files of the browsers and takes them out again. When the
 * locations name a policy helper, the work passes to through_helper; otherwise this process
 * rewrites the files itself, browser by browser. Chromium-style files keep the list under one JSON
 * key, while Firefox changes go through the shared Firefox code, which also keeps a record file.
 * write_browser_entries returns what it added in the form that remove_written_entries takes, and
 * sweeping works without that list. The files have to exist and be writable first: the set-up
 * command arranges this and probe_policy_keys checks it.
 */
#include "platform/site_blocking.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "blocker/firefox_policies.h"
#include "platform/linux/site_blocking_helper.h"
#include "common/log.h"
#include "platform/file_access.h"

namespace calmora::blocker {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* kBlocklistKey = "URLBlocklist";

std::filesystem::path browser_file(const BrowserPolicyFolder& browser) {
  return browser.folder / kBrowserPolicyFileName;
}

// The file's JSON object; an unreadable or malformed file reads as an empty one.
OrderedJson read_browser_document(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) return OrderedJson::object();
  std::ostringstream content;
  content << input.rdbuf();
  OrderedJson document = OrderedJson::parse(content.str(), nullptr, false);
  if (!document.is_object()) return OrderedJson::object();
  return document;
}

// Items that are not strings are skipped, so they are gone from the file once the list is written
// back.
std::vector<std::string> blocklist_of(const OrderedJson& document) {
  std::vector<std::string> domains;
  auto list = document.find(kBlocklistKey);
  if (list == document.end() || !list->is_array()) return domains;
  for (const auto& item : *list) {
    if (item.is_string()) domains.push_back(item.get<std::string>());
  }
  return domains;
}

// Rewrites the file with the block list replaced; other policies in it stay.
bool write_blocklist(const std::filesystem::path& file, OrderedJson document, const std::vector<std::string>& domains) {
  // An empty vector becomes [], so the key stays in the file with an empty list.
  document[kBlocklistKey] = domains;
  // The replace handler turns invalid UTF-8 into a replacement character; the default handler
  // would throw.
  return platform::rewrite_existing_file(file, document.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

bool is_firefox(const BrowserPolicyFolder& browser) { return browser.format == PolicyFormat::FirefoxPolicies; }

std::filesystem::path firefox_policies(const BrowserPolicyFolder& browser) {
  return browser.folder / kFirefoxPoliciesFileName;
}

// Changes Firefox's Block list through the files we may write ourselves; a
// damaged or foreign policies file is left alone and reported.
std::vector<std::string> change_firefox_block_list(const BrowserPolicyFolder& browser,
                                                   const std::vector<std::string>& remove,
                                                   const std::vector<std::string>& add) {
  // Both files are checked before either is changed, so a folder where only one can be written
  // stays as it is and reports nothing added.
  if (!platform::existing_file_is_writable(firefox_policies(browser)) ||
      !platform::existing_file_is_writable(browser_file(browser))) {
    return {};
  }
  auto change = blocker::change_firefox_block_list(browser.folder, remove, add, platform::rewrite_existing_file);
  if (!change.problem.empty()) log_warning(change.problem);
  return change.added;
}

}  // namespace

std::vector<WrittenEntry> write_browser_entries(const BlockerLocations& locations,
                                                const std::vector<std::string>& domains) {
  if (locations.policy_helper) return through_helper::write_entries(locations, domains);
  std::vector<WrittenEntry> written;
  if (domains.empty()) return written;
  for (const auto& browser : locations.browsers) {
    if (is_firefox(browser)) {
      // Only the patterns reported as added are recorded, so a later removal does not ask for
      // others.
      for (const auto& pattern : change_firefox_block_list(browser, {}, firefox_block_patterns(domains))) {
        written.push_back({firefox_policies(browser).string(), pattern});
      }
      continue;
    }
    auto file = browser_file(browser);
    if (!platform::existing_file_is_writable(file)) continue;
    OrderedJson document = read_browser_document(file);
    std::vector<std::string> blocklist = blocklist_of(document);
    // Domains are appended without looking for duplicates. One that was already listed then stands
    // twice, and removal takes out one copy per recorded entry.
    blocklist.insert(blocklist.end(), domains.begin(), domains.end());
    // Entries are recorded only after the file was written, so a failed write leaves nothing to
    // remove.
    if (!write_blocklist(file, std::move(document), blocklist)) continue;
    for (const auto& domain : domains) written.push_back({file.string(), domain});
  }
  return written;
}

// Takes out the entries whose location is the browser's own list file: the policies file for
// Firefox, the file of our own name for the others. Entries for files of browsers no longer in the
// locations are passed over.
void remove_written_entries(const BlockerLocations& locations, const std::vector<WrittenEntry>& written) {
  if (locations.policy_helper) return through_helper::remove_entries(locations, written);
  for (const auto& browser : locations.browsers) {
    auto file = is_firefox(browser) ? firefox_policies(browser) : browser_file(browser);
    std::vector<std::string> to_remove;
    for (const auto& entry : written) {
      if (entry.location == file.string()) to_remove.push_back(entry.name);
    }
    if (to_remove.empty()) continue;
    if (is_firefox(browser)) {
      change_firefox_block_list(browser, to_remove, {});
      continue;
    }
    if (!platform::existing_file_is_writable(file)) continue;
    OrderedJson document = read_browser_document(file);
    std::vector<std::string> blocklist = blocklist_of(document);
    bool changed = false;
    for (const auto& domain : to_remove) {
      // One entry removes one occurrence, the first. From a.com, b.com, a.com a single entry for
      // a.com leaves b.com, a.com, so a copy that was there before the write survives.
      auto found = std::find(blocklist.begin(), blocklist.end(), domain);
      if (found == blocklist.end()) continue;
      blocklist.erase(found);
      changed = true;
    }
    if (changed) write_blocklist(file, std::move(document), blocklist);
  }
}

// Clears the lists without knowing what was written. For Firefox the record file says which
// patterns to take out, so other entries in its Block list are not asked for; in the other files
// the whole list is emptied.
void sweep_browser_entries(const BlockerLocations& locations, const std::vector<std::string>&) {
  if (locations.policy_helper) return through_helper::empty_lists(locations);
  for (const auto& browser : locations.browsers) {
    if (is_firefox(browser)) {
      auto recorded = read_firefox_record(browser_file(browser));
      if (!recorded.empty()) change_firefox_block_list(browser, recorded, {});
      continue;
    }
    auto file = browser_file(browser);
    if (!platform::existing_file_is_writable(file)) continue;
    OrderedJson document = read_browser_document(file);
    auto list = document.find(kBlocklistKey);
    // A list that is already empty needs no write. A missing key or one that is not an array does
    // not count as empty and is replaced by [].
    if (list != document.end() && list->is_array() && list->empty()) continue;
    write_blocklist(file, std::move(document), {});
  }
}

// Tells whether every listed browser can be written to, which for Firefox takes both the record
// and the policies file. With no browsers listed the answer is yes.
bool probe_policy_keys(const BlockerLocations& locations) {
  if (locations.policy_helper) return through_helper::ready(locations);
  for (const auto& browser : locations.browsers) {
    if (!platform::existing_file_is_writable(browser_file(browser))) return false;
    if (is_firefox(browser) && !platform::existing_file_is_writable(firefox_policies(browser))) return false;
  }
  return true;
}

// Builds the shell script that creates the files and hands them to the user. Its first pass picks
// the first seed file that exists, its second handles each browser folder. Existing files keep
// their content, so it can run again. A link in place of calmora.json is removed before anything
// is written there, and a linked policies.json is neither replaced nor given away. The two JSON
// texts are pasted between single quotes, so neither may contain one.
std::string site_blocking_setup_script() {
  return "set -eu\n"
         "umask 022\n"
         "owner=\"$1:$2\"\n"
         "shift 2\n"
         "seed=\n"
         "for argument in \"$@\"; do\n"
         "  case \"$argument\" in\n"
         "    seed:*) if [ -z \"$seed\" ] && [ -f \"${argument#seed:}\" ]; then seed=\"${argument#seed:}\"; fi ;;\n"
         "  esac\n"
         "done\n"
         "for argument in \"$@\"; do\n"
         "  case \"$argument\" in\n"
         "    chromium:*|firefox:*) folder=\"${argument#*:}\" ;;\n"
         "    *) continue ;;\n"
         "  esac\n"
         "  mkdir -p -- \"$folder\"\n"
         "  file=\"$folder/calmora.json\"\n"
         "  if [ -L \"$file\" ]; then rm -f -- \"$file\"; fi\n"
         "  case \"$argument\" in\n"
         "    chromium:*) empty='{\"URLBlocklist\":[]}' ;;\n"
         "    firefox:*)\n"
         "      empty='" +
         firefox_record_document({}) +
         "'\n"
         "      policies=\"$folder/policies.json\"\n"
         "      if [ ! -e \"$policies\" ] && [ ! -L \"$policies\" ]; then\n"
         "        if [ -n \"$seed\" ]; then cp -- \"$seed\" \"$policies\"; else printf '%s' '" +
         firefox_policies_skeleton() +
         "' > \"$policies\"; fi\n"
         "      fi\n"
         "      if [ -f \"$policies\" ] && [ ! -L \"$policies\" ]; then chown -- \"$owner\" \"$policies\"; fi ;;\n"
         "  esac\n"
         "  if [ ! -e \"$file\" ]; then printf '%s' \"$empty\" > \"$file\"; fi\n"
         "  chown -h -- \"$owner\" \"$file\"\n"
         "  chmod 0644 -- \"$file\"\n"
         "done\n"
         "exit 0\n";
}

std::vector<std::string> site_blocking_setup_command(const BlockerLocations& locations) {
  if (locations.policy_helper) return through_helper::setup_command(locations);
  std::vector<std::string> command = locations.elevation_prefix;
  auto user = platform::current_user();
  // The word after the script becomes $0, which makes the user and group ids $1 and $2; the script
  // shifts these off before it loops over the rest.
  command.insert(command.end(), {"/bin/sh", "-c", site_blocking_setup_script(), "calmora-site-blocking-setup",
                                 std::to_string(user.user_id), std::to_string(user.group_id)});
  // The first seed found on disk wins, so the order of the browsers and of their superseded files
  // decides which one is copied.
  for (const auto& browser : locations.browsers) {
    for (const auto& seed : browser.superseded_files) command.push_back("seed:" + seed.string());
  }
  for (const auto& browser : locations.browsers) {
    command.push_back((is_firefox(browser) ? "firefox:" : "chromium:") + browser.folder.string());
  }
  return command;
}

const char* site_blocking_mode(const BlockerLocations& locations) {
  return locations.policy_helper ? "helper" : "ownedFiles";
}

// Turns the result of the set-up command into an outcome. 126 and 127 are what pkexec returns when
// authorization was dismissed or not obtained, so both read as declined; another code is put into
// the text, so 1 gives "setup_failed (1)".
SetupOutcome interpret_setup_result(const platform::ProgramResult& result) {
  if (!result.started) return result.start_error;
  if (result.exit_code == 0) return SetupSucceeded{};
  if (result.exit_code == 126 || result.exit_code == 127) return std::string("declined");
  return "setup_failed (" + std::to_string(result.exit_code) + ")";
}

}  // namespace calmora::blocker
