#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace calmora::blocker {

// One browser that reads a managed URL block list from a policy folder.
struct BrowserPolicyFolder {
  std::string short_name;
  std::filesystem::path folder;
};

// Our own file in each browser's policy folder.
inline constexpr const char* kBrowserPolicyFileName = "calmora.json";

// Chrome reads no more entries of a URL block list than this.
inline constexpr std::size_t kMaxBlockListDomains = 1000;

// The managed-policy folders of Chrome, Chromium, Edge and Brave, in that order.
std::vector<BrowserPolicyFolder> production_browser_folders();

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
