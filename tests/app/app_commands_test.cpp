/*
 * Drives the application's commands through the real registry and dispatch, with a host that
 * records calls and an executor that runs tasks at once. Each test calls a command by name with
 * JSON arguments, then checks the outcome and what reached the host. Because nothing is deferred,
 * the answer has to be there when dispatch returns. The fixture is built anew for each test, so
 * counts start at zero.
 */
#include "app/app_commands.h"

#include <gtest/gtest.h>

#include <optional>

#include "bridge/dispatch.h"

namespace calmora::app {
namespace {

using bridge::Json;

// Stands in for the desktop and keeps what commands ask of it, so a test can also prove that
// nothing was asked.
class RecordingHost : public desktop::DesktopHost {
 public:
  void set_tray_title(const std::string& text) override { titles.push_back(text); }
  void show_interstitial() override { ++shown; }
  void hide_interstitial() override { ++hidden; }
  // Not recorded; no test here looks at it.
  void set_sleep_inhibited(bool) override {}
  void quit(int code) override { quit_code = code; }

  std::vector<std::string> titles;
  int shown = 0;
  int hidden = 0;
  // Optional, so that a quit with code 0 differs from no quit at all.
  std::optional<int> quit_code;
};

// Runs worker bodies at once on the calling thread.
class InlineExecutor : public bridge::Executor {
 public:
  // Running the task inside the call removes all timing from the tests, but it also means they
  // show nothing about threads.
  void on_worker(bridge::Task task) override { task(); }
  void on_serial_worker(bridge::Task task) override { task(); }
  void on_event_loop(bridge::Task task) override { task(); }
};

// The commands are registered with references to host and inhibitor, which are declared before
// registry and so outlive it.
class AppCommands : public ::testing::Test {
 protected:
  AppCommands() : inhibitor([](bool) {}) { register_app_commands(registry, host, inhibitor); }

  // Sends one call as the window "main" and returns its outcome. A command that never answers
  // fails the test here and yields the failure "no answer", so the caller can go on without
  // reading an empty optional.
  bridge::Outcome call(const std::string& name, const Json& args) {
    std::optional<bridge::Outcome> answer;
    bridge::dispatch(registry, executor, name, args, {"main"}, [&](bridge::Outcome o) { answer = std::move(o); });
    EXPECT_TRUE(answer.has_value()) << name;
    return answer.value_or(bridge::Outcome::failure("no answer"));
  }

  RecordingHost host;
  desktop::SleepInhibitor inhibitor;
  bridge::Registry registry;
  InlineExecutor executor;
};

TEST_F(AppCommands, RegistersExactlyTheEighteenCommands) {
  // In alphabetical order, because the comparison with names() is exact: an added, missing or
  // differently ordered name fails.
  std::vector<std::string> expected = {"active_window",       "block_status",
                                       "check_site_blocking", "clear_block_policy",
                                       "idle_seconds",        "lan_firewall_allow",
                                       "lan_firewall_status", "lan_register_desktop",
                                       "lan_start",           "open_permission_settings",
                                       "permission_status",   "quit_app",
                                       "set_block_policy",    "set_interstitial_visible",
                                       "set_sleep_inhibited", "set_tray_title",
                                       "site_blocking_setup", "site_blocking_status"};
  EXPECT_EQ(registry.names(), expected);
}

TEST_F(AppCommands, RefusesBadArgumentsWithTheCommandAndKeyBeforeRunning) {
  struct Case {
    std::string command;
    Json args;
    // The argument that the error has to name.
    std::string key;
  };
  // Covers missing keys, wrong types and bad values. A flag must be a real boolean, so 1 and
  // "true" are refused; endsAt must be a whole number that is not negative, so -1 and 1.5 are
  // refused; one number among the apps spoils the list.
  const std::vector<Case> cases = {
      {"set_sleep_inhibited", Json::object(), "inhibited"},
      {"set_sleep_inhibited", {{"inhibited", "true"}}, "inhibited"},
      {"set_sleep_inhibited", {{"inhibited", 1}}, "inhibited"},
      {"set_tray_title", {{"text", nullptr}}, "text"},
      {"open_permission_settings", {{"kind", 3}}, "kind"},
      {"set_interstitial_visible", {{"minimizeBehind", true}}, "visible"},
      {"set_interstitial_visible", {{"visible", true}, {"minimizeBehind", "yes"}}, "minimizeBehind"},
      {"set_block_policy",
       {{"apps", Json::array()}, {"domains", Json::array()}, {"endsAt", -1}, {"strict", false}},
       "endsAt"},
      {"set_block_policy",
       {{"apps", Json::array()}, {"domains", Json::array()}, {"endsAt", 1.5}, {"strict", false}},
       "endsAt"},
      {"set_block_policy", {{"apps", {"a", 2}}, {"domains", Json::array()}, {"endsAt", 1}, {"strict", false}}, "apps"},
      {"set_block_policy", {{"apps", Json::array()}, {"domains", Json::array()}, {"endsAt", 1}}, "strict"},
      {"clear_block_policy", {{"force", "yes"}}, "force"},
      {"lan_register_desktop", {{"platform", "linux"}, {"name", "Desk"}, {"deviceToken", nullptr}}, "deviceId"},
      {"lan_register_desktop",
       {{"deviceId", "desktop-1"}, {"platform", "linux"}, {"name", "Desk"}, {"deviceToken", 5}},
       "deviceToken"},
  };
  for (const auto& c : cases) {
    auto outcome = call(c.command, c.args);
    ASSERT_FALSE(outcome.ok) << c.command << " " << c.args.dump();
    // Both names must stand in backquotes; the first row needs `inhibited` and
    // `set_sleep_inhibited` in its error.
    EXPECT_NE(outcome.error.find("`" + c.key + "`"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find("`" + c.command + "`"), std::string::npos) << outcome.error;
  }
  // The refused calls for the title and the block screen must not have reached the host.
  EXPECT_EQ(host.shown, 0);
  EXPECT_TRUE(host.titles.empty());
}

TEST_F(AppCommands, UnknownNamesFailAsNotFound) {
  // Names match exactly: a capital letter or a trailing space makes another name. The empty name
  // leaves two spaces in a row in the error.
  for (const char* name : {"nope", "Active_window", "active_window ", ""}) {
    auto outcome = call(name, Json::object());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "command " + std::string(name) + " not found");
  }
}

TEST_F(AppCommands, InterstitialVisibilityTreatsMissingOrNullMinimizeAsFalse) {
  EXPECT_TRUE(call("set_interstitial_visible", {{"visible", true}}).ok);
  EXPECT_TRUE(call("set_interstitial_visible", {{"visible", true}, {"minimizeBehind", nullptr}}).ok);
  EXPECT_TRUE(call("set_interstitial_visible", {{"visible", false}}).ok);
  // Three calls: two with visible true give 2 shown, and one with false gives 1 hidden.
  EXPECT_EQ(host.shown, 2);
  EXPECT_EQ(host.hidden, 1);
}

TEST_F(AppCommands, SystemCommandsAnswerNullAndActOnTheHost) {
  auto title = call("set_tray_title", {{"text", "Deep · 24:59"}});
  EXPECT_TRUE(title.ok);
  EXPECT_TRUE(title.value.is_null());
  EXPECT_EQ(host.titles, std::vector<std::string>{"Deep · 24:59"});
  EXPECT_TRUE(call("open_permission_settings", {{"kind", "screenRecording"}}).value.is_null());
  EXPECT_TRUE(call("quit_app", Json::object()).ok);
  EXPECT_EQ(host.quit_code, 0);
  auto status = call("permission_status", Json::object());
  ASSERT_TRUE(status.ok);
  EXPECT_EQ(status.value["platform"], "linux");
  // The first key is checked too, so the order of the answer's keys matters at least there.
  EXPECT_EQ(status.value.begin().key(), "platform");
  EXPECT_EQ(status.value["version"], CALMORA_VERSION);
  // The test program does not run from the installed place.
  EXPECT_EQ(status.value["siteBlockingMode"], "ownedFiles");
}

}  // namespace
}  // namespace calmora::app
