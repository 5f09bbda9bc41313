/*
 * Feeds tables of raw app and site names through the normalisers and matchers and compares each
 * answer with a fixed one. A normaliser answers with an optional: a value is the cleaned name, no
 * value means the entry is dropped. The list forms clean entry by entry, so the single-name tables
 * also explain which list entries disappear.
 */
#include "blocker/normalise.h"

#include <gtest/gtest.h>

#include "blocker/process_names.h"

namespace calmora::blocker {
namespace {

struct Case {
  const char* input;
  const char* expected;  // nullptr: dropped
};

// The own name is compared after cleaning, so Calmora.exe becomes calmora and is dropped, while
// calmora-helper is another name and stays.
TEST(NormaliseAppName, Table) {
  const Case cases[] = {
      {"Discord", "discord"},
      {"  Discord.EXE  ", "discord"},
      {"steam.exe.exe", "steam"},
      {"\xc2\xa0Spotify\xe2\x80\x83", "spotify"},  // Unicode blanks trimmed
      {"\xc3\x89LAN", "\xc3\xa9lan"},              // Unicode lower-casing
      {"x", nullptr},
      {"x.exe", nullptr},
      {"", nullptr},
      {"explorer.exe", nullptr},
      {"Svchost", nullptr},
      {"systemd", nullptr},
      {"Xorg", nullptr},
      {"gnome-shell", nullptr},
      {"dbus-daemon", nullptr},
      {"sshd", nullptr},
      {"calmora", nullptr},  // the program's own name
      {"Calmora.exe", nullptr},
      {"calmora-helper", "calmora-helper"},
  };
  for (const auto& c : cases) {
    auto result = normalise_app_name(c.input, "calmora");
    if (c.expected == nullptr) {
      EXPECT_FALSE(result.has_value()) << c.input;
    } else {
      // The fallback text turns a wrongly dropped name into a readable mismatch.
      EXPECT_EQ(result.value_or("<dropped>"), c.expected) << c.input;
    }
  }
}

TEST(NormaliseAppName, WithoutOwnNameThatTestIsSkipped) {
  EXPECT_EQ(normalise_app_name("calmora", "").value_or(""), "calmora");
}

TEST(NormaliseDomain, Table) {
  const Case cases[] = {
      {"  HTTPS://WWW.YouTube.com/watch?v=1  ", "youtube.com"},
      {"reddit", "reddit.com"},
      {"*.example.org.", "example.org"},
      {"*.*.www.www.news.example.com", "news.example.com"},
      {"localbox:8080", "localbox.com"},
      {"http://https://site.net", "site.net"},
      {"https://http://site.net", "http.com"},  // only http:// then https:// are removed
      {"m.youtube.com?x", "m.youtube.com"},
      {"b\xc3\xbc"
       "cher.de",
       nullptr},  // non-ASCII letter
      {"a_b.com", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"x", "x.com"},
  };
  for (const auto& c : cases) {
    auto result = normalise_domain(c.input);
    if (c.expected == nullptr) {
      EXPECT_FALSE(result.has_value()) << c.input;
    } else {
      EXPECT_EQ(result.value_or("<dropped>"), c.expected) << c.input;
    }
  }
}

TEST(NormaliseDomain, LengthLimits) {
  // 249 letters plus the 4 characters of .com make 253, the longest accepted length; one more
  // letter makes 254 and the name is dropped.
  std::string longest = std::string(249, 'a') + ".com";
  EXPECT_EQ(normalise_domain(longest).value_or(""), longest);
  EXPECT_FALSE(normalise_domain("a" + longest).has_value());
}

TEST(NormaliseLists, KeepOrderAndDuplicatesAndDropTheRest) {
  // Slack and slack.exe both clean to slack and both stay, since nothing is merged; x is too short
  // and explorer is refused by name.
  EXPECT_EQ(normalise_app_names({"Slack", "x", "slack.exe", "explorer", "Steam"}, "calmora"),
            (std::vector<std::string>{"slack", "slack", "steam"}));
  EXPECT_EQ(normalise_domains({"b.com", "bad host", "a.com", "b.com"}),
            (std::vector<std::string>{"b.com", "a.com", "b.com"}));
}

TEST(DomainKeyword, Table) {
  // An empty answer means no usable keyword, as for x.com. Unlike in the tables above, nullptr
  // cannot be used here, because expected is compared directly.
  const Case cases[] = {
      {"youtube.com", "youtube"}, {"m.youtube.com", "youtube"}, {"news.example.com", "example"}, {"x.com", ""},
      {"bbc.co.uk", ""},          {"localhost", "localhost"},
  };
  for (const auto& c : cases) EXPECT_EQ(domain_keyword(c.input), c.expected) << c.input;
}

TEST(WordNamesApp, MatchesWholeRunsOnly) {
  // The name must stand as a whole run: teams is found after a blank, but discord is not found in
  // discordia, where more letters follow.
  EXPECT_TRUE(word_names_app("microsoft teams", "teams"));
  EXPECT_TRUE(word_names_app("/opt/discord/discord-canary", "discord"));
  EXPECT_TRUE(word_names_app("slack", "slack"));
  EXPECT_TRUE(word_names_app("my app", "my app"));
  EXPECT_FALSE(word_names_app("youtuber", "youtube"));
  EXPECT_FALSE(word_names_app("discordia", "discord"));
}

}  // namespace
}  // namespace calmora::blocker
