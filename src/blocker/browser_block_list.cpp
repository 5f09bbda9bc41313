/*
 * Writes and reads the JSON form of the block list, such as {"URLBlocklist":["example.com"]}, and
 * tells whether a text may stand in it. Reading never distinguishes a damaged file from an empty
 * list, so callers that care must look at the document themselves.
 */
#include "blocker/browser_block_list.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "blocker/normalise.h"

namespace calmora::blocker {

// Text that normalising rejects or changes in any way is refused.
bool is_block_list_domain(std::string_view text) {
  auto normalised = normalise_domain(text);
  return normalised && *normalised == text;
}

std::string block_list_document(const std::vector<std::string>& domains) {
  nlohmann::ordered_json document;
  document["URLBlocklist"] = domains;
  return document.dump();
}

std::vector<std::string> read_block_list(const std::filesystem::path& file) {
  std::vector<std::string> domains;
  std::ifstream input(file, std::ios::binary);
  if (!input) return domains;
  std::ostringstream content;
  content << input.rdbuf();
  auto document = nlohmann::json::parse(content.str(), nullptr, false);
  if (!document.is_object()) return domains;
  auto list = document.find("URLBlocklist");
  if (list == document.end() || !list->is_array()) return domains;
  for (const auto& item : *list) {
    if (item.is_string()) domains.push_back(item.get<std::string>());
  }
  return domains;
}

}  // namespace calmora::blocker
