/*
 * Converts a policy to and from JSON text and keeps that text in one file in the data folder.
 * Reading checks the shape of every known field before it hands out a policy, and a failure at any
 * step gives nullopt rather than a partly filled one. Without a data folder the file functions do
 * nothing, and reading finds no policy.
 */
#include "blocker/policy_file.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "blocker/state_file.h"
#include "platform/data_folder.h"

namespace calmora::blocker {

namespace {

using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

// Thrown inside the parser callback to abandon the parse; policy_from_text catches it along with
// the parser's own errors.
class DuplicateKey : public std::exception {};

// Parses JSON text, refusing any object that names a key twice.
Json parse_refusing_duplicates(std::string_view text) {
  // One set of keys for each object still open, innermost last. So {"a":{"a":1}} passes, as the
  // two keys are in different objects, while {"a":1,"a":2} is refused. The library by itself would
  // accept the second without complaint.
  std::vector<std::set<std::string>> open_objects;
  Json::parser_callback_t refuse_duplicates = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open_objects.back().insert(parsed.get<std::string>()).second) throw DuplicateKey();
        break;
      default:
        break;
    }
    // True keeps the parsed value; false would drop it from the result.
    return true;
  };
  return Json::parse(text.begin(), text.end(), refuse_duplicates);
}

std::optional<std::vector<std::string>> read_text_list(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const Json& item : value) {
    // One item that is not a string refuses the whole list, so no entry is lost unnoticed.
    if (!item.is_string()) return std::nullopt;
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

}  // namespace

std::string policy_to_text(const Policy& policy) {
  OrderedJson written = OrderedJson::array();
  for (const auto& entry : policy.written) written.push_back(OrderedJson::array({entry.location, entry.name}));
  // This JSON type keeps the order of insertion, so the order of these lines is the order in the
  // file.
  OrderedJson document = OrderedJson::object();
  document["apps"] = policy.apps;
  document["domains"] = policy.domains;
  document["endsAt"] = policy.ends_at;
  document["strict"] = policy.strict;
  document["written"] = std::move(written);
  // An indent of -1 gives compact text. Bytes that are not valid UTF-8 become the replacement
  // character, where the default handler would throw.
  return document.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<Policy> policy_from_text(std::string_view text) {
  Json document;
  try {
    document = parse_refusing_duplicates(text);
  } catch (...) {
    return std::nullopt;
  }
  if (!document.is_object()) return std::nullopt;
  Policy policy;
  auto apps = document.find("apps");
  auto domains = document.find("domains");
  auto ends_at = document.find("endsAt");
  auto strict = document.find("strict");
  if (apps == document.end() || domains == document.end() || ends_at == document.end() || strict == document.end()) {
    return std::nullopt;
  }
  auto app_list = read_text_list(*apps);
  auto domain_list = read_text_list(*domains);
  // Only a plain whole number from 0 up passes as the end time: -1, 1.5 and "5" in quotes are
  // refused, and so is a number too large for 64 bits, which the parser stores as floating point.
  if (!app_list || !domain_list || !ends_at->is_number_unsigned() || !strict->is_boolean()) return std::nullopt;
  policy.apps = std::move(*app_list);
  policy.domains = std::move(*domain_list);
  policy.ends_at = ends_at->get<std::uint64_t>();
  policy.strict = strict->get<bool>();
  // The one optional key: when it is missing the policy has no written entries, but when present
  // it must be a list of two-string lists.
  if (auto written = document.find("written"); written != document.end()) {
    if (!written->is_array()) return std::nullopt;
    for (const Json& pair : *written) {
      auto texts = read_text_list(pair);
      if (!texts || texts->size() != 2) return std::nullopt;
      policy.written.push_back({(*texts)[0], (*texts)[1]});
    }
  }
  return policy;
}

std::optional<Policy> read_policy_file(const BlockerLocations& locations) {
  auto path = policy_file_path(locations);
  if (!path) return std::nullopt;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return std::nullopt;
  // An empty file arrives here as empty text, which is not valid JSON and so gives no policy.
  return policy_from_text(content.str());
}

void write_policy_file(const BlockerLocations& locations, const Policy& policy) {
  auto path = policy_file_path(locations);
  if (!path) return;
  make_private_folder(path->parent_path());
  write_state_file(*path, policy_to_text(policy), "the block policy");
}

void delete_policy_file(const BlockerLocations& locations) {
  auto path = policy_file_path(locations);
  if (!path) return;
  // With an error code the removal does not throw, and a file that is already gone is no error.
  std::error_code ignored;
  std::filesystem::remove(*path, ignored);
}

}  // namespace calmora::blocker
