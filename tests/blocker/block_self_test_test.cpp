// The block self-test: each browser's policy files read as the browser reads
// them (real files in a temporary folder), and the whole check through its
// bridge command with the real browsers of this machine asked headless.

#include <gtest/gtest.h>

#include "blocker/block_self_test.h"
#include "blocker/block_self_test_command.h"
#include "blocker/block_commands.h"
#include "blocker/firefox_policies.h"
#include "blocker/policy_control.h"
#include "blocker_test_support.h"
#include "platform/browser_folders.h"
#include "platform/file_access.h"
#include "policy_helper_under_test.h"

namespace calmora::blocker {
namespace {

namespace fs = std::filesystem;
using testing::write_text;

// Positions in BlockerLocations::browsers. They are used for the temporary locations and for the
// production list, so both have to keep Chromium at 1 and Firefox at 4; a change in either order
// would point the tests at the wrong browser.
constexpr std::size_t kChromium = 1;
constexpr std::size_t kFirefox = 4;

// Gives each test its own folder tree with the browsers' policy files already created. Tests then
// change single files in it and run the check against that tree.
class PolicyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    locations_ = testing::locations_under(root_.path());
    testing::create_browser_files(locations_);
  }
  const BrowserPolicyFolder& browser(std::size_t index) const { return locations_.browsers[index]; }
  // Path of a file inside one browser's policy folder; the file need not exist.
  fs::path file(std::size_t index, const std::string& name) const { return browser(index).folder / name; }

  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(PolicyFiles, ReadAsTheBrowserReadsThem) {
  const std::string firefox_listing =
      R"({"policies": {"WebsiteFilter": {"Block": [")" + firefox_block_pattern("alpha.com") + R"("]}}})";
  struct Case {
    std::string name;
    std::size_t browser;
    std::vector<std::pair<std::string, std::string>> files;  // name and text; an empty text removes the file
    BrowserVerdict verdict;
    std::string detail;  // a part of the detail
    // File names only; the loop turns them into full paths in the browser's folder before
    // comparing.
    std::vector<std::string> overriding;
  };
  // Each row starts from freshly created files and states only what differs. In the row about the
  // later file, files count in name order: 00-early.json comes before calmora.json and loses,
  // zz-admin.json comes after it and wins, and zz-other.json sets no block list and so is not
  // reported.
  const std::vector<Case> cases = {
      {"listed",
       kChromium,
       {{"calmora.json", R"({"URLBlocklist":["alpha.com"]})"}},
       BrowserVerdict::BlocksSites,
       "is in place",
       {}},
      {"not listed",
       kChromium,
       {{"calmora.json", R"({"URLBlocklist":["beta.com"]})"}},
       BrowserVerdict::NotSetUp,
       "does not list alpha.com",
       {}},
      {"our file missing", kChromium, {{"calmora.json", ""}}, BrowserVerdict::NotSetUp, "is missing", {}},
      {"our file damaged",
       kChromium,
       {{"calmora.json", "{\"URLBlocklist\": ["}},
       BrowserVerdict::NotSetUp,
       "is damaged",
       {}},
      {"a later file's list wins",
       kChromium,
       {{"calmora.json", R"({"URLBlocklist":["alpha.com"]})"},
        {"00-early.json", R"({"URLBlocklist":["gamma.com"]})"},
        {"zz-admin.json", R"({"URLBlocklist":["gamma.com"], "HomepageLocation": "x"})"},
        {"zz-other.json", R"({"HomepageLocation": "x"})"}},
       BrowserVerdict::Overridden,
       "zz-admin.json sets its own block list",
       {"zz-admin.json"}},
      {"firefox listed",
       kFirefox,
       {{"policies.json", firefox_listing}},
       BrowserVerdict::BlocksSites,
       "is in place",
       {}},
      {"firefox not listed",
       kFirefox,
       {{"policies.json", firefox_policies_skeleton()}},
       BrowserVerdict::NotSetUp,
       "does not list *://*.alpha.com/*",
       {}},
      {"firefox damaged", kFirefox, {{"policies.json", "{"}}, BrowserVerdict::NotSetUp, "is not valid JSON", {}},
      {"firefox without our record",
       kFirefox,
       {{"policies.json", firefox_listing}, {"calmora.json", ""}},
       BrowserVerdict::NotSetUp,
       "calmora.json is missing",
       {}},
  };
  for (const auto& row : cases) {
    // Removes what the row before left behind; otherwise a file such as zz-admin.json would still
    // override in later rows.
    fs::remove_all(root_.path() / "etc");
    testing::create_browser_files(locations_);
    for (const auto& [name, text] : row.files) {
      if (text.empty()) {
        fs::remove(file(row.browser, name));
      } else {
        write_text(file(row.browser, name), text);
      }
    }
    auto check = check_policy_files(browser(row.browser), {"alpha.com"});
    EXPECT_EQ(check.verdict, row.verdict) << row.name << ": " << check.detail;
    EXPECT_NE(check.detail.find(row.detail), std::string::npos) << row.name << ": " << check.detail;
    std::vector<fs::path> overriding;
    for (const auto& name : row.overriding) overriding.push_back(file(row.browser, name));
    // Compared as a whole, so a file reported by mistake fails the row as well.
    EXPECT_EQ(check.overriding_files, overriding) << row.name;
    // This check only reads files and must not claim that a browser was asked.
    EXPECT_FALSE(check.probed) << row.name;
  }
}

TEST_F(PolicyFiles, AFileTheUsersBrowserCannotReadIsNotSetUp) {
  write_text(file(kChromium, "calmora.json"), R"({"URLBlocklist":["alpha.com"]})");
  // Mode 0200 leaves no read permission for anyone. Root could still open the file, so the verdict
  // has to hold for the user's browser and not for the process that runs the test.
  fs::permissions(file(kChromium, "calmora.json"), fs::perms::owner_write);
  auto check = check_policy_files(browser(kChromium), {"alpha.com"});
  EXPECT_EQ(check.verdict, BrowserVerdict::NotSetUp);
  EXPECT_NE(check.detail.find("cannot be read by the browser"), std::string::npos) << check.detail;
}

TEST_F(PolicyFiles, WithoutABlockTheFilesNeedOnlyBeInPlace) {
  // With no sites to look for, the files as created are enough. Once the folder is gone, the
  // verdict turns to NotSetUp even though nothing is blocked.
  EXPECT_EQ(check_policy_files(browser(kChromium), {}).verdict, BrowserVerdict::BlocksSites);
  EXPECT_EQ(check_policy_files(browser(kFirefox), {}).verdict, BrowserVerdict::BlocksSites);
  fs::remove_all(browser(kChromium).folder);
  EXPECT_EQ(check_policy_files(browser(kChromium), {}).verdict, BrowserVerdict::NotSetUp);
}

TEST_F(PolicyFiles, OnlyBrowsersWhoseProgramIsThereAreChecked) {
  locations_.browsers[kChromium].executables = {root_.path() / "nowhere" / "chromium"};
  // The first path does not exist but /bin/true does, so one existing program in the list is
  // enough for the browser to count as installed. Chromium gets only a missing path and has to
  // drop out of the report.
  locations_.browsers[kFirefox].executables = {root_.path() / "nowhere" / "firefox", "/bin/true"};
  SelfTestSettings settings;
  settings.scratch = root_.path() / "scratch";
  auto report = run_block_self_test(locations_, {}, settings);
  ASSERT_EQ(report.browsers.size(), 1u);
  EXPECT_EQ(report.browsers[0].browser, "firefox");
  EXPECT_FALSE(report.browsers[0].probed) << "nothing to ask for without a block";
  EXPECT_GT(report.checked_at, 0u);

  // A block of addresses only: the browser would go to the address itself, so it is not asked.
  write_text(file(kFirefox, "policies.json"),
             R"({"policies": {"WebsiteFilter": {"Block": [")" + firefox_block_pattern("10.1.2.3") + R"("]}}})");
  // The file check still runs and finds the address listed, so the verdict is BlocksSites although
  // no browser was started.
  auto addresses = run_block_self_test(locations_, {"10.1.2.3"}, settings);
  ASSERT_EQ(addresses.browsers.size(), 1u);
  EXPECT_EQ(addresses.browsers[0].verdict, BrowserVerdict::BlocksSites) << addresses.browsers[0].detail;
  EXPECT_FALSE(addresses.browsers[0].probed);
}

// The real browsers of this machine with their real policy folders under /etc.
class SelfTestWithBrowsers : public ::testing::Test {
 protected:
  // Skips happen before anything under /etc is touched, and restorer_ is created only after the
  // last of them. Whether it is set therefore tells TearDown if there is anything to undo.
  void SetUp() override {
    if (!platform::running_as_root()) GTEST_SKIP() << "the set-up writes /etc: run as root";
    locations_ = testing::locations_under(root_.path());
    locations_.browsers = production_browser_folders();
    for (auto index : {kChromium, kFirefox}) {
      if (!installed_executable(locations_.browsers[index]))
        GTEST_SKIP() << "needs the chromium and firefox-esr packages";
    }
    if (testing::site_blocking_set_up_here())
      GTEST_SKIP() << "site blocking is set up on this machine: not touching it";
    restorer_ = std::make_unique<testing::EtcRestorer>();
    // The test already runs as root, so the helper is started without a command in front that
    // would raise its rights.
    locations_.elevation_prefix = {};
    locations_.policy_helper = testing::policy_helper_under_test();
    // Has to come before the commands run, since their JSON arguments carry no locations.
    use_locations(locations_);
    register_block_commands(registry_);
    register_block_self_test_command(registry_);
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skip in SetUp as well; without this return a skipped test
    // would clear the machine's block policy.
    if (!restorer_) return;
    // The added files go first, then the policy is cleared. restorer_ is destroyed later, with the
    // fixture, and so still exists during both steps.
    for (const auto& extra : extra_files_) fs::remove(extra);
    clear_block_policy(locations_, true);
  }

  bridge::Json run(const std::string& name, const bridge::Json& args) {
    // Prepares the command and runs it at once on this thread, without dispatch or an executor.
    // The name has to be registered, because the result of find is used unchecked.
    return registry_.find(name)->prepare(args, {"main"})();
  }
  // The answer's entry for one browser.
  static bridge::Json entry(const bridge::Json& answer, const std::string& browser) {
    for (const auto& item : answer["browsers"]) {
      if (item["browser"] == browser) return item;
    }
    // Null stands for a browser that the report leaves out, as the test expects for chrome.
    return nullptr;
  }
  void add_chromium_file(const std::string& name, const std::string& text) {
    auto file = locations_.browsers[kChromium].folder / name;
    write_text(file, text);
    // Remembered for TearDown, because the file lies in the browser's real policy folder and not
    // in root_.
    extra_files_.push_back(file);
  }

  testing::TempFolder root_;
  std::unique_ptr<testing::EtcRestorer> restorer_;
  BlockerLocations locations_;
  bridge::Registry registry_;
  std::vector<fs::path> extra_files_;
};

// Walks one installation through its states: not set up, blocking, overridden by an allow list,
// and overridden by another block list. Each step builds on the files of the one before, so the
// order cannot be changed.
TEST_F(SelfTestWithBrowsers, AsksEachBrowserAndFindsWhatOverridesOurList) {
  auto before = run("check_site_blocking", bridge::Json::object());
  EXPECT_EQ(entry(before, "chromium")["result"], "notSetUp") << before.dump();
  EXPECT_EQ(entry(before, "firefox")["result"], "notSetUp") << before.dump();

  ASSERT_EQ(run("site_blocking_setup", bridge::Json::object()), bridge::Json(true));
  // The domain lies under .example, a top-level name reserved for such uses, so no real site is
  // involved.
  run("set_block_policy",
      {{"apps", bridge::Json::array()}, {"domains", {"calmora-test.example"}}, {"endsAt", 0}, {"strict", false}});
  auto blocking = run("check_site_blocking", bridge::Json::object());
  for (const char* browser : {"chromium", "firefox"}) {
    auto item = entry(blocking, browser);
    EXPECT_EQ(item["result"], "blocksSites") << item.dump();
    // Here the browser itself was asked; the right files alone would not satisfy this.
    EXPECT_EQ(item["probed"], true) << item.dump();
  }
  EXPECT_TRUE(entry(blocking, "chrome").is_null()) << "not installed here";
  // Equal times are allowed, since both checks may fall within the same tick of the clock.
  EXPECT_GE(blocking["checkedAt"].get<std::uint64_t>(), before["checkedAt"].get<std::uint64_t>());

  // An allow list elsewhere in the folder: our file looks right, the browser
  // itself shows that it no longer refuses the site.
  add_chromium_file("zz-allow.json", R"({"URLAllowlist": ["calmora-test.example"]})");
  auto allowed = entry(run("check_site_blocking", bridge::Json::object()), "chromium");
  EXPECT_EQ(allowed["result"], "overridden") << allowed.dump();
  // An allow list is not a competing block list, so the file check names no culprit. The verdict
  // comes from the probe alone, which is why files is empty while probed is true.
  EXPECT_EQ(allowed["files"], bridge::Json::array());
  EXPECT_EQ(allowed["probed"], true);

  add_chromium_file("zz-list.json", R"({"URLBlocklist": ["example.org"]})");
  auto listed = entry(run("check_site_blocking", bridge::Json::object()), "chromium");
  EXPECT_EQ(listed["result"], "overridden") << listed.dump();
  // zz-list.json sorts after calmora.json and sets URLBlocklist, so it is named with its full
  // path. zz-allow.json is still in the folder but sets no block list, so it must not appear.
  EXPECT_EQ(listed["files"], bridge::Json::array({(locations_.browsers[kChromium].folder / "zz-list.json").string()}));
}

}  // namespace
}  // namespace calmora::blocker
