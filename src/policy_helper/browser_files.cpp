#include "policy_helper/browser_files.h"

#include <filesystem>

#include "blocker/browser_block_list.h"
#include "platform/root_owned_file.h"

namespace calmora::policy_helper {

namespace fs = std::filesystem;

namespace {

// Creates each missing folder of the path, mode 0755 whatever the umask.
bool create_folders(const fs::path& folder) {
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    std::error_code error;
    if (fs::is_directory(partial, error)) continue;
    if (!fs::create_directory(partial, error) && !fs::is_directory(partial, error)) return false;
    fs::permissions(partial, fs::perms(0755), error);
    if (error) return false;
  }
  return true;
}

enum class Found { Missing, RegularFile, Other };

Found look_at(const fs::path& file) {
  std::error_code error;
  auto type = fs::symlink_status(file, error).type();
  if (type == fs::file_type::not_found) return Found::Missing;
  return type == fs::file_type::regular ? Found::RegularFile : Found::Other;
}

bool handle(const HelperRequest& request, const blocker::BrowserPolicyFolder& browser, std::ostream& problems) {
  const fs::path file = browser.folder / blocker::kBrowserPolicyFileName;
  auto problem = [&](const std::string& what) {
    problems << "calmora-policy-helper: " << file.string() << ": " << what << '\n';
    return false;
  };
  if (request.action == HelperAction::SetUp && !create_folders(browser.folder)) {
    return problem("cannot create its folder");
  }
  Found found = look_at(file);
  if (found == Found::Other) return problem("not a regular file (a symbolic link?); left alone");
  switch (request.action) {
    case HelperAction::SetUp:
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
    if (!handle(request, browser, problems)) all_done = false;
  }
  return all_done;
}

}  // namespace calmora::policy_helper
