/*
 * Checks the way of site blocking in which the app edits the browsers' policy files itself, here
 * in folders under a temporary root. A write answers the entries it added, a removal goes by such
 * a list, and a sweep clears the files without one. The set-up that first creates the files is
 * checked as an argument list, as a script run for real, and as a result turned into success or an
 * error text. The last tests reach the same code through registered commands, where a set-up must
 * also bring the current policy into the new files.
 */
#include "platform/site_blocking.h"

#include <gtest/gtest.h>

#include "blocker/block_commands.h"
#include "blocker/policy_control.h"
#include "blocker/policy_file.h"
#include "blocker_test_support.h"
#include "platform/file_access.h"

namespace calmora::blocker {
namespace {

using testing::blocklist_of;
using testing::browser_file;

// Only the paths are prepared here. Tests create the browser files themselves, so that one can
// also begin with none.
class SiteBlocking : public ::testing::Test {
 protected:
  void SetUp() override { locations_ = testing::locations_under(root_.path()); }
  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(SiteBlocking, WritesIntoEveryExistingFileAndAnswersWhatItWrote) {
  testing::create_browser_files(locations_);
  // A missing file stands for a browser that is not set up: the write must pass it over and not
  // create it.
  std::filesystem::remove(browser_file(locations_, 1));
  testing::write_text(browser_file(locations_, 2), R"({"URLBlocklist":["mine.org"],"HomepageLocation":"x"})");
  auto written = write_browser_entries(locations_, {"alpha.com", "beta.com"});
  std::vector<WrittenEntry> expected;
  // Entries come browser by browser, and within a browser in the order of the domains. Three files
  // with two domains give 6, and Firefox adds 2 more.
  for (std::size_t i : {0u, 2u, 3u}) {
    expected.push_back({browser_file(locations_, i).string(), "alpha.com"});
    expected.push_back({browser_file(locations_, i).string(), "beta.com"});
  }
  // Firefox entries name policies.json and hold the URL pattern in place of the bare domain, so a
  // removal can look for exactly what was written.
  auto firefox = (locations_.browsers[4].folder / "policies.json").string();
  expected.push_back({firefox, "*://*.alpha.com/*"});
  expected.push_back({firefox, "*://*.beta.com/*"});
  EXPECT_EQ(written, expected);
  EXPECT_EQ(testing::read_text(browser_file(locations_, 0)), R"({"URLBlocklist":["alpha.com","beta.com"]})");
  EXPECT_FALSE(std::filesystem::exists(browser_file(locations_, 1)));
  EXPECT_EQ(testing::read_text(browser_file(locations_, 2)),
            R"({"URLBlocklist":["mine.org","alpha.com","beta.com"],"HomepageLocation":"x"})");
}

TEST_F(SiteBlocking, EmptyListWritesNothing) {
  testing::create_browser_files(locations_);
  // Text that a real write would replace shows that an empty list leaves the files alone
  // altogether.
  testing::write_text(browser_file(locations_, 0), "not json");
  EXPECT_TRUE(write_browser_entries(locations_, {}).empty());
  EXPECT_EQ(testing::read_text(browser_file(locations_, 0)), "not json");
}

TEST_F(SiteBlocking, MalformedFileIsReplacedByAValidList) {
  testing::create_browser_files(locations_);
  testing::write_text(browser_file(locations_, 0), "{\"URLBlocklist\": [1, ");
  write_browser_entries(locations_, {"alpha.com"});
  EXPECT_EQ(testing::read_text(browser_file(locations_, 0)), R"({"URLBlocklist":["alpha.com"]})");
}

TEST_F(SiteBlocking, RemovingGoesByEntryAndOnlyTouchesBrowserFiles) {
  testing::create_browser_files(locations_);
  // The domain a.com stands twice and one entry names it, so only its first occurrence goes: a, b,
  // a, c becomes b, a.
  testing::write_text(browser_file(locations_, 0), R"({"URLBlocklist":["a.com","b.com","a.com","c.com"]})");
  auto outsider = root_.path() / "outsider.json";
  testing::write_text(outsider, R"({"URLBlocklist":["a.com"]})");
  // The last three entries must have no effect: a domain no longer in the list, a path that is not
  // a browser file, and a file that does not exist and must not be created.
  remove_written_entries(locations_, {{browser_file(locations_, 0).string(), "a.com"},
                                      {browser_file(locations_, 0).string(), "c.com"},
                                      {browser_file(locations_, 0).string(), "gone.com"},
                                      {outsider.string(), "a.com"},
                                      {(root_.path() / "missing.json").string(), "a.com"}});
  EXPECT_EQ(blocklist_of(browser_file(locations_, 0)), (std::vector<std::string>{"b.com", "a.com"}));
  EXPECT_EQ(testing::read_text(outsider), R"({"URLBlocklist":["a.com"]})");
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "missing.json"));
}

TEST_F(SiteBlocking, SweepEmptiesOurFilesAndKeepsOtherPolicies) {
  testing::create_browser_files(locations_);
  testing::write_text(browser_file(locations_, 0), R"({"URLBlocklist":["a.com"],"IncognitoModeAvailability":1})");
  testing::write_text(browser_file(locations_, 3), R"({"URLBlocklist":["b.com","c.com"]})");
  std::filesystem::remove(browser_file(locations_, 1));
  // For the Chromium-family files a sweep needs no domains: it empties the whole list whoever
  // added the entries. The key stays with an empty list, and other policies in the file are kept.
  sweep_browser_entries(locations_, {});
  EXPECT_EQ(testing::read_text(browser_file(locations_, 0)), R"({"URLBlocklist":[],"IncognitoModeAvailability":1})");
  EXPECT_EQ(testing::read_text(browser_file(locations_, 3)), R"({"URLBlocklist":[]})");
  EXPECT_FALSE(std::filesystem::exists(browser_file(locations_, 1)));
}

TEST_F(SiteBlocking, FirefoxTakesOurPatternsAndKeepsTheAdministratorsOwn) {
  testing::create_browser_files(locations_);
  auto policies = locations_.browsers[4].folder / "policies.json";
  const std::string before =
      "{\n  \"policies\": {\n    \"DisableTelemetry\": true,\n    \"WebsiteFilter\": {\n"
      "      \"Block\": [\"https://admin.example/*\", \"*://*.beta.com/*\"],\n"
      "      \"Exceptions\": [\"https://admin.example/ok/*\"]\n    }\n  }\n}\n";
  // Builds the expected text by exchanging the Block array alone, so each comparison also proves
  // that the rest of the file kept its bytes, spaces and line breaks included. The array itself is
  // written back without spaces after its commas.
  auto with_block = [&](const std::string& list) {
    std::string text = before;
    const std::string old_list = R"(["https://admin.example/*", "*://*.beta.com/*"])";
    return text.replace(text.find(old_list), old_list.size(), list);
  };
  testing::write_text(policies, before);

  auto written = write_browser_entries(locations_, {"alpha.com", "beta.com"});
  // Firefox comes last in the answer and its entries follow the order of the domains. Had beta.com
  // been added too, its pattern would be the last entry here.
  std::vector<WrittenEntry> firefox(written.end() - 1, written.end());
  EXPECT_EQ(firefox, (std::vector<WrittenEntry>{{policies.string(), "*://*.alpha.com/*"}}))
      << "beta.com was blocked by the administrator already";
  EXPECT_EQ(testing::read_text(policies),
            with_block(R"(["https://admin.example/*","*://*.beta.com/*","*://*.alpha.com/*"])"));
  // For Firefox, `browser_file` is our record of the patterns we added, kept apart from
  // policies.json. It is how a later removal tells ours from the administrator's, so beta.com must
  // not appear in it.
  EXPECT_EQ(testing::read_text(browser_file(locations_, 4)), R"({"addedBlockPatterns":["*://*.alpha.com/*"]})");

  remove_written_entries(locations_, written);
  EXPECT_EQ(testing::read_text(policies), with_block(R"(["https://admin.example/*","*://*.beta.com/*"])"));
  EXPECT_EQ(testing::read_text(browser_file(locations_, 4)), R"({"addedBlockPatterns":[]})");

  // A lift of beta.com, or a sweep after the policy file was lost, takes out
  // only what our record lists.
  write_browser_entries(locations_, {"alpha.com", "beta.com"});
  // Both domains are named, yet the pattern for beta.com stays, because the record does not list
  // it.
  sweep_browser_entries(locations_, {"alpha.com", "beta.com"});
  EXPECT_EQ(testing::read_text(policies), with_block(R"(["https://admin.example/*","*://*.beta.com/*"])"));
}

TEST_F(SiteBlocking, DamagedOrForeignFirefoxFileIsLeftAlone) {
  testing::create_browser_files(locations_);
  auto policies = locations_.browsers[4].folder / "policies.json";
  // In order: cut off, not an object, a Block that is not a list, and a key given twice, where it
  // is unclear which one counts. Unlike a malformed Chromium file, none of these may be replaced,
  // since the file can hold an administrator's policies.
  for (const char* text : {"{\"policies\": {", "[]", R"({"policies":{"WebsiteFilter":{"Block":"*"}}})",
                           R"({"policies":{},"policies":{"WebsiteFilter":{"Block":[]}}})"}) {
    testing::write_text(policies, text);
    auto written = write_browser_entries(locations_, {"alpha.com"});
    // The four Chromium-family files still take the domain; only Firefox is missing from the
    // answer.
    EXPECT_EQ(written.size(), 4u) << text;
    EXPECT_EQ(testing::read_text(policies), text);
    EXPECT_EQ(testing::read_text(browser_file(locations_, 4)), R"({"addedBlockPatterns":[]})") << text;
    // Takes the domain out again, so that the next text starts from the same Chromium files.
    remove_written_entries(locations_, written);
  }
}

TEST_F(SiteBlocking, ProbeNeedsEveryFileAsARegularFile) {
  EXPECT_FALSE(probe_policy_keys(locations_));
  testing::create_browser_files(locations_);
  EXPECT_TRUE(probe_policy_keys(locations_));
  std::filesystem::remove(browser_file(locations_, 2));
  // The link points to a valid file and is refused all the same, so the probe has to look at the
  // link itself and not at its target.
  std::filesystem::create_symlink(browser_file(locations_, 0), browser_file(locations_, 2));
  EXPECT_FALSE(probe_policy_keys(locations_));
}

TEST_F(SiteBlocking, SetupScriptCreatesTheFoldersAndFilesForTheUser) {
  if (!platform::running_as_root()) GTEST_SKIP() << "the set-up runs as root";
  // A file of ours left from before keeps its list; a planted link is replaced.
  testing::write_text(browser_file(locations_, 0), R"({"URLBlocklist":["kept.com"]})");
  // The folder has to exist before a link can be placed in it.
  std::filesystem::create_directories(locations_.browsers[1].folder);
  auto target = root_.path() / "target";
  testing::write_text(target, "untouched");
  std::filesystem::create_symlink(target, browser_file(locations_, 1));
  // Firefox's own distribution file holds an administrator's policy, which
  // Firefox ignores once /etc has a policies file: ours starts as its copy.
  const std::string distribution = "{\n  \"policies\": {\"DisableTelemetry\": true}\n}\n";
  testing::write_text(locations_.browsers[4].superseded_files[0], distribution);

  auto result = platform::run_program(site_blocking_setup_command(locations_));
  ASSERT_TRUE(result.started) << result.start_error;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(std::holds_alternative<SetupSucceeded>(interpret_setup_result(result)));
  auto firefox_policies = locations_.browsers[4].folder / "policies.json";
  // A byte-for-byte copy keeps the administrator's policy in force once policies.json exists.
  EXPECT_EQ(testing::read_text(firefox_policies), distribution);
  EXPECT_EQ(testing::read_text(browser_file(locations_, 4)), R"({"addedBlockPatterns":[]})");
  EXPECT_EQ(platform::file_owner(firefox_policies)->user_id, platform::current_user().user_id);
  for (std::size_t i = 0; i < locations_.browsers.size(); ++i) {
    auto file = browser_file(locations_, i);
    // `symlink_status` does not follow links, so a link left in place fails here even if its
    // target is a regular file.
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << file;
    // This is mode 644: the owner writes, and everyone else may only read.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    auto owner = platform::file_owner(file);
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->user_id, platform::current_user().user_id);
  }
  EXPECT_EQ(blocklist_of(browser_file(locations_, 0)), std::vector<std::string>{"kept.com"});
  EXPECT_EQ(testing::read_text(browser_file(locations_, 1)), R"({"URLBlocklist":[]})");
  // The script must replace the link. Writing through it would have changed this file.
  EXPECT_EQ(testing::read_text(target), "untouched");
  EXPECT_TRUE(probe_policy_keys(locations_));
  write_browser_entries(locations_, {"alpha.com"});
  // The filter goes in as the first key of `policies`, and the copied text around it stays as it
  // was.
  EXPECT_EQ(
      testing::read_text(firefox_policies),
      "{\n  \"policies\": {\"WebsiteFilter\":{\"Block\":[\"*://*.alpha.com/*\"]},\"DisableTelemetry\": true}\n}\n");
}

TEST_F(SiteBlocking, SetupCommandPassesEverythingAsSeparateArguments) {
  locations_.elevation_prefix = {"pkexec"};
  auto command = site_blocking_setup_command(locations_);
  // After `sh -c` and the script, the next argument becomes `$0`, so the user id at index 5 is the
  // script's `$1` and the Firefox folder at index 12 is its `$8`. Paths passed this way are not
  // parsed as part of the script.
  ASSERT_EQ(command.size(), 13u);
  EXPECT_EQ(command[0], "pkexec");
  EXPECT_EQ(command[1], "/bin/sh");
  EXPECT_EQ(command[2], "-c");
  EXPECT_EQ(command[3], site_blocking_setup_script());
  EXPECT_EQ(command[5], std::to_string(platform::current_user().user_id));
  EXPECT_EQ(command[7], "seed:" + locations_.browsers[4].superseded_files[0].string());
  EXPECT_EQ(command[8], "chromium:" + locations_.browsers[0].folder.string());
  EXPECT_EQ(command[11], "chromium:" + locations_.browsers[3].folder.string());
  EXPECT_EQ(command[12], "firefox:" + locations_.browsers[4].folder.string());
}

TEST(SetupResult, Table) {
  struct Case {
    platform::ProgramResult result;
    const char* error;  // nullptr: success
  };
  // The statuses 126 and 127 are those pkexec gives when the user dismisses the dialog or is not
  // authorized, so both read as declined. A program that never started has no status to report,
  // and its start error is the answer.
  const Case cases[] = {
      {{true, 0, ""}, nullptr},
      {{true, 126, ""}, "declined"},
      {{true, 127, ""}, "declined"},
      {{true, 1, ""}, "setup_failed (1)"},
      {{true, 137, ""}, "setup_failed (137)"},
      {{false, -1, "No such file or directory"}, "No such file or directory"},
  };
  for (const auto& c : cases) {
    auto outcome = interpret_setup_result(c.result);
    if (c.error == nullptr) {
      EXPECT_TRUE(std::holds_alternative<SetupSucceeded>(outcome));
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.error;
      EXPECT_EQ(std::get<std::string>(outcome), c.error);
    }
  }
}

// Runs the commands as the app registers them. They take no locations, so each test has to call
// `use_locations` before it uses one.
class SiteBlockingCommands : public SiteBlocking {
 protected:
  void SetUp() override {
    SiteBlocking::SetUp();
    locations_.elevation_prefix = {};
    register_block_commands(registry_);
  }
  // The policy set by a command test is held for the whole process and would otherwise reach the
  // next test.
  void TearDown() override { clear_block_policy(locations_, true); }
  // `prepare` checks the arguments and returns the body, which is called at once on this thread
  // without an executor.
  bridge::Json setup() { return registry_.find("site_blocking_setup")->prepare({}, {"main"})(); }
  // Catches only the error type meant for the caller; any other exception makes the test fail.
  std::string setup_error() {
    try {
      setup();
    } catch (const bridge::CommandError& error) {
      return error.what();
    }
    return "no error";
  }
  bridge::Registry registry_;
};

TEST_F(SiteBlockingCommands, SetupReappliesTheCurrentPolicyAndAnswersTheProbe) {
  if (!platform::running_as_root()) GTEST_SKIP() << "the set-up runs as root";
  use_locations(locations_);
  set_block_policy(locations_, {}, {"alpha.com"}, 0, false);
  EXPECT_TRUE(current_policy()->written.empty());  // no browser files yet
  EXPECT_EQ(registry_.find("site_blocking_status")->prepare({}, {"main"})(), bridge::Json(false));
  EXPECT_EQ(setup(), bridge::Json(true));
  for (std::size_t i = 0; i < locations_.browsers.size(); ++i) {
    EXPECT_EQ(testing::blocked_sites(locations_, i), std::vector<std::string>{"alpha.com"});
  }
  // One domain gives one entry per browser, Firefox included.
  EXPECT_EQ(current_policy()->written.size(), 5u);
  // The new entries must reach the policy file as well, or a restart would load a policy that does
  // not know them.
  EXPECT_EQ(read_policy_file(locations_), current_policy());
}

TEST_F(SiteBlockingCommands, SetupFailuresAnswerTheirTexts) {
  // Takes the place of pkexec and exits without running its arguments, so the set-up script never
  // starts.
  auto declining = root_.path() / "declining-pkexec";
  testing::write_text(declining, "#!/bin/sh\nexit 126\n");
  std::filesystem::permissions(declining, std::filesystem::perms::owner_all);
  locations_.elevation_prefix = {declining.string()};
  use_locations(locations_);
  EXPECT_EQ(setup_error(), "declined");

  // Here the program cannot be started at all, so the answer is the system's own text and not an
  // exit status.
  locations_.elevation_prefix = {(root_.path() / "no-such-program").string()};
  use_locations(locations_);
  EXPECT_EQ(setup_error(), "No such file or directory");

  // A plain file where a folder must go makes the script fail.
  locations_.elevation_prefix = {};
  testing::write_text(root_.path() / "etc" / "chrome", "in the way");
  use_locations(locations_);
  EXPECT_EQ(setup_error(), "setup_failed (1)");
}

}  // namespace
}  // namespace calmora::blocker
