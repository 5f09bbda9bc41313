/*
 * Checks how the app finds the active firewall, reads whether phones can reach its ports, and adds
 * or removes its own rules. The decisions are tested against a table of canned tool answers, with
 * no real program run. The generated shell scripts are instead run by a real shell, with small
 * fake firewall-cmd and ufw programs placed first in PATH, and judged by the arguments or rule
 * files they leave behind. The last test asks the machine's own tools.
 */
#include "platform/linux/firewall_tools.h"
#include "lan/subnets.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace calmora::lan {
namespace {

using platform::ProgramResult;

// Answers the firewall tools' queries from a table, as the tools print them.
struct ScriptedTools {
  // The key "set-up" is special: it answers a script run through pkexec or /bin/sh, whose command
  // line is too long to spell out here.
  std::map<std::string, ProgramResult> answers;  // by the command line joined with spaces
  // Holds every command in the order it was run, failed ones included, so a test can also prove
  // that nothing ran.
  std::vector<std::vector<std::string>> calls;

  // The returned tools keep a pointer to this object, so it must outlive them and stay where it
  // is. Without root, ufw counts as unreadable and set-up commands get pkexec in front.
  FirewallTools tools(bool root) {
    FirewallTools t;
    t.run = [this](const std::vector<std::string>& command) {
      calls.push_back(command);
      std::string line;
      for (const auto& part : command) line += (line.empty() ? "" : " ") + part;
      auto found = answers.find(line);
      if (found != answers.end()) return found->second;
      // Reached only when no exact line matched. A case that lets a set-up run without giving a
      // "set-up" answer throws from at(), so an unexpected run cannot pass unnoticed.
      if (command[0] == "/bin/sh" || command[0] == "pkexec") return answers.at("set-up");
      // Any other unlisted command acts like a tool that is not installed: it did not start and
      // has no exit code.
      return ProgramResult{false, -1, "No such file or directory", ""};
    };
    t.can_read_ufw = root;
    if (!root) t.elevation_prefix = {"pkexec"};
    t.subnets = {"192.168.1.0/24"};
    return t;
  }
};

ProgramResult ok(std::string output = "") { return {true, 0, "", std::move(output)}; }
ProgramResult exit_with(int code) { return {true, code, "", ""}; }

TEST(Firewall, DetectsWhichFirewallIsActive) {
  ScriptedTools none;
  EXPECT_EQ(detect_firewall(none.tools(false)), FirewallKind::None);
  ScriptedTools firewalld{{{"firewall-cmd --state", ok("running\n")}}};
  EXPECT_EQ(detect_firewall(firewalld.tools(false)), FirewallKind::Firewalld);
  ScriptedTools ufw_root{{{"ufw status", ok("Status: active\n")}}};
  EXPECT_EQ(detect_firewall(ufw_root.tools(true)), FirewallKind::Ufw);
  // "inactive" contains "active", so a search for the bare word would take this for a running
  // firewall.
  ScriptedTools ufw_inactive{{{"ufw status", ok("Status: inactive\n")}}};
  EXPECT_EQ(detect_firewall(ufw_inactive.tools(true)), FirewallKind::None);
  // Without root the status cannot be read, so exit code 0 from systemctl is what reveals ufw.
  ScriptedTools ufw_user{{{"systemctl is-active --quiet ufw", ok()}}};
  EXPECT_EQ(detect_firewall(ufw_user.tools(false)), FirewallKind::Ufw);
}

// "unknown" is the answer when no rule settles the matter, not "blocked". A refusing rule wins
// over an accepting one whichever comes first: the reject follows the accept for firewalld, and
// DENY precedes ALLOW for ufw.
TEST(Firewall, ReadsTheStatusFromTheRules) {
  struct Case {
    FirewallKind kind;
    std::map<std::string, ProgramResult> answers;
    bool root;
    const char* expected;
  };
  const std::string accept =
      R"(rule family="ipv4" source address="192.168.1.0/24" port port="47600-47609" protocol="tcp" accept)";
  // The right ports but the wrong protocol: a udp rule must not count as letting phones in over
  // tcp.
  const std::string udp =
      R"(rule family="ipv4" source address="192.168.1.0/24" port port="47600-47609" protocol="udp" accept)";
  const std::string reject = R"(rule family="ipv4" port port="47600-47609" protocol="tcp" reject)";
  const std::vector<Case> cases = {
      {FirewallKind::None, {}, false, "allowed"},
      {FirewallKind::Firewalld,
       {{"firewall-cmd --list-rich-rules", ok("")}, {"firewall-cmd --list-ports", ok("")}},
       false,
       "unknown"},
      {FirewallKind::Firewalld, {{"firewall-cmd --list-rich-rules", ok(accept + "\n")}}, false, "allowed"},
      {FirewallKind::Firewalld,
       {{"firewall-cmd --list-rich-rules", ok(udp + "\n")}, {"firewall-cmd --list-ports", ok("22/tcp")}},
       false,
       "unknown"},
      {FirewallKind::Firewalld,
       {{"firewall-cmd --list-rich-rules", ok(accept + "\n" + reject + "\n")}},
       false,
       "blocked"},
      {FirewallKind::Firewalld,
       {{"firewall-cmd --list-rich-rules", ok("")}, {"firewall-cmd --list-ports", ok("47600-47609/tcp 22/tcp")}},
       false,
       "allowed"},
      {FirewallKind::Ufw, {}, false, "unknown"},
      {FirewallKind::Ufw,
       {{"ufw status",
         ok("Status: active\n\nTo Action From\n47600:47609/tcp ALLOW 192.168.1.0/24 # Calmora phone sync\n")}},
       true,
       "allowed"},
      {FirewallKind::Ufw,
       {{"ufw status", ok("Status: active\n47600:47609/tcp DENY Anywhere\n47600:47609/tcp ALLOW 192.168.1.0/24\n")}},
       true,
       "blocked"},
      {FirewallKind::Ufw, {{"ufw status", ok("Status: active\n22/tcp ALLOW Anywhere\n")}}, true, "unknown"},
  };
  for (const auto& c : cases) {
    ScriptedTools scripted{c.answers};
    // Rows have no name, so a failure shows only how many answers the row had.
    EXPECT_EQ(firewall_status(scripted.tools(c.root), c.kind), c.expected) << c.answers.size();
  }
}

TEST(Firewall, AllowAnswersTheNewStatusOrAnErrorText) {
  const std::string accept =
      R"(rule family="ipv4" source address="192.168.1.0/24" port port="47600-47609" protocol="tcp" accept)";
  struct Case {
    ProgramResult setup;
    bool ok;
    const char* text;
  };
  // Exit codes 126 and 127 are how pkexec reports that permission was not given, so they become
  // "declined". Another code is put into the text, and a program that did not start passes on its
  // own error.
  const std::vector<Case> cases = {
      {ok(), true, "allowed"},
      {exit_with(126), false, "declined"},
      {exit_with(127), false, "declined"},
      {exit_with(1), false, "firewall_failed (1)"},
      {ProgramResult{false, -1, "No such file or directory", ""}, false, "No such file or directory"},
  };
  for (const auto& c : cases) {
    // The accepting rule is listed in every row, even when the set-up fails. The failures must
    // therefore come from the set-up's result and not from reading the status afterwards.
    ScriptedTools scripted{{{"set-up", c.setup}, {"firewall-cmd --list-rich-rules", ok(accept)}}};
    auto answer = firewall_allow(scripted.tools(false), FirewallKind::Firewalld);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.text, c.text);
    // Stops here if nothing ran, because the next line reads the first call.
    ASSERT_FALSE(scripted.calls.empty());
    EXPECT_EQ(scripted.calls[0][0], "pkexec") << "the set-up runs elevated";
  }
  ScriptedTools nothing;
  auto open = firewall_allow(nothing.tools(false), FirewallKind::None);
  EXPECT_TRUE(open.ok);
  EXPECT_EQ(open.text, "allowed");
  EXPECT_TRUE(nothing.calls.empty()) << "no firewall, nothing to change";
}

// The set-up script itself, run by the real shell against stand-in tools that
// record their arguments: the subnets reach the rule intact and only as data.
TEST(Firewall, TheSetUpScriptPassesEachSubnetAsOneArgument) {
  calmora::testing::TempFolder temp;
  const auto& folder = temp.path();
  auto log = folder / "calls.log";
  for (const char* tool : {"firewall-cmd", "ufw"}) {
    std::ofstream script(folder / tool);
    // The fake tool writes each argument followed by "|" and ends each call with a newline, so an
    // argument split in two would show as an extra "|".
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" << log.string() << "'; done\necho >> '"
           << log.string() << "'\n";
    // Closed before the script is run: the text has to be on disk, and Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    std::filesystem::permissions(folder / tool, std::filesystem::perms::owner_all);
  }
  // The folder goes first so that the scripts find these tools before any installed ones. The
  // setting lasts for the rest of the process.
  std::string path = folder.string() + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);

  // No elevation prefix is set, so the scripts run as the current user and ask for no password.
  FirewallTools tools;
  tools.run = platform::run_program_capturing;
  // The second subnet holds a quote and a command. Pasted into the script's text it would end a
  // quoted string and run touch; passed as an argument it stays one piece.
  tools.subnets = {"10.1.2.0/24", "192.168.7.0/24'; touch pwned; '"};
  EXPECT_TRUE(platform::run_program_capturing(firewall_allow_command(tools, FirewallKind::Firewalld)).exit_code == 0);
  EXPECT_TRUE(platform::run_program_capturing(firewall_allow_command(tools, FirewallKind::Ufw)).exit_code == 0);

  std::ifstream in(log);
  std::string calls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both scripts look before they add. The fake tools print nothing, so no old rule is found and
  // no removal appears between the listing and the additions.
  EXPECT_EQ(
      calls,
      "--permanent|--list-rich-rules|\n"
      "--permanent|--add-rich-rule=rule family=\"ipv4\" source address=\"10.1.2.0/24\" port port=\"47600-47609\" "
      "protocol=\"tcp\" accept|\n"
      "--permanent|--add-rich-rule=rule family=\"ipv4\" source address=\"192.168.7.0/24'; touch pwned; '\" port "
      "port=\"47600-47609\" protocol=\"tcp\" accept|\n"
      "--reload|\n"
      "status|numbered|\n"
      "allow|from|10.1.2.0/24|to|any|port|47600:47609|proto|tcp|comment|Calmora phone sync|\n"
      "allow|from|192.168.7.0/24'; touch pwned; '|to|any|port|47600:47609|proto|tcp|comment|Calmora phone sync|\n");
  // A relative name, because touch would have created the file in the working directory and not in
  // the temporary folder.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// Copies every character, spaces and newlines included. A file that cannot be opened reads as
// empty.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Stand-in firewall tools that keep their rules in files, as the real ones
// list and change them: the set-up keeps only the shown network's rule of
// ours, the removal takes ours away, and neither touches any other rule.
TEST(Firewall, TheScriptsReplaceAndRemoveOnlyOurOwnRules) {
  calmora::testing::TempFolder temp;
  const auto& folder = temp.path();
  const auto rich_rules = folder / "rich-rules";
  const auto ufw_rules = folder / "ufw-rules";
  // Acts on the second argument, since the first is --permanent; --reload has no second one and
  // just succeeds. A removal drops only lines equal to the whole rule, and writes a new file first
  // because grep is still reading the old one.
  std::ofstream(folder / "firewall-cmd")
      << "#!/bin/sh\nrules='" << rich_rules.string() << "'\n"
      << "case \"$2\" in\n"
      << "  --list-rich-rules) cat \"$rules\" ;;\n"
      << "  --remove-rich-rule=*) grep -vxF -- \"${2#--remove-rich-rule=}\" \"$rules\" > \"$rules.new\"; "
         "mv \"$rules.new\" \"$rules\" ;;\n"
      << "  --add-rich-rule=*) printf '%s\\n' \"${2#--add-rich-rule=}\" >> \"$rules\" ;;\n"
      << "esac\nexit 0\n";
  // Rules are numbered from 1 by their line, and a delete removes that line, so the numbers of
  // later rules drop by one. In the allow call the third argument is the subnet and the eleventh
  // the comment.
  std::ofstream(folder / "ufw")
      << "#!/bin/sh\nrules='" << ufw_rules.string() << "'\n"
      << "if [ \"$1 $2\" = 'status numbered' ]; then\n"
      << "  printf 'Status: active\\n\\n     To                         Action      From\\n'\n"
      << "  n=0; while IFS= read -r line; do n=$((n+1)); printf '[%2d] %s\\n' \"$n\" \"$line\"; done < \"$rules\"\n"
      << "elif [ \"$1 $2\" = '--force delete' ]; then sed -i \"${3}d\" \"$rules\"\n"
      << "elif [ \"$1\" = allow ]; then printf '%-26s ALLOW IN    %-26s # %s\\n' 47600:47609/tcp \"$3\" \"${11}\" >> "
         "\"$rules\"\n"
      << "fi\nexit 0\n";
  for (const char* tool : {"firewall-cmd", "ufw"}) {
    std::filesystem::permissions(folder / tool, std::filesystem::perms::owner_all);
  }
  std::string path = folder.string() + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);

  const std::string foreign_rich =
      R"(rule family="ipv4" source address="10.9.9.0/24" port port="22" protocol="tcp" accept)";
  // Same ports and protocol as our rule but no source address. That difference alone marks it as
  // the user's, and it has to survive both scripts.
  const std::string users_own_rich = R"(rule family="ipv4" port port="47600-47609" protocol="tcp" accept)";
  auto ours_rich = [](const std::string& subnet) {
    return R"(rule family="ipv4" source address=")" + subnet + R"(" port port="47600-47609" protocol="tcp" accept)";
  };
  const std::string foreign_ufw = "22/tcp                     ALLOW IN    Anywhere";
  // Pads the subnet to 26 characters to match the fake ufw's columns: a subnet of 14 characters
  // gets 12 spaces. It must not be longer than 26, as the unsigned subtraction would wrap.
  auto ours_ufw = [](const std::string& subnet) {
    std::string line = "47600:47609/tcp            ALLOW IN    " + subnet;
    return line + std::string(26 - subnet.size(), ' ') + " # Calmora phone sync";
  };
  // Starts with our rule for another network, so the set-up has something of ours to replace and
  // something foreign to leave alone.
  std::ofstream(rich_rules) << foreign_rich << "\n" << ours_rich("172.17.0.0/16") << "\n" << users_own_rich << "\n";
  std::ofstream(ufw_rules) << foreign_ufw << "\n" << ours_ufw("172.17.0.0/16") << "\n";

  FirewallTools tools;
  tools.subnets = {"192.168.1.0/24"};
  for (FirewallKind kind : {FirewallKind::Firewalld, FirewallKind::Ufw}) {
    EXPECT_EQ(platform::run_program_capturing(firewall_allow_command(tools, kind)).exit_code, 0);
  }
  // The new rule stands last because the fake tools append. The rule for the old network is gone
  // though the tools were told only of the new one.
  EXPECT_EQ(file_text(rich_rules), foreign_rich + "\n" + users_own_rich + "\n" + ours_rich("192.168.1.0/24") + "\n");
  EXPECT_EQ(file_text(ufw_rules), foreign_ufw + "\n" + ours_ufw("192.168.1.0/24") + "\n");

  for (FirewallKind kind : {FirewallKind::Firewalld, FirewallKind::Ufw}) {
    EXPECT_EQ(platform::run_program_capturing(firewall_remove_command(tools, kind)).exit_code, 0);
  }
  EXPECT_EQ(file_text(rich_rules), foreign_rich + "\n" + users_own_rich + "\n");
  EXPECT_EQ(file_text(ufw_rules), foreign_ufw + "\n");
}

// Asking for a password is worth it only if there may be something to remove. The firewalld rows
// query the permanent rules, while the status test above reads the running ones.
TEST(Firewall, TheRemovalRunsOnlyWhenOneOfOurRulesMayBeThere) {
  const std::string ours =
      R"(rule family="ipv4" source address="192.168.1.0/24" port port="47600-47609" protocol="tcp" accept)";
  struct Case {
    FirewallKind kind;
    bool root;
    std::map<std::string, ProgramResult> answers;
    bool ok;
    const char* text;
    // Whether the set-up script may run at all; false means the answer must come from the queries
    // alone.
    bool elevated;
  };
  const std::vector<Case> cases = {
      {FirewallKind::None, false, {}, true, "none", false},
      {FirewallKind::Firewalld, false, {{"firewall-cmd --permanent --list-rich-rules", ok("")}}, true, "none", false},
      {FirewallKind::Firewalld,
       false,
       {{"firewall-cmd --permanent --list-rich-rules", ok(ours + "\n")}, {"set-up", ok()}},
       true,
       "removed",
       true},
      {FirewallKind::Firewalld,
       false,
       {{"firewall-cmd --permanent --list-rich-rules", ok(ours)}, {"set-up", exit_with(126)}},
       false,
       "declined",
       true},
      {FirewallKind::Ufw, true, {{"ufw status", ok("22/tcp ALLOW Anywhere\n")}}, true, "none", false},
      {FirewallKind::Ufw,
       true,
       {{"ufw status", ok("47600:47609/tcp ALLOW 10.0.0.0/8 # Calmora phone sync\n")}, {"set-up", ok()}},
       true,
       "removed",
       true},
      // Without root ufw cannot be read: the removal itself looks, as root.
      {FirewallKind::Ufw, false, {{"set-up", ok()}}, true, "removed", true},
  };
  // The ufw row that ends in "removed" has a rule for a network the scripted tools do not list, so
  // our rules must be recognised without relying on the current subnets.
  for (const auto& c : cases) {
    ScriptedTools scripted{c.answers};
    auto answer = firewall_remove(scripted.tools(c.root), c.kind);
    EXPECT_EQ(answer.ok, c.ok) << answer.text;
    EXPECT_EQ(answer.text, c.text);
    // With root there is no pkexec and the script starts as /bin/sh, so either one counts as
    // having run it.
    bool elevated = std::any_of(scripted.calls.begin(), scripted.calls.end(),
                                [](const auto& call) { return call[0] == "pkexec" || call[0] == "/bin/sh"; });
    EXPECT_EQ(elevated, c.elevated) << c.text;
  }
}

// The prefix length decides: with 16 only 172.17 has to agree, so 200.1 at the end still matches,
// while with 24 a third number of 2 instead of 1 does not. "bad" and a prefix of 40, above the 32
// bits of an address, are passed over without spoiling the other entries.
TEST(Firewall, OnlyTheNetworkOfTheShownAddressIsOpened) {
  const std::vector<std::string> subnets = {"172.17.0.0/16", "192.168.1.0/24", "10.8.0.0/24", "bad", "1.2.3.4/40"};
  EXPECT_EQ(subnets_holding("192.168.1.20", subnets), std::vector<std::string>({"192.168.1.0/24"}));
  EXPECT_EQ(subnets_holding("172.17.200.1", subnets), std::vector<std::string>({"172.17.0.0/16"}));
  EXPECT_TRUE(subnets_holding("192.168.2.20", subnets).empty());
  EXPECT_TRUE(subnets_holding("not an address", subnets).empty());
  // Prefix 0 compares no bits, so it holds every address. It needs its own check because shifting
  // a 32-bit value by 32 is undefined in C++.
  EXPECT_EQ(subnets_holding("8.8.8.8", {"0.0.0.0/0"}), std::vector<std::string>({"0.0.0.0/0"}));
}

TEST(Firewall, ThisMachineHasNoActiveFirewallSoPhonesGetIn) {
  // No firewalld or ufw runs here: the real tools answer "allowed" without
  // asking for a password.
  auto tools = system_firewall_tools();
  if (detect_firewall(tools) != FirewallKind::None) GTEST_SKIP() << "a firewall is active on this machine";
  EXPECT_EQ(firewall_status(tools, FirewallKind::None), "allowed");
}

}  // namespace
}  // namespace calmora::lan
