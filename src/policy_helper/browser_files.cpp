/*
 * Carries out a set-up, write or remove request in every browser's policy folder. carry_out hands
 * each browser to handle, which manages a file wholly ours and passes Firefox, whose policies file
 * is shared, to handle_firefox. Both look at what is on disk before touching it. Set-up creates
 * the files, and their presence is what later tells a write that the browser was set up; a write
 * never creates them.
 */
#include "policy_helper/browser_files.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "blocker/browser_block_list.h"
#include "blocker/firefox_policies.h"
#include "platform/browser_folders.h"
#include "platform/root_owned_file.h"

namespace calmora::policy_helper {

namespace fs = std::filesystem;

namespace {

// Creates each missing folder of the path, mode 0755 whatever the umask.
bool create_folders(const fs::path& folder) {
  fs::path partial;
  // Walks down from the root: /etc/a/b is checked as /, /etc, /etc/a and /etc/a/b.
  for (const auto& part : folder) {
    partial /= part;
    std::error_code error;
    // A folder that already exists keeps its permissions.
    if (fs::is_directory(partial, error)) continue;
    // The second check accepts a folder that someone else created in the meantime.
    if (!fs::create_directory(partial, error) && !fs::is_directory(partial, error)) return false;
    fs::permissions(partial, fs::perms(0755), error);
    if (error) return false;
  }
  return true;
}

// What stands at a path; Other covers links, folders, devices and whatever could not be examined.
enum class Found { Missing, RegularFile, Other };

Found look_at(const fs::path& file) {
  std::error_code error;
  // symlink_status does not follow links, so a link to a regular file is Other. A failed lookup
  // has a type that is neither not_found nor regular, so it is Other too and the file is left
  // alone.
  auto type = fs::symlink_status(file, error).type();
  if (type == fs::file_type::not_found) return Found::Missing;
  return type == fs::file_type::regular ? Found::RegularFile : Found::Other;
}

// A copy of the first superseded policies file there is, so that creating
// ours loses none of its policies; read only when small, as policies are.
std::optional<std::string> superseded_text(const blocker::BrowserPolicyFolder& browser) {
  constexpr std::uintmax_t kMaxSize = 1 << 20;
  for (const auto& file : browser.superseded_files) {
    std::error_code error;
    // Larger than 1,048,576 bytes, unreadable or not regular: on to the next candidate. A failed
    // file_size returns the largest possible number, so it is skipped as well.
    if (look_at(file) != Found::RegularFile || fs::file_size(file, error) > kMaxSize || error) continue;
    std::ifstream input(file, std::ios::binary);
    std::ostringstream content;
    content << input.rdbuf();
    if (input) return content.str();
  }
  return std::nullopt;
}

// Null when the file cannot be opened, which then equals no text in the comparison made on
// removal.
std::optional<std::string> text_of(const fs::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) return std::nullopt;
  std::ostringstream content;
  content << input.rdbuf();
  return content.str();
}

// Firefox's shared policies.json: our patterns go into its Block list, and
// our calmora.json beside it records which they are. A policies file that is
// a link, damaged or foreign is the administrator's: it is left alone and
// reported, which fails nothing.
bool handle_firefox(const HelperRequest& request, const blocker::BrowserPolicyFolder& browser, std::ostream& problems) {
  const fs::path policies = browser.folder / blocker::kFirefoxPoliciesFileName;
  const fs::path record = browser.folder / blocker::kBrowserPolicyFileName;
  auto report = [&](const fs::path& file, const std::string& what) {
    problems << "calmora-policy-helper: " << file.string() << ": " << what << '\n';
  };
  // Only set-up makes folders; the other actions find the files missing and have nothing to do.
  if (request.action == HelperAction::SetUp && !create_folders(browser.folder)) {
    report(browser.folder, "cannot create this folder");
    return false;
  }
  Found found_record = look_at(record);
  Found found_policies = look_at(policies);
  // Unlike an odd policies file below, an odd record counts as failure: without it there is no
  // telling which patterns are ours.
  if (found_record == Found::Other) {
    report(record, "not a regular file (a symbolic link?); left alone");
    return false;
  }
  if (found_policies == Found::Other) {
    report(policies, "not a regular file (a symbolic link?); left alone");
    return true;
  }
  auto write = [](const fs::path& file, std::string_view text) {
    return platform::replace_with_root_owned_file(file, text);
  };
  switch (request.action) {
    case HelperAction::SetUp:
      // An existing policies file stays untouched. A missing one starts as a copy of a superseded
      // file, or as the skeleton when there is none.
      if (found_policies == Found::Missing &&
          !write(policies, superseded_text(browser).value_or(blocker::firefox_policies_skeleton()))) {
        report(policies, "cannot write it");
        return false;
      }
      // Written after the policies file, so a failure there leaves no record behind. An existing
      // record is kept, since it names the patterns already in the list.
      if (found_record == Found::Missing && !write(record, blocker::firefox_record_document({}))) {
        report(record, "cannot write it");
        return false;
      }
      return true;
    case HelperAction::Write: {
      if (found_record == Found::Missing || found_policies == Found::Missing) return true;  // not set up
      auto change = blocker::change_firefox_block_list(browser.folder, blocker::read_firefox_record(record),
                                                       blocker::firefox_block_patterns(request.domains), write);
      if (!change.problem.empty()) problems << "calmora-policy-helper: " << change.problem << '\n';
      // A policies file deliberately left alone is reported but still counts as success.
      return change.problem.empty() || change.left_alone;
    }
    case HelperAction::Remove: {
      // Without a record nothing in the policies file is known to be ours.
      if (found_record == Found::Missing) return true;
      if (found_policies == Found::RegularFile) {
        auto change =
            blocker::change_firefox_block_list(browser.folder, blocker::read_firefox_record(record), {}, write);
        if (!change.problem.empty()) problems << "calmora-policy-helper: " << change.problem << '\n';
        // Returning here keeps the record, so a later removal still knows which patterns to take
        // out.
        if (!change.problem.empty() && !change.left_alone) return false;
        // A file the set-up created and nobody else changed goes with us.
        std::error_code error;
        // Compared after our patterns are out, and byte for byte; a file holding any other policy
        // differs from the skeleton and stays.
        if (text_of(policies) == blocker::firefox_policies_skeleton() && !fs::remove(policies, error)) {
          report(policies, "cannot remove it");
          return false;
        }
      }
      std::error_code error;
      // The record goes last, once the policies file no longer needs it.
      if (!fs::remove(record, error)) {
        report(record, "cannot remove it");
        return false;
      }
      return true;
    }
  }
  return true;
}

bool handle(const HelperRequest& request, const blocker::BrowserPolicyFolder& browser, std::ostream& problems) {
  if (browser.format == blocker::PolicyFormat::FirefoxPolicies) return handle_firefox(request, browser, problems);
  const fs::path file = browser.folder / blocker::kBrowserPolicyFileName;
  auto problem = [&](const std::string& what) {
    problems << "calmora-policy-helper: " << file.string() << ": " << what << '\n';
    return false;
  };
  if (request.action == HelperAction::SetUp && !create_folders(browser.folder)) {
    return problem("cannot create its folder");
  }
  Found found = look_at(file);
  // Here the file is ours alone, so finding something else in its place is a failure for each
  // action.
  if (found == Found::Other) return problem("not a regular file (a symbolic link?); left alone");
  switch (request.action) {
    case HelperAction::SetUp:
      // Set-up writes an empty block list even over an existing file, so running it again clears
      // the listed domains.
      if (!platform::replace_with_root_owned_file(file, blocker::block_list_document({}))) {
        return problem("cannot write it");
      }
      return true;
    case HelperAction::Write:
      if (found == Found::Missing) return true;  // site blocking was not set up for this browser
      if (!platform::replace_with_root_owned_file(file, blocker::block_list_document(request.domains))) {
        return problem("cannot write it");
      }
      return true;
    case HelperAction::Remove: {
      std::error_code error;
      // A file already missing counts as removed.
      if (found == Found::RegularFile && !fs::remove(file, error)) return problem("cannot remove it");
      return true;
    }
  }
  return true;
}

}  // namespace

bool carry_out(const HelperRequest& request, std::ostream& problems) {
  bool all_done = true;
  for (const auto& browser : blocker::production_browser_folders()) {
    // handle runs before the flag is touched, so one browser's failure does not keep the rest from
    // being tried.
    if (!handle(request, browser, problems)) all_done = false;
  }
  return all_done;
}

}  // namespace calmora::policy_helper
