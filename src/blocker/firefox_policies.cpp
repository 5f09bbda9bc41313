/*
 * Edits the Block list inside a Firefox policies file as text, so that the bytes around it
 * survive. The JSON library first proves the text valid, then small scanners find byte offsets in
 * it; they rely on that check and must not run before it. find_block_list joins both steps into a
 * BlockPlace, which reading and editing share and whose offsets fit only the text it was made
 * from. change_firefox_block_list adds the disk side: it reads the policies and the record, edits
 * in memory, then writes in a fixed order.
 */
#include "blocker/firefox_policies.h"

#include "blocker/browser_block_list.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

namespace calmora::blocker {

namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 64;
constexpr const char* kRecordKey = "addedBlockPatterns";
constexpr std::size_t kNotFound = std::string_view::npos;

// Thrown from the parser callback to stop at once; returning false there would only discard a
// value and parse on. The catch in parse turns it into an empty result, like a syntax error.
class TooDeep : public std::exception {};

// The whole document, or nothing when it is not JSON or nested too deeply to
// be a policies file.
std::optional<Json> parse(std::string_view text) {
  try {
    Json document = Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth) throw TooDeep();
      return true;
    });
    return document;
  } catch (...) {
    return std::nullopt;
  }
}

// The four blanks JSON allows between tokens, and no others.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text is valid JSON from here on, so these only find where things are.
std::size_t skip_space(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

// Takes the index of the opening quote and returns the one just past the closing quote. A
// backslash skips the character after it, so an escaped quote does not end the string: "a\"b"
// starting at 0 gives 6.
std::size_t end_of_string(std::string_view text, std::size_t at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return kNotFound;
}

// Returns the index just past the value that starts at `at`. Braces and brackets share one depth
// count, which is enough because valid JSON pairs them correctly. Strings are jumped over whole so
// that brackets in them do not count: {"a":"}"} gives 9, not 7.
std::size_t end_of_value(std::string_view text, std::size_t at) {
  if (text[at] == '"') return end_of_string(text, at);
  if (text[at] == '{' || text[at] == '[') {
    int depth = 0;
    while (at < text.size()) {
      char c = text[at];
      if (c == '"') {
        at = end_of_string(text, at);
        if (at == kNotFound) return kNotFound;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return at + 1;
      ++at;
    }
    return kNotFound;
  }
  // A number, true, false or null.
  while (at < text.size() && !is_blank(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
  return at;
}

// A decoded key and the half-open byte range of its value in the scanned text.
struct Member {
  std::string key;
  std::size_t value_begin;
  std::size_t value_end;
};

// The members of the object whose opening brace is at `open`.
std::vector<Member> members_of(std::string_view text, std::size_t open) {
  std::vector<Member> members;
  std::size_t at = skip_space(text, open + 1);
  while (at < text.size() && text[at] == '"') {
    std::size_t key_end = end_of_string(text, at);
    std::string key = Json::parse(text.substr(at, key_end - at)).get<std::string>();
    // The inner call finds the colon and the outer one the value after it: in {"a" : 1} the key
    // ends at 4, the colon is at 5 and the value begins at 7.
    std::size_t value_begin = skip_space(text, skip_space(text, key_end) + 1);
    std::size_t value_end = end_of_value(text, value_begin);
    members.push_back({std::move(key), value_begin, value_end});
    at = skip_space(text, value_end);
    if (at < text.size() && text[at] == ',') at = skip_space(text, at + 1);
  }
  return members;
}

// The one member named `key`; nothing when absent; Foreign when named twice
// (readers disagree about which one counts).
std::variant<std::optional<Member>, FirefoxFileProblem> member_named(std::string_view text, std::size_t open,
                                                                     std::string_view key) {
  std::optional<Member> found;
  for (auto& member : members_of(text, open)) {
    if (member.key != key) continue;
    // The search goes on after a match to notice a second one. This has to be done on the text,
    // since the parsed document keeps one value per key.
    if (found) return FirefoxFileProblem::Foreign;
    found = std::move(member);
  }
  return found;
}

// Where the document's own object begins, after a byte order mark and blanks.
std::size_t document_start(std::string_view text) {
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  return skip_space(text, at);
}

// The list is written compactly, so its former spacing is lost. Invalid UTF-8 becomes the
// replacement character instead of making dump throw.
std::string array_text(const std::vector<std::string>& patterns) {
  return Json(patterns).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Text inserted as the first member of the object opening at `open`.
std::string with_first_member(std::string_view text, std::size_t open, const std::string& member) {
  // JSON allows no trailing comma, so one is added only when other members follow: {} becomes {m},
  // while {"x":1} becomes {m,"x":1}.
  bool empty = text[skip_space(text, open + 1)] == '}';
  std::string result(text.substr(0, open + 1));
  result += member;
  if (!empty) result += ',';
  result += text.substr(open + 1);
  return result;
}

// Checks the characters only, not the number or range of the parts. The empty test is needed
// because all_of is true for an empty range.
bool is_ipv4_literal(std::string_view domain) {
  return !domain.empty() &&
         std::all_of(domain.begin(), domain.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Where the Block list is, or where it must go.
struct BlockPlace {
  std::size_t object_open = 0;  // the object that lacks the next member
  std::string missing;          // "policies", "WebsiteFilter" or "Block"; empty when the list is there
  // Half-open range of the list with its brackets, set only when `missing` is empty.
  std::size_t list_begin = 0;
  std::size_t list_end = 0;
  std::vector<std::string> patterns;
};

std::variant<BlockPlace, FirefoxFileProblem> find_block_list(std::string_view text) {
  auto document = parse(text);
  if (!document) return FirefoxFileProblem::Damaged;
  if (!document->is_object()) return FirefoxFileProblem::Foreign;
  BlockPlace place;
  std::size_t open = document_start(text);
  for (const char* key : {"policies", "WebsiteFilter"}) {
    auto found = member_named(text, open, key);
    if (auto* problem = std::get_if<FirefoxFileProblem>(&found)) return *problem;
    auto& member = std::get<std::optional<Member>>(found);
    // The walk stops at the first absent level: {"policies":{}} gives missing "WebsiteFilter" and
    // object_open 12, the inner brace.
    if (!member) {
      place.object_open = open;
      place.missing = key;
      return place;
    }
    if (text[member->value_begin] != '{') return FirefoxFileProblem::Foreign;
    open = member->value_begin;
  }
  auto found = member_named(text, open, "Block");
  if (auto* problem = std::get_if<FirefoxFileProblem>(&found)) return *problem;
  auto& block = std::get<std::optional<Member>>(found);
  if (!block) {
    place.object_open = open;
    place.missing = "Block";
    return place;
  }
  auto list = Json::parse(text.substr(block->value_begin, block->value_end - block->value_begin));
  if (!list.is_array()) return FirefoxFileProblem::Foreign;
  for (const auto& item : list) {
    // An item that is not a string could not be kept in `patterns` and would be lost when the list
    // is rewritten, so the file is refused.
    if (!item.is_string()) return FirefoxFileProblem::Foreign;
    place.patterns.push_back(item.get<std::string>());
  }
  place.list_begin = block->value_begin;
  place.list_end = block->value_end;
  return place;
}

}  // namespace

std::string firefox_block_pattern(std::string_view domain) {
  if (is_ipv4_literal(domain)) return "*://" + std::string(domain) + "/*";
  return "*://*." + std::string(domain) + "/*";
}

std::vector<std::string> firefox_block_patterns(const std::vector<std::string>& domains) {
  std::vector<std::string> patterns;
  for (const auto& domain : domains) patterns.push_back(firefox_block_pattern(domain));
  return patterns;
}

// Worded to follow the file's name in a message.
std::string describe(FirefoxFileProblem problem) {
  return problem == FirefoxFileProblem::Damaged ? "is not valid JSON"
                                                : "does not hold Firefox policies in a form Calmora can change";
}

std::variant<std::vector<std::string>, FirefoxFileProblem> read_firefox_block_patterns(std::string_view text) {
  auto place = find_block_list(text);
  if (auto* problem = std::get_if<FirefoxFileProblem>(&place)) return *problem;
  return std::get<BlockPlace>(place).patterns;
}

std::variant<FirefoxEdit, FirefoxFileProblem> edit_firefox_block_list(std::string_view text,
                                                                      const std::vector<std::string>& remove,
                                                                      const std::vector<std::string>& add) {
  auto found = find_block_list(text);
  if (auto* problem = std::get_if<FirefoxFileProblem>(&found)) return *problem;
  auto& place = std::get<BlockPlace>(found);
  FirefoxEdit edit;
  std::vector<std::string> patterns = place.patterns;
  // Removing comes before adding, so a pattern in both lists moves to the end and is reported in
  // both results: [a, b] with remove [a] and add [a, c] becomes [b, a, c].
  for (const auto& pattern : remove) {
    auto at = std::find(patterns.begin(), patterns.end(), pattern);
    if (at == patterns.end()) continue;
    patterns.erase(at);
    edit.removed.push_back(pattern);
  }
  for (const auto& pattern : add) {
    if (std::find(patterns.begin(), patterns.end(), pattern) != patterns.end()) continue;
    patterns.push_back(pattern);
    edit.added.push_back(pattern);
  }
  // Returning the old text keeps the list's own formatting and lets the caller skip the write.
  if (edit.added.empty() && edit.removed.empty()) {
    edit.text = std::string(text);
  } else if (place.missing.empty()) {
    edit.text =
        std::string(text.substr(0, place.list_begin)) + array_text(patterns) + std::string(text.substr(place.list_end));
  } else {
    // Built from the inside out. When "policies" is missing both wrappers apply, so {} becomes
    // {"policies":{"WebsiteFilter":{"Block":[...]}}}.
    std::string member = "\"Block\":" + array_text(patterns);
    if (place.missing != "Block") member = "\"WebsiteFilter\":{" + member + "}";
    if (place.missing == "policies") member = "\"policies\":{" + member + "}";
    edit.text = with_first_member(text, place.object_open, member);
  }
  return edit;
}

std::string firefox_policies_skeleton() { return R"({"policies":{"WebsiteFilter":{"Block":[]}}})"; }

std::string firefox_record_document(const std::vector<std::string>& patterns) {
  nlohmann::ordered_json document;
  document[kRecordKey] = patterns;
  return document.dump();
}

std::vector<std::string> read_firefox_record(const std::filesystem::path& file) {
  std::vector<std::string> patterns;
  std::ifstream input(file, std::ios::binary);
  // An empty result makes change_firefox_block_list take nothing out, since it removes only
  // recorded patterns.
  if (!input) return patterns;
  std::ostringstream content;
  content << input.rdbuf();
  auto document = parse(content.str());
  if (!document || !document->is_object()) return patterns;
  auto list = document->find(kRecordKey);
  if (list == document->end() || !list->is_array()) return patterns;
  for (const auto& item : *list) {
    if (item.is_string()) patterns.push_back(item.get<std::string>());
  }
  return patterns;
}

FirefoxChange change_firefox_block_list(const std::filesystem::path& folder, const std::vector<std::string>& remove,
                                        const std::vector<std::string>& add, const FileWriter& write) {
  FirefoxChange change;
  const auto policies = folder / kFirefoxPoliciesFileName;
  const auto record = folder / kBrowserPolicyFileName;
  std::ifstream input(policies, std::ios::binary);
  std::ostringstream content;
  if (input.is_open()) content << input.rdbuf();
  // A policies file that cannot be opened is a problem but not left_alone. An empty one gets past
  // here and is then refused as Damaged.
  if (!input.is_open() || input.bad()) {
    change.problem = "cannot read " + policies.string();
    return change;
  }
  const std::string text = content.str();
  auto on_disk = read_firefox_record(record);
  std::vector<std::string> ours;
  // Keeps each pattern at most as often as the record holds it: remove [p, p] with record [p]
  // gives [p], and an unrecorded pattern is dropped.
  for (const auto& pattern : remove) {
    if (std::count(ours.begin(), ours.end(), pattern) < std::count(on_disk.begin(), on_disk.end(), pattern)) {
      ours.push_back(pattern);
    }
  }
  auto outcome = edit_firefox_block_list(text, ours, add);
  if (auto* problem = std::get_if<FirefoxFileProblem>(&outcome)) {
    change.problem = policies.string() + " " + describe(*problem) + "; left alone";
    change.left_alone = true;
    return change;
  }
  auto& edit = std::get<FirefoxEdit>(outcome);
  // Patterns already in the policies file are not in edit.added, so they stay unrecorded and are
  // not taken for ours later. With record [a], remove [a] and add [b], the record becomes [a, b],
  // then the policies file changes, then the record shrinks to [b].
  auto listed = on_disk;
  listed.insert(listed.end(), edit.added.begin(), edit.added.end());
  if (!edit.added.empty()) {
    if (!write(record, firefox_record_document(listed))) {
      change.problem = "cannot write " + record.string();
      return change;
    }
    on_disk = listed;
  }
  if (edit.text != text && !write(policies, edit.text)) {
    change.problem = "cannot write " + policies.string();
    return change;
  }
  // Goes by `ours` and not by edit.removed, so a recorded pattern that had already vanished from
  // the policies file is forgotten too.
  for (const auto& pattern : ours) {
    auto at = std::find(listed.begin(), listed.end(), pattern);
    if (at != listed.end()) listed.erase(at);
  }
  // A failure here still reports the added patterns, because the policies file already holds them.
  // The record then lists too much, which a later edit tolerates by skipping patterns it does not
  // find.
  if (listed != on_disk && !write(record, firefox_record_document(listed))) {
    change.problem = "cannot write " + record.string();
  }
  change.added = std::move(edit.added);
  return change;
}

}  // namespace calmora::blocker
