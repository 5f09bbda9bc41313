#include "blocker/enforcement.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <set>

#include "blocker/policy_control.h"
#include "blocker/served_time.h"
#include "blocker/policy_file.h"
#include "blocker_test_support.h"
#include "child_process.h"
#include "platform/key_injection.h"
#include "platform/desktop.h"
#include "platform/linux/guard_files.h"
#include "platform/run_program.h"

namespace calmora::blocker {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::eventually;

std::uint32_t closed_count(const std::string& name) {
  auto counts = closed_counts();
  auto found = counts.find(name);
  // A name that has not been closed yet has no entry, which counts as zero.
  return found == counts.end() ? 0 : found->second;
}

std::uint32_t all_closed() {
  auto counts = closed_counts();
  return std::accumulate(counts.begin(), counts.end(), 0u,
                         [](auto sum, const auto& entry) { return sum + entry.second; });
}

// The listed processes among those given, once each shows its own program.
std::vector<platform::ProcessInfo> processes_of(const std::set<std::int64_t>& pids) {
  std::vector<platform::ProcessInfo> processes;
  // The result is ignored on purpose: after five seconds the last listing is returned even if it
  // is short, so a caller that needs all the processes has to check the size.
  eventually(
      [&] {
        processes = platform::list_processes();
        std::erase_if(processes, [&](const auto& process) {
          // Until exec has replaced the forked test, the process still shows the test's program.
          return !pids.contains(process.pid) || process.image_path.ends_with("blocker_tests");
        });
        // Foreign pids are already erased, so equal sizes mean that each wanted process is listed
        // with its own program. An empty set is satisfied at once.
        return processes.size() == pids.size();
      },
      std::chrono::seconds(5));
  return processes;
}

void copy_program(const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  // copy_file throws if the target exists, so each path can be filled once.
  std::filesystem::copy_file("/bin/sleep", to);
  std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

// An installed application that the tests' processes can be recognised by:
// its desktop entry lies in a folder put first in XDG_DATA_DIRS before any
// test reads the entries. A second entry runs `sh -c …`, so it is named
// after no program of its own.
class InstalledApps : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<testing::TempFolder>();
    program_ = folder_->path() / "apps" / "pixelpaint";
    copy_program(program_);
    auto share = folder_->path() / "share";
    // Three names lead to this program: the file name pixelpaint, the entry's Name and its
    // StartupWMClass. The Exec line ties them to the executable's path.
    testing::write_text(share / "applications" / "pixelpaint.desktop",
                        "[Desktop Entry]\nType=Application\nName=Pixel Studio\nStartupWMClass=PixelWorks\nExec=" +
                            program_.string() + " %F\n");
    testing::write_text(share / "applications" / "shell-notes.desktop",
                        "[Desktop Entry]\nType=Application\nName=Shell Notes\nExec=sh -c \"echo notes\"\n");
    const char* previous = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable means these two folders by the XDG convention. Setting the
    // variable without them would hide the system's own entries.
    std::string rest = previous != nullptr && *previous != '\0' ? previous : "/usr/local/share:/usr/share";
    setenv("XDG_DATA_DIRS", (share.string() + ":" + rest).c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }
  static const std::filesystem::path& pixel_paint() { return program_; }

 private:
  std::unique_ptr<testing::TempFolder> folder_;
  // Static, so that tests can ask for the path without holding the environment object, which
  // belongs to GoogleTest.
  static inline std::filesystem::path program_;
};

// Registered while globals are initialised, which is before the tests start, so SetUp runs ahead
// of all of them. GoogleTest deletes the object.
[[maybe_unused]] const auto* const installed_apps = ::testing::AddGlobalTestEnvironment(new InstalledApps);

class Enforcement : public ::testing::Test {
 protected:
  // A copy of sleep(1) at the given place under the test folder, so that the
  // process carries that executable name and path.
  std::filesystem::path program_at(const std::filesystem::path& relative) {
    auto path = root_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file("/bin/sleep", path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  // The process sleeps for 300 seconds, far longer than any wait in these tests, so an earlier end
  // means that something closed it.
  std::unique_ptr<ChildProcess> start(const std::filesystem::path& relative, bool ignore_terminate = false) {
    auto path = program_at(relative);
    ChildProcess::Options options;
    options.ignore_terminate = ignore_terminate;
    return std::make_unique<ChildProcess>(path, std::vector<std::string>{path.string(), "300"}, options);
  }

  testing::TempFolder root_;
  // Carries what one pass knows into the next, such as which processes were already asked to end.
  // Each test gets a fresh one.
  EnforcementMemory memory_;
};

TEST_F(Enforcement, ClosesBlockedAppsByNameWithinTwoPasses) {
  auto discord = start("bin/discord");
  auto stubborn = start("bin/slack", true);  // ignores the request to end
  // Its folder contains a blocked name and its own name is on the list below, yet it has to
  // survive both passes.
  auto protected_one = start("slack-tools/dbus-daemon");
  auto bystander = start("bin/notepad");
  auto discord_before = closed_count("discord");
  auto slack_before = closed_count("slack");
  Policy policy;
  // The list also names the test program itself, so a pass that did not spare its own process
  // would end the test run.
  policy.apps = {"discord", "slack", "dbus-daemon", "blocker_tests"};

  enforce_policy(policy, memory_);
  EXPECT_TRUE(discord->wait_until_ended(5s));
  // The first pass merely asks, and this process ignores the request. It is already counted as
  // closed at this point.
  EXPECT_TRUE(stubborn->running());
  EXPECT_EQ(closed_count("discord"), discord_before + 1);
  EXPECT_EQ(closed_count("slack"), slack_before + 1);

  // Needs the same memory as the first pass: that is how a process that was asked before gets
  // ended by force now.
  enforce_policy(policy, memory_);
  EXPECT_TRUE(stubborn->wait_until_ended(5s));
  EXPECT_EQ(closed_count("slack"), slack_before + 1);  // one close, counted once
  EXPECT_TRUE(protected_one->running());
  EXPECT_TRUE(bystander->running());
}

// A pass over a policy of sites alone does not list processes, but one asked
// to end under the policy before still gets ended.
TEST_F(Enforcement, StubbornProcessIsEndedAfterThePolicyTurnsToSitesAlone) {
  auto stubborn = start("bin/slack", true);
  Policy apps;
  apps.apps = {"slack"};
  // Handed over directly, so that the request is recorded in memory_ before the policy changes.
  close_blocked_processes(apps, processes_of({stubborn->pid()}), memory_);
  ASSERT_TRUE(stubborn->running());

  Policy sites;
  sites.domains = {"calmora-test.invalid"};
  enforce_policy(sites, memory_);
  EXPECT_TRUE(stubborn->wait_until_ended(5s));
  enforce_policy(sites, memory_);  // sees it gone and forgets it
  EXPECT_TRUE(memory_.asked_to_end.empty());
}

// A process that execs a blocked program keeps its pid and start time: it is
// known by the program it runs now, not by the one it ran when first listed.
TEST_F(Enforcement, ProcessThatTurnsIntoABlockedProgramIsClosed) {
  auto discord = program_at("bin/discord");
  auto go = root_.path() / "go";
  // After the script, "sh" becomes $0, the marker file $1 and the program $2. The shell looks for
  // the marker every 20 ms and then replaces itself, so the pid stays the same while the program
  // changes.
  ChildProcess launcher("/bin/sh", {"sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.02; done; exec \"$2\" 300", "sh",
                                    go.string(), discord.string()});
  Policy policy;
  policy.apps = {"discord"};
  // This pass sees the process as a shell and may remember it as one; the later pass has to look
  // again.
  close_blocked_processes(policy, processes_of({launcher.pid()}), memory_);
  EXPECT_TRUE(launcher.running());

  // An empty file is enough, since the script tests for existence alone.
  testing::write_text(go, "");
  std::vector<platform::ProcessInfo> listed;
  // Waits for the name to change, because exec happens some time after the marker appears.
  ASSERT_TRUE(eventually(
      [&] {
        listed = processes_of({launcher.pid()});
        return listed.size() == 1 && listed[0].command_name == "discord";
      },
      5s));
  EXPECT_EQ(listed[0].image_path, discord.string());
  // Uses the same memory as before. If identities were remembered by pid and start time alone, the
  // process would still pass for a shell and stay open.
  close_blocked_processes(policy, listed, memory_);
  EXPECT_TRUE(launcher.wait_until_ended(5s));
}

// A pass in which no task started reads only the processes listed before, yet
// one of them may have exec'd another program, ended, or become a zombie since.
TEST_F(Enforcement, ListingSeesExecsAndEndsOfProcessesListedBefore) {
  auto discord = program_at("bin/discord");
  auto go = root_.path() / "go";
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  // Once waiting, the shell starts no task: `read` and `exec` are its own.
  ChildProcess launcher("/bin/sh",
                        {"sh", "-c", "read line < \"$1\"; exec \"$2\" 300", "sh", go.string(), discord.string()});
  auto ending = start("bin/notepad");
  auto reaped = start("bin/notes");
  ASSERT_EQ(processes_of({launcher.pid(), ending->pid(), reaped->pid()}).size(), 3u);

  {
    std::ofstream writer(go);
    writer << "go\n";
  }
  ::kill(static_cast<pid_t>(ending->pid()), SIGKILL);  // not reaped yet: a zombie
  ::kill(static_cast<pid_t>(reaped->pid()), SIGKILL);
  ASSERT_TRUE(reaped->wait_until_ended(5s));
  std::vector<platform::ProcessInfo> listed;
  ASSERT_TRUE(eventually(
      [&] {
        listed = platform::list_processes();
        std::erase_if(listed, [&](const auto& process) {
          return process.pid != launcher.pid() && process.pid != ending->pid() && process.pid != reaped->pid();
        });
        return listed.size() == 1 && listed[0].command_name == "discord";
      },
      5s));
  EXPECT_EQ(listed[0].pid, launcher.pid());
  EXPECT_EQ(listed[0].image_path, discord.string());
}

// Which blocked names close which programs. Only the processes started here
// are handed to the pass, so nothing else on the machine is ever ended.
TEST_F(Enforcement, ProgramsAreKnownByTheirOwnNamesNeverByTheirFolders) {
  struct Program {
    const char* label;
    std::filesystem::path executable;
    std::string first_argument;
  };
  const auto at = [&](const char* relative) { return root_.path() / relative; };
  // The path and the first argument are set apart on purpose. "launcher" runs bin/sleeper but
  // calls itself code/tools/launcher, so it can be known by either base name, while the folder
  // names must not count.
  const std::vector<Program> programs = {
      {"server", at("code/myproject/build/server"), at("code/myproject/build/server").string()},
      {"worker", at("tmp/jobs/worker"), at("tmp/jobs/worker").string()},
      {"launcher", at("bin/sleeper"), at("code/tools/launcher").string()},
      {"arc", at("bin/arc"), at("bin/arc").string()},
      {"sh", at("bin/sh"), "sh"},
      {"vivaldi", at("bin/vivaldi"), at("bin/vivaldi").string()},
      {"pixelpaint", InstalledApps::pixel_paint(), InstalledApps::pixel_paint().string()},
  };
  for (const auto& program : programs) {
    // pixelpaint was already put in place by InstalledApps, and copying over it would throw.
    if (!std::filesystem::exists(program.executable)) copy_program(program.executable);
  }
  struct Case {
    std::vector<std::string> apps;
    bool strict_with_sites;
    std::set<std::string> closed;
  };
  // The first case blocks nothing but folder names from the paths above and must close nothing.
  // The last blocks no app by name, so what closes there is due to the strict block with sites.
  const Case cases[] = {
      {{"code", "myproject", "build", "tmp", "jobs", "tools", "bin", "apps"}, false, {}},
      {{"server"}, false, {"server"}},
      {{"worker"}, false, {"worker"}},
      {{"launcher"}, false, {"launcher"}},  // the first argument's base name
      {{"sleeper"}, false, {"launcher"}},   // the executable's name
      {{"arc"}, false, {"arc"}},
      {{"studio"}, false, {"pixelpaint"}},      // the desktop entry's Name
      {{"pixelworks"}, false, {"pixelpaint"}},  // its StartupWMClass
      {{"notes"}, false, {}},                   // an entry that runs sh names no sh
      {{}, true, {"vivaldi"}},                  // "arc" is no browser on Linux
  };
  // Every case starts all programs anew, because the case before has ended some of them. Those
  // left over are killed when the map goes out of scope.
  for (const auto& c : cases) {
    std::string label = ::testing::PrintToString(c.apps) + (c.strict_with_sites ? " strict with sites" : "");
    std::map<std::string, std::unique_ptr<ChildProcess>> started;
    std::set<std::int64_t> ours;
    for (const auto& program : programs) {
      auto child =
          std::make_unique<ChildProcess>(program.executable, std::vector<std::string>{program.first_argument, "300"});
      ours.insert(child->pid());
      started.emplace(program.label, std::move(child));
    }
    auto processes = processes_of(ours);
    // A process missing from the list could not be closed, and the case would then say nothing
    // about it.
    ASSERT_EQ(processes.size(), ours.size()) << label;
    Policy policy;
    policy.apps = c.apps;
    if (c.strict_with_sites) {
      policy.strict = true;
      policy.domains = {"example.com"};
    }
    auto before = all_closed();
    // Fresh for each case, so that no request or remembered identity carries over.
    EnforcementMemory memory;
    close_blocked_processes(policy, processes, memory);
    // Compares the total over all names, which also catches a close counted twice or under an
    // unexpected name. Blocking "sleeper" must raise it by exactly one.
    EXPECT_EQ(all_closed() - before, c.closed.size()) << label;
    for (auto& [name, child] : started) {
      if (c.closed.contains(name)) {
        EXPECT_TRUE(child->wait_until_ended(5s)) << label << ": " << name;
      } else {
        EXPECT_TRUE(child->running()) << label << ": " << name;
      }
    }
  }
}

TEST_F(Enforcement, StrictBlockWithSitesClosesBrowsersThatCannotTakeOurList) {
  auto vivaldi = start("bin/vivaldi");
  auto opera = start("bin/opera");
  auto chromium = start("bin/chromium");
  auto firefox = start("bin/firefox-esr");
  auto vivaldi_before = closed_count("vivaldi");
  auto opera_before = closed_count("opera");
  // No apps are listed, so strictness together with a site is the sole ground for closing anything
  // here.
  Policy policy;
  policy.strict = true;
  policy.domains = {"example.com"};

  // The pass receives these four processes and no others, so a browser open on the machine is left
  // alone.
  close_blocked_processes(policy, processes_of({vivaldi->pid(), opera->pid(), chromium->pid(), firefox->pid()}),
                          memory_);
  EXPECT_TRUE(vivaldi->wait_until_ended(5s));
  EXPECT_TRUE(opera->wait_until_ended(5s));
  // These two stay open under the same policy, which sets them apart from the two browsers above.
  EXPECT_TRUE(chromium->running());
  EXPECT_TRUE(firefox->running());
  EXPECT_EQ(closed_count("vivaldi"), vivaldi_before + 1);
  EXPECT_EQ(closed_count("opera"), opera_before + 1);
  EXPECT_EQ(closed_count("chromium"), 0u);
  EXPECT_EQ(closed_count("firefox-esr"), 0u);
}

TEST_F(Enforcement, BrowsersStayWithoutAStrictBlockWithSites) {
  auto firefox = start("bin/firefox");
  auto before = closed_count("firefox");
  Policy not_strict;
  not_strict.domains = {"example.com"};
  Policy strict_without_sites;
  strict_without_sites.strict = true;
  strict_without_sites.apps = {"discord"};
  // Each policy lacks one half of the condition: the first has a site but is not strict, the
  // second is strict but has no site.
  for (const auto& policy : {not_strict, strict_without_sites}) enforce_policy(policy, memory_);
  EXPECT_EQ(closed_count("firefox"), before);
  EXPECT_TRUE(firefox->running());
}

TEST_F(Enforcement, ForegroundBrowserTabNamingABlockedSiteGetsCtrlW) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/with-display.sh)";
  struct Case {
    const char* title;
    std::vector<std::string> domains;
    bool closes;
  };
  // The keyword comes from the domain and has to match a whole word of the title: "youtube.com"
  // matches "YouTube" but not "youtuber". "x.com" gives no keyword, so it cannot match a title.
  const Case cases[] = {
      {"YouTube - Chromium", {"youtube.com", "x.com"}, true},
      {"YouTube - Chromium", {"x.com"}, false},  // no keyword
      {"My youtuber channel - Chromium", {"youtube.com"}, false},
      {"Weather - Chromium", {"youtube.com"}, false},
  };
  auto helper = root_.path() / "bin" / "chromium";
  std::filesystem::create_directories(helper.parent_path());
  // The helper is copied under a browser's name, because the pass judges the window by the program
  // behind it.
  std::filesystem::copy_file(CALMORA_KEY_WINDOW_HELPER, helper);
  std::vector<std::pair<std::string, std::string>> told;
  // The listener holds a reference to `told`, so it is taken out again below before the vector
  // goes out of scope.
  set_close_listener(
      [&told](const std::string& name, const std::string& matched) { told.emplace_back(name, matched); });
  int round = 0;
  for (const auto& c : cases) {
    // A new file for each round, so keys from an earlier window cannot be mistaken for this one's.
    auto output = root_.path() / ("keys-" + std::to_string(round++));
    ChildProcess::Options options;
    options.output_file = output;
    ChildProcess window(helper, {helper.string(), c.title}, options);
    // The pass looks at whichever window is in front, so running it before this window is there
    // would test another one.
    ASSERT_TRUE(eventually(
        [&] {
          auto foreground = platform::foreground_window();
          return foreground && foreground->pid == window.pid();
        },
        5s))
        << c.title;
    auto before = closed_count("chromium");
    Policy policy;
    policy.domains = c.domains;
    enforce_policy(policy, memory_);
    if (c.closes) {
      // The window manager hands the window the keyboard focus shortly after
      // showing it as active; until then a pass sends nothing.
      eventually(
          [&] {
            // The count is checked before another pass is run, so no further pass follows once a
            // close has been counted.
            if (closed_count("chromium") > before) return true;
            enforce_policy(policy, memory_);
            return false;
          },
          5s);
      EXPECT_EQ(closed_count("chromium"), before + 1) << c.title;
      // The window writes the key to its file some time after it was sent, hence the wait. An
      // exact match also rules out a second key press.
      EXPECT_TRUE(eventually([&] { return testing::read_text(output) == "ctrl+w\n"; }, 5s)) << c.title;
    } else {
      EXPECT_EQ(closed_count("chromium"), before) << c.title;
    }
    // Closing a tab sends a key and must leave the browser process running.
    EXPECT_TRUE(window.running());
  }
  set_close_listener({});
  // The page hears of the close with the site's keyword, which names the rule that caught it.
  EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"chromium", "youtube"}}));
}

TEST_F(Enforcement, CtrlWReachesOnlyTheBrowserWindowThatStillHasTheFocus) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/with-display.sh)";
  // Opens a window under the given program name, waits until it is in front, and returns its
  // process together with its window handle.
  const auto window_of = [&](const char* name, const char* title, const std::filesystem::path& output) {
    auto program = root_.path() / "bin" / name;
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(CALMORA_KEY_WINDOW_HELPER, program);
    ChildProcess::Options options;
    options.output_file = output;
    auto window = std::make_unique<ChildProcess>(program, std::vector<std::string>{program.string(), title}, options);
    std::optional<platform::RawForeground> foreground;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and this lambda has to
    // return one. If no window came to the front, the handle is 0.
    EXPECT_TRUE(eventually(
        [&] {
          foreground = platform::foreground_window();
          return foreground && foreground->pid == window->pid();
        },
        5s))
        << name;
    return std::make_pair(std::move(window), foreground ? foreground->window : 0);
  };
  auto browser_keys = root_.path() / "browser-keys";
  auto notes_keys = root_.path() / "notes-keys";
  // The window manager hands the keyboard focus over shortly after it shows a
  // window as active; until then nothing is sent.
  auto [browser, matched] = window_of("chromium", "YouTube - Chromium", browser_keys);
  // Sending returns false as long as the window lacks the focus. The polling stops at the first
  // success, so the browser gets a single Ctrl+W.
  EXPECT_TRUE(eventually([&] { return platform::send_close_tab_keys(matched); }, 5s));
  EXPECT_TRUE(eventually([&] { return testing::read_text(browser_keys) == "ctrl+w\n"; }, 5s));

  // Another window comes to the front after the browser matched.
  auto [notes, notes_window] = window_of("notes", "Notes", notes_keys);
  ASSERT_NE(notes_window, matched);
  // Waits until the focus has really moved to the second window. The successful call also sends it
  // a Ctrl+W, which is why its file is expected to start with one.
  EXPECT_TRUE(eventually([&] { return platform::send_close_tab_keys(notes_window); }, 5s));
  // The browser window still exists but has lost the focus, so the keys must be refused and not
  // land in the window now in front.
  EXPECT_FALSE(platform::send_close_tab_keys(matched));
  // A key typed afterwards arrives after anything sent before it.
  platform::run_program({"xdotool", "key", "a"});
  // Once the "a" has been recorded, earlier keys have been too, so the exact comparisons that
  // follow cannot miss a late one.
  EXPECT_TRUE(eventually([&] { return testing::read_text(notes_keys).ends_with("a\n"); }, 5s));
  EXPECT_EQ(testing::read_text(notes_keys), "ctrl+w\na\n");
  EXPECT_EQ(testing::read_text(browser_keys), "ctrl+w\n");
}

class EnforcementThread : public ::testing::Test {
 protected:
  void SetUp() override {
    locations_ = testing::locations_under(root_.path());
    testing::create_browser_files(locations_);
    use_locations(locations_);
  }
  void TearDown() override { clear_block_policy(locations_, true); }
  static int named_threads() {
    int named = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      if (testing::read_text(task.path() / "comm") == std::string(kEnforcementThreadName) + "\n") ++named;
    }
    return named;
  }
  ChildProcess blocked_app_stand_in() {
    auto path = root_.path() / "bin" / "discord";
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file("/bin/sleep", path);
    return ChildProcess(path, {path.string(), "300"});
  }
  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(EnforcementThread, PolicyWhoseEndHasPassedIsLiftedByTheNextPass) {
  Policy policy;
  policy.domains = {"alpha.com"};
  policy.strict = true;
  // One millisecond in the past, so the policy has expired by the time any pass looks at it.
  policy.ends_at = now_ms() - 1;
  apply_policy(locations_, policy);
  // The test makes no pass of its own; the background thread has to notice the expiry.
  EXPECT_TRUE(eventually([] { return !current_policy().has_value(); }, 3s));
  EXPECT_FALSE(std::filesystem::exists(*policy_file_path(locations_)));
  // Lifting has to remove the guard along with the policy, both its timer and its autostart entry.
  EXPECT_FALSE(std::filesystem::exists(guard_unit_folder(*locations_.guard_folder) / "calmora-guard.timer"));
  EXPECT_FALSE(std::filesystem::exists(guard_autostart_folder(*locations_.guard_folder) / "calmora-guard.desktop"));
  // blocklist_of also returns an empty list for a missing file, so this shows that no site is
  // blocked, not that the file is still there.
  EXPECT_TRUE(testing::blocklist_of(testing::browser_file(locations_, 0)).empty());
}

TEST_F(EnforcementThread, ServedTimeDoesNotHoldAPolicyPastItsEnd) {
  auto ends_at = now_ms() + 1000;
  set_block_policy(locations_, {}, {"alpha.com"}, ends_at, true);
  // Checked right after the policy is set, so that its absence at the end proves a removal and not
  // that it was never written.
  ASSERT_TRUE(read_served_time_file(locations_).has_value());
  EXPECT_TRUE(eventually([] { return !current_policy().has_value(); }, 5s));
  // The wait above would also succeed if the policy were lifted too early; this makes sure it
  // lasted its full second.
  EXPECT_GE(now_ms(), ends_at);
  EXPECT_FALSE(std::filesystem::exists(*policy_file_path(locations_)));
  EXPECT_FALSE(read_served_time_file(locations_).has_value());
}

TEST_F(EnforcementThread, LiftAtExpiryLeavesAPolicySetMeanwhile) {
  Policy expired;
  expired.domains = {"alpha.com"};
  expired.ends_at = now_ms() - 1;
  // By now the current policy is the one for beta.com. A lift that cleared whatever is current,
  // without comparing it with the expired policy it was given, would remove this one.
  set_block_policy(locations_, {}, {"beta.com"}, 0, false);
  lift_expired_policy(locations_, expired);  // a pass that copied the policy before it was replaced
  // Has to be fatal, since the next line dereferences the optional.
  ASSERT_TRUE(current_policy().has_value());
  EXPECT_EQ(current_policy()->domains, std::vector<std::string>{"beta.com"});
  EXPECT_TRUE(std::filesystem::exists(*policy_file_path(locations_)));
  // The browser's list must be untouched as well, not just the policy in memory and its file.
  EXPECT_EQ(testing::blocklist_of(testing::browser_file(locations_, 0)), std::vector<std::string>{"beta.com"});
}

TEST_F(EnforcementThread, NamedThreadClosesBlockedAppsWhileThePolicyIsCurrent) {
  ChildProcess discord = blocked_app_stand_in();
  set_block_policy(locations_, {"Discord"}, {}, 0, false);
  EXPECT_TRUE(discord.wait_until_ended(5s));
  EXPECT_EQ(closed_count("discord"), 1u);
  EXPECT_EQ(named_threads(), 1);
}

TEST_F(EnforcementThread, StoppedThreadIsGoneAndTheNextPolicyStartsItAgain) {
  set_block_policy(locations_, {"Discord"}, {}, 0, false);
  stop_enforcement();
  EXPECT_FALSE(enforcement_started());
  EXPECT_EQ(named_threads(), 0);
  stop_enforcement();  // stopping a stopped thread does nothing

  ChildProcess discord = blocked_app_stand_in();
  set_block_policy(locations_, {"Discord"}, {}, 0, false);
  EXPECT_TRUE(enforcement_started());
  EXPECT_TRUE(discord.wait_until_ended(5s));
  EXPECT_EQ(named_threads(), 1);
}

}  // namespace
}  // namespace calmora::blocker
