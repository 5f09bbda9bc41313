// The policy helper run as the real program: the arguments it refuses, and the
// files it makes in the browsers' real policy folders under /etc. Runs as
// root; /etc is left as it was found.

#include <gtest/gtest.h>
#include <unistd.h>

#include "blocker_test_support.h"
#include "child_process.h"
#include "platform/browser_folders.h"
#include "platform/file_access.h"
#include "policy_helper_under_test.h"

namespace calmora::blocker {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// An exit code of -1 means that the helper gave none. It matches none of the codes the tests
// expect, which are 0, 1 and 2.
struct HelperRun {
  int exit_code = -1;
  std::string messages;
};

// Each test drives the helper through run() and then reads the real policy files. The tests name
// some browsers by their index in production_browser_folders(), so changing the order of that list
// can change what they check.
class PolicyHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::running_as_root()) GTEST_SKIP() << "the helper writes /etc: run as root";
    if (testing::site_blocking_set_up_here())
      GTEST_SKIP() << "site blocking is set up on this machine: not touching it";
    // Made only after both checks, so a skipped test never creates one.
    restorer_ = std::make_unique<testing::EtcRestorer>();
  }

  // Runs the helper, with `prefix` in front (a program that runs it), and an empty environment as pkexec gives it.
  HelperRun run(const std::vector<std::string>& arguments, const std::vector<std::string>& prefix = {}) {
    // With a prefix, the first program started is the prefix's, and the helper's path and
    // arguments follow as its arguments.
    auto helper = testing::policy_helper_under_test();
    std::vector<std::string> command = prefix;
    command.push_back(helper.string());
    command.insert(command.end(), arguments.begin(), arguments.end());
    testing::ChildProcess::Options options;
    // The counter gives each run its own file, such as run-0 and then run-1, so messages from an
    // earlier run cannot satisfy a later check.
    options.output_file = root_.path() / ("run-" + std::to_string(runs_++));
    options.environment = std::vector<std::string>{};
    testing::ChildProcess process(command.front(), command, options);
    // A helper that overruns 10 seconds fails the test here, but the function still returns what
    // was written so far.
    EXPECT_TRUE(process.wait_until_ended(10s));
    return {process.exit_code().value_or(-1), testing::read_text(*options.output_file)};
  }

  static fs::path file_of(const BrowserPolicyFolder& browser) { return browser.folder / kBrowserPolicyFileName; }
  static bool is_firefox(const BrowserPolicyFolder& browser) { return browser.format == PolicyFormat::FirefoxPolicies; }
  // Gives the first folder in the Firefox format, or an empty path if the list has none.
  static fs::path firefox_folder() {
    for (const auto& browser : production_browser_folders()) {
      if (is_firefox(browser)) return browser.folder;
    }
    return {};
  }

  static std::string text_of(const fs::path& file) { return testing::read_text(file); }

  testing::TempFolder root_;
  std::unique_ptr<testing::EtcRestorer> restorer_;
  int runs_ = 0;
};

TEST_F(PolicyHelper, RefusesAnythingButItsThreeActionsAndPlainDomains) {
  // The set-up creates the files with empty lists, which gives the last loop a known state to
  // compare with.
  ASSERT_EQ(run({"setup"}).exit_code, 0);
  std::vector<std::string> too_many = {"write"};
  // The loop includes the limit itself: with a limit of 1000, i runs from 0 to 1000 and adds 1001
  // domains. Each one is plain, so only their number can be the reason for refusal.
  for (std::size_t i = 0; i <= kMaxBlockListDomains; ++i) too_many.push_back("site" + std::to_string(i) + ".com");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Domains are counted from 1, without the action: in "write alpha.com *.beta.com" the bad one is
  // domain 2. The good domain before it must not be written either.
  const std::vector<Case> cases = {
      {{}, "no action given"},
      {{"bogus"}, "unknown action"},
      {{"Write", "alpha.com"}, "unknown action"},
      {{"--write", "alpha.com"}, "unknown action"},
      {{"setup", "alpha.com"}, "setup takes no further arguments"},
      {{"remove", "--all"}, "remove takes no further arguments"},
      {{"write", "https://alpha.com"}, "domain 1 is not a plain domain"},
      {{"write", "alpha.com", "*.beta.com"}, "domain 2 is not a plain domain"},
      {{"write", "*"}, "domain 1 is not a plain domain"},
      {{"write", "*.*"}, "domain 1 is not a plain domain"},
      {{"write", "alpha.com/watch"}, "domain 1 is not a plain domain"},
      {{"write", "alpha.com:443"}, "domain 1 is not a plain domain"},
      {{"write", "ALPHA.com"}, "domain 1 is not a plain domain"},
      {{"write", "www.alpha.com"}, "domain 1 is not a plain domain"},
      {{"write", "alpha"}, "domain 1 is not a plain domain"},
      {{"write", " alpha.com"}, "domain 1 is not a plain domain"},
      {{"write", ""}, "domain 1 is not a plain domain"},
      {{"write", "al pha.com"}, "domain 1 is not a plain domain"},
      {{"write", "alpha.com\",\"ExtensionInstallForcelist"}, "domain 1 is not a plain domain"},
      {{"write", "jav\u00e4script.com"}, "domain 1 is not a plain domain"},
      {{"write", std::string(250, 'a') + ".com"}, "domain 1 is not a plain domain"},
      {too_many, "too many domains: 1001 (at most 1000)"},
  };
  for (const auto& c : cases) {
    auto refused = run(c.arguments);
    // Refused arguments end with 2, while the later tests expect 1 for a run that fails for
    // another reason.
    EXPECT_EQ(refused.exit_code, 2) << c.message;
    EXPECT_NE(refused.messages.find(c.message), std::string::npos) << refused.messages;
  }
  for (const auto& browser : production_browser_folders()) {
    EXPECT_EQ(text_of(file_of(browser)),
              is_firefox(browser) ? R"({"addedBlockPatterns":[]})" : R"({"URLBlocklist":[]})")
        << "a refusal changes nothing";
  }
}

TEST_F(PolicyHelper, KeepsRootsFilesHoldingOnlyTheBlockList) {
  // Writing before the set-up succeeds but creates nothing.
  EXPECT_EQ(run({"write", "alpha.com"}).exit_code, 0);
  EXPECT_FALSE(fs::exists(file_of(production_browser_folders().front()))) << "writing needs the set-up first";

  auto setup = run({"setup"});
  ASSERT_EQ(setup.exit_code, 0) << setup.messages;
  // A file handed to a user by an earlier set-up, holding another policy too.
  auto handed_over = file_of(production_browser_folders()[1]);
  // Prepares the worst starting point: foreign content, mode 0777 and an unprivileged owner. The
  // next write has to replace all three.
  testing::write_text(handed_over, R"({"URLBlocklist":["old.com"],"ExtensionInstallForcelist":["abc"]})");
  fs::permissions(handed_over, fs::perms::all);
  ASSERT_EQ(::chown(handed_over.c_str(), 65534, 65534), 0);

  auto written = run({"write", "alpha.com", "beta.co.uk", "10.0.0.1"});
  ASSERT_EQ(written.exit_code, 0) << written.messages;
  const std::string patterns = R"(["*://*.alpha.com/*","*://*.beta.co.uk/*","*://10.0.0.1/*"])";
  // Firefox gets the same patterns twice, in policies.json and in the helper's own file checked
  // below.
  EXPECT_EQ(text_of(firefox_folder() / "policies.json"),
            R"({"policies":{"WebsiteFilter":{"Block":)" + patterns + "}}}");
  for (const auto& browser : production_browser_folders()) {
    auto file = file_of(browser);
    // Comparing the whole text also proves that the extra ExtensionInstallForcelist entry is gone.
    EXPECT_EQ(text_of(file), is_firefox(browser) ? R"({"addedBlockPatterns":)" + patterns + "}"
                                                 : R"({"URLBlocklist":["alpha.com","beta.co.uk","10.0.0.1"]})")
        << file;
    auto owner = platform::file_owner(file);
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->user_id, 0u) << file;
    EXPECT_EQ(owner->group_id, 0u) << file;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644)) << file;
    EXPECT_EQ(fs::status(browser.folder).permissions(), fs::perms(0755)) << browser.folder;
  }

  // No domains is a valid request that empties the list and keeps the file.
  EXPECT_EQ(run({"write"}).exit_code, 0);
  EXPECT_EQ(text_of(handed_over), R"({"URLBlocklist":[]})");
  auto removed = run({"remove"});
  ASSERT_EQ(removed.exit_code, 0) << removed.messages;
  for (const auto& browser : production_browser_folders()) {
    // symlink_status looks at the entry itself, so even a dangling link left behind would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file_of(browser)))) << browser.folder;
    EXPECT_TRUE(fs::is_directory(browser.folder));
  }
  EXPECT_FALSE(fs::exists(firefox_folder() / "policies.json")) << "the file the set-up made goes with us";
}

// Firefox's policies file is shared with the administrator: the helper adds
// and takes out only its own patterns, changes no other byte, and leaves a
// file it cannot read as policies alone, failing nothing else.
TEST_F(PolicyHelper, ChangesOnlyItsOwnPatternsInFirefoxsSharedFile) {
  auto policies = firefox_folder() / "policies.json";
  // The uneven spacing and the extra policy are deliberate: parsing the file and writing it out
  // again in another layout would fail the byte comparisons below.
  const std::string administrators =
      "{\n  \"policies\": {\n    \"WebsiteFilter\": {\"Block\": [\"*://*.beta.com/*\"]},\n"
      "    \"DisableTelemetry\": true\n  }\n}\n";
  testing::write_text(policies, administrators);
  ASSERT_EQ(run({"setup"}).exit_code, 0);
  EXPECT_EQ(text_of(policies), administrators) << "the set-up keeps an existing file as it is";

  // beta.com is already blocked by the administrator, so it is not added a second time; only
  // alpha.com is appended.
  ASSERT_EQ(run({"write", "alpha.com", "beta.com"}).exit_code, 0);
  auto with_block = [&](const std::string& list) {
    std::string text = administrators;
    // 20 is the length of the administrator's list, brackets and quotes included, so exactly that
    // text is swapped and the rest stays the same.
    return text.replace(text.find(R"(["*://*.beta.com/*"])"), 20, list);
  };
  EXPECT_EQ(text_of(policies), with_block(R"(["*://*.beta.com/*","*://*.alpha.com/*"])"));
  // alpha.com came from the previous write and goes. beta.com stays although this write does not
  // name it, because the entry is the administrator's.
  ASSERT_EQ(run({"write", "gamma.com"}).exit_code, 0);
  EXPECT_EQ(text_of(policies), with_block(R"(["*://*.beta.com/*","*://*.gamma.com/*"])"));
  auto owner = platform::file_owner(policies);
  EXPECT_EQ(owner->user_id, 0u);
  EXPECT_EQ(fs::status(policies).permissions(), fs::perms(0644));

  ASSERT_EQ(run({"remove"}).exit_code, 0);
  // Unlike a policies.json that the set-up created, one that was there before survives removal,
  // byte for byte.
  EXPECT_EQ(text_of(policies), administrators);
  EXPECT_FALSE(fs::exists(file_of(production_browser_folders()[4])));

  ASSERT_EQ(run({"setup"}).exit_code, 0);
  // Cut off in the middle of an object, so it does not parse. The write still exits with 0,
  // reports the file and fills the other browsers' lists.
  testing::write_text(policies, "{\"policies\": {");
  auto damaged = run({"write", "alpha.com"});
  EXPECT_EQ(damaged.exit_code, 0) << damaged.messages;
  EXPECT_NE(damaged.messages.find(policies.string() + " is not valid JSON; left alone"), std::string::npos)
      << damaged.messages;
  EXPECT_EQ(text_of(policies), "{\"policies\": {");
  EXPECT_EQ(text_of(file_of(production_browser_folders()[0])), R"({"URLBlocklist":["alpha.com"]})");
}

TEST_F(PolicyHelper, NeverFollowsASymbolicLinkInPlaceOfAFile) {
  ASSERT_EQ(run({"setup"}).exit_code, 0);
  auto elsewhere = root_.path() / "elsewhere.json";
  testing::write_text(elsewhere, "untouched");
  auto linked = file_of(production_browser_folders()[2]);
  // create_symlink fails if the path exists, so the file made by the set-up has to go first.
  fs::remove(linked);
  fs::create_symlink(elsewhere, linked);

  // "remove" comes last because the check after the loop expects the first browser's file to be
  // gone. Each action exits with 1 for the linked file, yet still handles the others.
  for (const char* action : {"write", "setup", "remove"}) {
    auto result = run({action});
    EXPECT_EQ(result.exit_code, 1) << action;
    EXPECT_NE(result.messages.find(linked.string() + ": not a regular file"), std::string::npos) << result.messages;
    EXPECT_TRUE(fs::is_symlink(linked)) << action;
    EXPECT_EQ(text_of(elsewhere), "untouched") << action;
  }
  EXPECT_FALSE(fs::exists(file_of(production_browser_folders()[0]))) << "the other browsers were still handled";
}

TEST_F(PolicyHelper, DoesNothingWithoutRoot) {
  // The fixture itself needs root, so only the child gives it up: setpriv switches to user and
  // group 65534 and then becomes the helper, whose exit code is the one seen here.
  auto refused = run({"setup"}, {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.messages.find("must run as root"), std::string::npos) << refused.messages;
  for (const auto& browser : production_browser_folders()) EXPECT_FALSE(fs::exists(file_of(browser)));
}

}  // namespace
}  // namespace calmora::blocker
