#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calmora::blocker {

// Firefox's enterprise policies: one policies.json that Firefox reads from
// /etc/firefox/policies (before the one in its own distribution folder, which
// it then ignores), shared with whatever an administrator put there. Our
// sites go into its WebsiteFilter policy as Block patterns; we change no
// other byte of the file where we can, and keep a record of the patterns we
// added beside it (our calmora.json), so that we take out only our own.

inline constexpr const char* kFirefoxPoliciesFileName = "policies.json";

// The match pattern that blocks a domain and every subdomain of it, with
// every scheme the pattern language covers (http, https, ws, wss).
std::string firefox_block_pattern(std::string_view domain);
std::vector<std::string> firefox_block_patterns(const std::vector<std::string>& domains);

// Why a policies file is left alone.
enum class FirefoxFileProblem {
  Damaged,  // not JSON (Firefox then reads no policy at all)
  Foreign,  // JSON, but not policies in a form we can change safely
};
std::string describe(FirefoxFileProblem problem);

// The Block patterns of the file's WebsiteFilter policy (none when absent).
std::variant<std::vector<std::string>, FirefoxFileProblem> read_firefox_block_patterns(std::string_view text);

struct FirefoxEdit {
  std::string text;                  // the file's new text; the old one when nothing changed
  std::vector<std::string> added;    // patterns put in, which were not there
  std::vector<std::string> removed;  // patterns taken out
};

// Takes one occurrence of each pattern of `remove` out of the Block list and
// adds each pattern of `add` that is not in it. Only the Block list's own
// text changes, or, when the file has none, the members that hold it are
// inserted; every other byte stays.
std::variant<FirefoxEdit, FirefoxFileProblem> edit_firefox_block_list(std::string_view text,
                                                                      const std::vector<std::string>& remove,
                                                                      const std::vector<std::string>& add);

// The policies file a set-up creates where there was none.
std::string firefox_policies_skeleton();

// Our record of the patterns we added: its text, and the patterns of a
// record file (a missing or malformed one holds none).
std::string firefox_record_document(const std::vector<std::string>& patterns);
std::vector<std::string> read_firefox_record(const std::filesystem::path& file);

// Writes a whole file; false when it could not.
using FileWriter = std::function<bool(const std::filesystem::path& file, std::string_view text)>;

struct FirefoxChange {
  std::vector<std::string> added;  // patterns put in
  std::string problem;             // what went wrong, naming the file; empty when nothing did
  bool left_alone = false;         // the problem is a damaged or foreign policies file, not a failed write
};

// Changes the Block list of the policies file in `folder` as
// edit_firefox_block_list does, taking out only patterns our record lists,
// and keeps the record in step: a pattern is recorded before it goes in and
// forgotten only after it is out, so that a crash never leaves a pattern of
// ours unrecorded. A damaged or foreign policies file is left alone.
FirefoxChange change_firefox_block_list(const std::filesystem::path& folder, const std::vector<std::string>& remove,
                                        const std::vector<std::string>& add, const FileWriter& write);

}  // namespace calmora::blocker
