/*
 * Checks the text form of a policy and the file that holds it. The writer's output is fixed to the
 * character, while the reader accepts extra blanks, unknown keys and another key order but answers
 * with no policy for malformed text. The file functions add a temporary folder around the same
 * text: an absent, damaged or unopenable file reads as no policy, and so does a location without a
 * data folder.
 */
#include "blocker/policy_file.h"

#include <gtest/gtest.h>

#include "blocker_test_support.h"

namespace calmora::blocker {
namespace {

using testing::TempFolder;

Policy example_policy(std::string written_location) {
  Policy policy;
  policy.apps = {"discord"};
  policy.domains = {"youtube.com"};
  // The name 1 suits the registry form; the Linux test replaces it with the domain.
  policy.written = {{std::move(written_location), "1"}};
  return policy;
}

TEST(PolicyText, RegistryFormOfTheExampleIs147Characters) {
  std::string text = policy_to_text(example_policy("HKCU\\Software\\Policies\\Google\\Chrome\\URLBlocklist"));
  // The key has single backslashes in memory and JSON doubles each of them. The raw string shows
  // the doubled form, and the 147 characters below count both.
  EXPECT_EQ(text, R"({"apps":["discord"],"domains":["youtube.com"],"endsAt":0,"strict":false,)"
                  R"("written":[["HKCU\\Software\\Policies\\Google\\Chrome\\URLBlocklist","1"]]})");
  EXPECT_EQ(text.size(), 147u);
}

TEST(PolicyText, LinuxFormNamesTheBrowserFileAndTheDomain) {
  Policy policy = example_policy("/etc/opt/chrome/policies/managed/calmora.json");
  policy.written[0].name = "youtube.com";
  EXPECT_EQ(policy_to_text(policy), R"({"apps":["discord"],"domains":["youtube.com"],"endsAt":0,"strict":false,)"
                                    R"("written":[["/etc/opt/chrome/policies/managed/calmora.json","youtube.com"]]})");
}

TEST(PolicyText, EmptyListsLargeEndAndEscapes) {
  Policy policy;
  // The largest 64-bit unsigned value. It has to pass through as an integer, since a double would
  // round it.
  policy.ends_at = 18446744073709551615ull;
  policy.strict = true;
  // The quote, the backslash and the line break are escaped on writing, while the two UTF-8 bytes
  // of the accented letter stay as they are.
  policy.apps = {"a\"b\\c\n\xc3\xa9"};
  EXPECT_EQ(policy_to_text(policy),
            "{\"apps\":[\"a\\\"b\\\\c\\n\xc3\xa9\"],\"domains\":[],\"endsAt\":18446744073709551615,"
            "\"strict\":true,\"written\":[]}");
  EXPECT_EQ(policy_from_text(policy_to_text(policy)), policy);
}

TEST(PolicyText, ReadsWhatItWrites) {
  Policy policy = example_policy("/etc/brave/policies/managed/calmora.json");
  policy.ends_at = 1760000000000;
  policy.strict = true;
  EXPECT_EQ(policy_from_text(policy_to_text(policy)), policy);
}

TEST(PolicyText, AcceptsWhiteSpaceUnknownKeysAndMissingWritten) {
  // The keys stand in reverse order and written is absent, which reads as an empty list; apps,
  // domains, endsAt and strict may not be left out.
  auto policy = policy_from_text(
      " \n{ \"strict\": false, \"extra\": {\"a\": [1]}, \"endsAt\": 5, \"domains\": [\"a.com\"], \"apps\": [] }\r\n\t");
  ASSERT_TRUE(policy.has_value());
  EXPECT_EQ(policy->ends_at, 5u);
  EXPECT_EQ(policy->domains, std::vector<std::string>{"a.com"});
  EXPECT_TRUE(policy->written.empty());
}

TEST(PolicyText, RefusesAnythingMalformed) {
  // The less obvious rows: 1e3 is refused although its value is whole, 18446744073709551616 is one
  // above the largest end, a key given twice is refused even inside an unknown object, a written
  // entry needs exactly two texts, nothing but white space may follow the object, and the byte ff
  // is not valid UTF-8.
  const char* refused[] = {
      "",
      "null",
      "[]",
      R"({"apps":[],"domains":[],"endsAt":1.5,"strict":false})",
      R"({"apps":[],"domains":[],"endsAt":-1,"strict":false})",
      R"({"apps":[],"domains":[],"endsAt":"5","strict":false})",
      R"({"apps":[],"domains":[],"endsAt":1e3,"strict":false})",
      R"({"apps":[],"domains":[],"endsAt":18446744073709551616,"strict":false})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":"true"})",
      R"({"apps":[1],"domains":[],"endsAt":0,"strict":false})",
      R"({"apps":"discord","domains":[],"endsAt":0,"strict":false})",
      R"({"domains":[],"endsAt":0,"strict":false})",
      R"({"apps":[],"endsAt":0,"strict":false})",
      R"({"apps":[],"domains":[],"strict":false})",
      R"({"apps":[],"domains":[],"endsAt":0})",
      R"({"apps":[],"apps":[],"domains":[],"endsAt":0,"strict":false})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false,"extra":{"k":1,"k":2}})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false,"written":[["a"]]})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false,"written":[["a","b","c"]]})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false,"written":[["a",1]]})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false,"written":{}})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false}x)",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false}{})",
      R"({"apps":[],"domains":[],"endsAt":0,"strict":false)",
      "{\"apps\":[\"\xff\"],\"domains\":[],\"endsAt\":0,\"strict\":false}",
  };
  for (const char* text : refused) EXPECT_FALSE(policy_from_text(text).has_value()) << text;
}

TEST(PolicyFile, WriteReadAndDelete) {
  TempFolder root;
  auto locations = testing::locations_under(root.path());
  Policy policy = example_policy("/x");
  write_policy_file(locations, policy);  // creates the missing folder
  // Reading through the optional is allowed because locations_under gives a data folder; without
  // one there is no path.
  auto path = *policy_file_path(locations);
  EXPECT_EQ(testing::read_text(path), policy_to_text(policy));
  EXPECT_EQ(read_policy_file(locations), policy);
  // No partial file may stay beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
  delete_policy_file(locations);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(read_policy_file(locations).has_value());
  delete_policy_file(locations);  // nothing there: harmless
}

TEST(PolicyFile, HalfWrittenOrHostileFilesAreNoPolicy) {
  TempFolder root;
  auto locations = testing::locations_under(root.path());
  auto path = *policy_file_path(locations);
  std::string full = policy_to_text(example_policy("/x"));
  // Half of the text is an object that is never closed.
  testing::write_text(path, full.substr(0, full.size() / 2));
  EXPECT_FALSE(read_policy_file(locations).has_value());
  // 200000 nested arrays would exhaust the stack of a parser that recurses without a limit; the
  // reader has to answer with no policy instead.
  testing::write_text(path, std::string(200000, '['));
  EXPECT_FALSE(read_policy_file(locations).has_value());
  // The file has to go first, since a folder cannot be created under a name that is taken.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // a folder where the file belongs
  EXPECT_FALSE(read_policy_file(locations).has_value());
}

TEST(PolicyFile, WithoutDataFolderNothingIsReadOrWritten) {
  // Default locations name no data folder, so writing and deleting have to return quietly.
  BlockerLocations locations;
  write_policy_file(locations, example_policy("/x"));
  delete_policy_file(locations);
  EXPECT_FALSE(read_policy_file(locations).has_value());
}

}  // namespace
}  // namespace calmora::blocker
