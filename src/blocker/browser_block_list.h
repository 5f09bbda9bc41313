#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace calmora::blocker {

// How a browser takes our block list from its policy folder.
enum class PolicyFormat {
  // Chromium and its kin read every file of a managed folder; ours is
  // calmora.json, holding the URL block list and nothing else.
  ChromiumManaged,
  // Firefox reads one shared policies.json there (firefox_policies.h); our
  // calmora.json records which of its Block patterns are ours.
  FirefoxPolicies,
};

// One browser that reads its policies from a folder.
struct BrowserPolicyFolder {
  std::string short_name;
  std::filesystem::path folder;
  PolicyFormat format = PolicyFormat::ChromiumManaged;
  // Policy files that the browser ignores once a file of this folder exists
  // (Firefox's own distribution folders): a policies file that a set-up
  // creates starts as a copy of the first one there, so that none of its
  // policies is lost.
  std::vector<std::filesystem::path> superseded_files;
  // Where the browser's own program may lie, in order of preference; the
  // first that exists can be started headless to see what it blocks.
  std::vector<std::filesystem::path> executables;
};

// Our own file in each browser's policy folder.
inline constexpr const char* kBrowserPolicyFileName = "calmora.json";

// Chrome reads no more entries of a URL block list than this.
inline constexpr std::size_t kMaxBlockListDomains = 1000;

// Whether the text is a domain exactly as the block list holds it: already in
// the form that normalising a site gives, so that it can carry no wildcard,
// scheme, path or other list syntax.
bool is_block_list_domain(std::string_view text);

// A policy file that holds the block list and nothing else.
std::string block_list_document(const std::vector<std::string>& domains);

// The block list of a browser file; a missing, unreadable or malformed file
// reads as an empty list, and entries that are not texts are left out.
std::vector<std::string> read_block_list(const std::filesystem::path& file);

}  // namespace calmora::blocker
