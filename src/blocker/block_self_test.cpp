/*
 * Judges each installed browser in two stages. The first reads its policy files and stops at the
 * first problem, so the detail names one cause. Only if the files look right and a domain name is
 * at hand does the second stage start the browser and ask for that domain. One BrowserCheck passes
 * through both stages, and the second can confirm or replace the verdict of the first.
 */
#include "blocker/block_self_test.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "blocker/browser_probe.h"
#include "blocker/firefox_policies.h"
#include "blocker/local_page_server.h"
#include "blocker/policy.h"
#include "common/log.h"
#include "platform/file_access.h"

namespace calmora::blocker {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kBlocklistKey = "URLBlocklist";

// An empty file gives an empty text, while a file that cannot be opened gives nothing, so callers
// can tell the two apart.
std::optional<std::string> read_text(const fs::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) return std::nullopt;
  std::ostringstream content;
  content << input.rdbuf();
  return content.str();
}

// Whether the user running Calmora, and so the browsers they start, may read
// the file: the mode bits that apply to that user, whoever this process is.
bool readable_by_user(const fs::path& file) {
  std::error_code error;
  auto perms = fs::status(file, error).permissions();
  auto owner = platform::file_owner(file);
  // The permissions mean nothing if the status call failed, so this comes before any bit is
  // tested.
  if (error || !owner) return false;
  auto user = platform::current_user();
  auto has = [perms](fs::perms bit) { return (perms & bit) != fs::perms::none; };
  // Only one class of bits counts, the first that matches: a file of mode 0044 owned by the user
  // is unreadable to them, although group and others may read it.
  if (owner->user_id == user.user_id) return has(fs::perms::owner_read);
  if (owner->group_id == user.group_id) return has(fs::perms::group_read);
  return has(fs::perms::others_read);
}

// Leaves `overriding_files` empty and `probed` false; the steps that know better fill them in
// afterwards.
BrowserCheck verdict(const BrowserPolicyFolder& browser, BrowserVerdict verdict, std::string detail) {
  BrowserCheck check;
  check.browser = browser.short_name;
  check.verdict = verdict;
  check.detail = std::move(detail);
  return check;
}

BrowserCheck not_set_up(const BrowserPolicyFolder& browser, std::string detail) {
  return verdict(browser, BrowserVerdict::NotSetUp, std::move(detail));
}

// The text of a file the browser must read, or why it cannot.
std::variant<std::string, BrowserCheck> policy_text(const BrowserPolicyFolder& browser, const fs::path& file) {
  // The mode bits are tested apart from the read itself because this process may have more rights
  // than the user: its own read could succeed where the browser's would fail.
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return not_set_up(browser, file.string() + " is missing");
  if (!readable_by_user(file)) return not_set_up(browser, file.string() + " cannot be read by the browser");
  auto text = read_text(file);
  if (!text) return not_set_up(browser, file.string() + " cannot be read");
  return *text;
}

// An empty result means that nothing is missing, so an empty `wanted` passes. The comparison is
// exact and stops at the first gap: with a.com and b.com wanted and only a.com listed, the text
// names b.com. Extra listed entries do not matter.
std::string missing_entries_detail(const fs::path& file, const std::vector<std::string>& wanted,
                                   const std::vector<std::string>& listed) {
  for (const auto& entry : wanted) {
    if (std::find(listed.begin(), listed.end(), entry) == listed.end()) {
      return file.string() + " does not list " + entry;
    }
  }
  return {};
}

// Chromium reads every file of its folder and keeps a list policy from the
// last file by name that sets it: a later file with a block list of its own
// replaces ours.
std::vector<fs::path> later_block_lists(const fs::path& folder, const fs::path& ours) {
  std::vector<fs::path> later;
  std::error_code error;
  // The error-code forms keep a missing or unreadable folder from throwing; the loop then ends
  // with whatever was found so far.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code type_error;
    // `<=` leaves out our own file as well as those before it: next to calmora.json, policy.json
    // is examined and browser.json is not.
    if (!entry->is_regular_file(type_error) || entry->path().filename() <= ours.filename()) continue;
    auto text = read_text(entry->path());
    if (!text) continue;
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object,
    // so such a file is passed over.
    auto document = Json::parse(*text, nullptr, false);
    if (document.is_object() && document.contains(kBlocklistKey)) later.push_back(entry->path());
  }
  // Directory order is unspecified. Sorting puts the file that wins last, where
  // check_chromium_files takes it with back() for its detail.
  std::sort(later.begin(), later.end());
  return later;
}

BrowserCheck check_chromium_files(const BrowserPolicyFolder& browser, const std::vector<std::string>& domains) {
  auto ours = browser.folder / kBrowserPolicyFileName;
  auto text = policy_text(browser, ours);
  if (auto* problem = std::get_if<BrowserCheck>(&text)) return *problem;
  auto document = Json::parse(std::get<std::string>(text), nullptr, false);
  // read_block_list gives an empty list for a malformed file, so without this test damage would be
  // reported as a missing domain, or not noticed at all when `domains` is empty.
  if (!document.is_object() || !document.contains(kBlocklistKey) || !document[kBlocklistKey].is_array()) {
    return not_set_up(browser, ours.string() + " is damaged");
  }
  auto missing = missing_entries_detail(ours, domains, read_block_list(ours));
  if (!missing.empty()) return not_set_up(browser, missing);
  auto later = later_block_lists(browser.folder, ours);
  if (!later.empty()) {
    auto check = verdict(browser, BrowserVerdict::Overridden, later.back().string() + " sets its own block list");
    check.overriding_files = std::move(later);
    return check;
  }
  return verdict(browser, BrowserVerdict::BlocksSites, ours.string() + " is in place");
}

// Both files must exist, but only the shared policies file is read here; our record is tested for
// presence alone.
BrowserCheck check_firefox_files(const BrowserPolicyFolder& browser, const std::vector<std::string>& domains) {
  auto record = browser.folder / kBrowserPolicyFileName;
  std::error_code error;
  if (!fs::is_regular_file(record, error)) return not_set_up(browser, record.string() + " is missing");
  auto policies = browser.folder / kFirefoxPoliciesFileName;
  auto text = policy_text(browser, policies);
  if (auto* problem = std::get_if<BrowserCheck>(&text)) return *problem;
  auto patterns = read_firefox_block_patterns(std::get<std::string>(text));
  if (auto* problem = std::get_if<FirefoxFileProblem>(&patterns)) {
    return not_set_up(browser, policies.string() + " " + describe(*problem));
  }
  // The policies file holds patterns rather than plain domains, so the domains are converted the
  // same way before they are compared.
  auto missing =
      missing_entries_detail(policies, firefox_block_patterns(domains), std::get<std::vector<std::string>>(patterns));
  if (!missing.empty()) return not_set_up(browser, missing);
  return verdict(browser, BrowserVerdict::BlocksSites, policies.string() + " is in place");
}

// The browser itself, asked for a blocked domain with the site answered by a
// page of this computer: refusing it is the browser's policy at work.
BrowserCheck ask_the_browser(BrowserCheck check, const BrowserPolicyFolder& browser, const fs::path& executable,
                             const std::string& domain, const SelfTestSettings& settings) {
  PageRequest request;
  request.executable = executable;
  request.family = browser.format;
  request.host = domain;
  LocalPageServer local_answer("<html><body>Not blocked</body></html>");
  // The request carries the local server's port, so the browser asks for the domain on that port.
  // The server is a local of this function and therefore outlives the visit.
  request.port = local_answer.port();
  request.limit = settings.probe_limit;
  request.scratch = settings.scratch / browser.short_name;
  std::error_code error;
  // Removes leftovers of an earlier probe. A failure here is not fatal by itself, since
  // create_directories overwrites `error` and only its result is tested.
  fs::remove_all(request.scratch, error);
  fs::create_directories(request.scratch, error);
  if (error) {
    check.verdict = BrowserVerdict::CouldNotCheck;
    check.detail = "no throwaway profile could be made in " + request.scratch.string() + ": " + error.message();
    return check;
  }
  auto visit = visit_page(request);
  fs::remove_all(request.scratch, error);
  // Set whatever the outcome, so a visit that failed also counts as probed.
  check.probed = true;
  // The caller passes in a check that already says BlocksSites. A refusal therefore changes only
  // the detail, while the other two outcomes replace the verdict.
  switch (visit.outcome) {
    case PageOutcome::RefusedByPolicy:
      check.detail = executable.filename().string() + " refused " + domain;
      break;
    case PageOutcome::NotRefused:
      check.verdict = BrowserVerdict::Overridden;
      check.detail = executable.filename().string() + " did not refuse " + domain;
      break;
    case PageOutcome::Failed:
      check.verdict = BrowserVerdict::CouldNotCheck;
      check.detail = visit.detail;
      break;
  }
  return check;
}

}  // namespace

std::optional<fs::path> installed_executable(const BrowserPolicyFolder& browser) {
  for (const auto& executable : browser.executables) {
    // A path that cannot be examined counts as absent, and the search moves on to the next place.
    std::error_code error;
    if (fs::is_regular_file(executable, error)) return executable;
  }
  return std::nullopt;
}

BrowserCheck check_policy_files(const BrowserPolicyFolder& browser, const std::vector<std::string>& domains) {
  return browser.format == PolicyFormat::FirefoxPolicies ? check_firefox_files(browser, domains)
                                                         : check_chromium_files(browser, domains);
}

SelfTestReport run_block_self_test(const BlockerLocations& locations, const std::vector<std::string>& domains,
                                   const SelfTestSettings& settings) {
  SelfTestReport report;
  // An address is never asked for: the browser would go to it rather than to our local answer.
  auto named = std::find_if(domains.begin(), domains.end(), [](const std::string& domain) {
    return std::any_of(domain.begin(), domain.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
  });
  std::optional<std::string> asked;
  if (named != domains.end()) asked = *named;
  for (const auto& browser : locations.browsers) {
    auto executable = installed_executable(browser);
    if (!executable) continue;
    auto check = check_policy_files(browser, domains);
    // Without a name to ask for, or with a problem already found in the files, the verdict of the
    // file stage stands and no browser is started.
    if (check.verdict == BrowserVerdict::BlocksSites && asked) {
      check = ask_the_browser(std::move(check), browser, *executable, *asked, settings);
    }
    if (check.verdict != BrowserVerdict::BlocksSites) {
      log_warning("block self-test: " + browser.short_name + ": " + check.detail);
    }
    report.browsers.push_back(std::move(check));
  }
  report.checked_at = now_ms();
  return report;
}

}  // namespace calmora::blocker
