/*
 * Checks the text edits that put site patterns into the Block list of a Firefox policies file.
 * Each edit takes the file's text, the patterns to remove and the patterns to add, and returns
 * either the new text with what really changed or the reason for refusing. Tables of small JSON
 * texts drive both outcomes, and edited texts are also read back through the pattern reader.
 */
#include "blocker/firefox_policies.h"

#include <gtest/gtest.h>

namespace calmora::blocker {
namespace {

TEST(FirefoxPolicies, PatternsCoverEverySubdomainAndScheme) {
  EXPECT_EQ(firefox_block_pattern("youtube.com"), "*://*.youtube.com/*");
  // An IP address has no subdomains, so it gets no "*." in front, unlike a domain name.
  EXPECT_EQ(firefox_block_pattern("10.0.0.1"), "*://10.0.0.1/*");
}

// Only the Block list's own text changes, or the members that hold it are
// put in front of what is there; every other byte stays.
TEST(FirefoxPolicies, EditChangesOnlyTheBlockList) {
  const std::vector<std::string> ours = {"*://*.alpha.com/*"};
  struct Case {
    const char* name;
    std::string before;
    std::vector<std::string> remove;
    std::vector<std::string> add;
    std::string after;
  };
  const Case cases[] = {
      {"empty object", "{}", {}, ours, R"({"policies":{"WebsiteFilter":{"Block":["*://*.alpha.com/*"]}}})"},
      {"other policies",
       "\xEF\xBB\xBF {\n \"policies\" : {\n  \"DisableTelemetry\": true\n }\n}\n",
       {},
       ours,
       "\xEF\xBB\xBF {\n \"policies\" : {\"WebsiteFilter\":{\"Block\":[\"*://*.alpha.com/*\"]},\n  "
       "\"DisableTelemetry\": "
       "true\n }\n}\n"},
      {"exceptions only",
       R"({"policies":{"WebsiteFilter":{"Exceptions":["https://a.org/*"]},"Other":{"Block":"kept"}}})",
       {},
       ours,
       R"({"policies":{"WebsiteFilter":{"Block":["*://*.alpha.com/*"],"Exceptions":["https://a.org/*"]},)"
       R"("Other":{"Block":"kept"}}})"},
      {"empty policies",
       "{\"policies\": {  }}",
       {},
       ours,
       "{\"policies\": {\"WebsiteFilter\":{\"Block\":[\"*://*.alpha.com/*\"]}  }}"},
      {"a list with escapes",
       "{\"policies\":{\"WebsiteFilter\":{\"Block\":[ \"https://x.org/\\u00e9*\",\n \"*://*.alpha.com/*\" ]}}, "
       "\"x\":1}",
       ours,
       {"*://*.beta.com/*"},
       "{\"policies\":{\"WebsiteFilter\":{\"Block\":[\"https://x.org/\xC3\xA9*\",\"*://*.beta.com/*\"]}}, \"x\":1}"},
      {"nothing to do", "{ \"policies\" : { } }", ours, {}, "{ \"policies\" : { } }"},
      {"already there",
       R"({"policies":{"WebsiteFilter":{"Block":["*://*.alpha.com/*"]}}})",
       {},
       ours,
       R"({"policies":{"WebsiteFilter":{"Block":["*://*.alpha.com/*"]}}})"},
  };
  for (const auto& c : cases) {
    auto outcome = edit_firefox_block_list(c.before, c.remove, c.add);
    // Stops here on a refusal, since std::get below would throw on the other alternative.
    ASSERT_TRUE(std::holds_alternative<FirefoxEdit>(outcome)) << c.name;
    EXPECT_EQ(std::get<FirefoxEdit>(outcome).text, c.after) << c.name;
    // The reader must accept each result, also the one that has no WebsiteFilter at all.
    EXPECT_TRUE(std::holds_alternative<std::vector<std::string>>(read_firefox_block_patterns(c.after))) << c.name;
  }
  // Only real changes are reported: never.com was not in the list and alpha.com already was, so
  // neither is named.
  auto edit = std::get<FirefoxEdit>(
      edit_firefox_block_list(R"({"policies":{"WebsiteFilter":{"Block":["*://*.alpha.com/*","*://*.gone.com/*"]}}})",
                              {"*://*.gone.com/*", "*://*.never.com/*"}, {"*://*.alpha.com/*", "*://*.new.com/*"}));
  EXPECT_EQ(edit.removed, std::vector<std::string>{"*://*.gone.com/*"});
  EXPECT_EQ(edit.added, std::vector<std::string>{"*://*.new.com/*"});
}

TEST(FirefoxPolicies, DamagedAndForeignFilesAreRefused) {
  // The brackets balance, so nesting depth alone is what gets this text refused.
  std::string deep = std::string(100, '[') + std::string(100, ']');
  struct Case {
    std::string text;
    FirefoxFileProblem problem;
  };
  // Damaged means the text can't be parsed as a whole, and empty text counts as that. Foreign
  // means it parses but a member on the way to Block has an unexpected type or appears twice.
  const Case cases[] = {
      {"", FirefoxFileProblem::Damaged},
      {"{\"policies\": {", FirefoxFileProblem::Damaged},
      {"{\"policies\": {}} trailing", FirefoxFileProblem::Damaged},
      {"{\"policies\": {\"a\": " + deep + "}}", FirefoxFileProblem::Damaged},
      {"[]", FirefoxFileProblem::Foreign},
      {R"({"policies":[]})", FirefoxFileProblem::Foreign},
      {R"({"policies":{"WebsiteFilter":true}})", FirefoxFileProblem::Foreign},
      {R"({"policies":{"WebsiteFilter":{"Block":{}}}})", FirefoxFileProblem::Foreign},
      {R"({"policies":{"WebsiteFilter":{"Block":["a",1]}}})", FirefoxFileProblem::Foreign},
      {R"({"policies":{"WebsiteFilter":{"Block":[]},"WebsiteFilter":{}}})", FirefoxFileProblem::Foreign},
      {R"({"policies":{},"policies":{}})", FirefoxFileProblem::Foreign},
  };
  for (const auto& c : cases) {
    auto outcome = edit_firefox_block_list(c.text, {}, {"*://*.alpha.com/*"});
    ASSERT_TRUE(std::holds_alternative<FirefoxFileProblem>(outcome)) << c.text;
    EXPECT_EQ(std::get<FirefoxFileProblem>(outcome), c.problem) << c.text;
  }
}

}  // namespace
}  // namespace calmora::blocker
