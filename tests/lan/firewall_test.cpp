#include "lan/firewall.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

namespace calmora::lan {
namespace {

using platform::ProgramResult;

// Answers the firewall tools' queries from a table, as the tools print them.
struct ScriptedTools {
  std::map<std::string, ProgramResult> answers;  // by the command line joined with spaces
  std::vector<std::vector<std::string>> calls;

  // The returned runner keeps a pointer to this object, so the ScriptedTools must outlive the
  // tools made from it. Without root, ufw's rules count as unreadable and changes go through
  // pkexec.
  FirewallTools tools(bool root) {
    FirewallTools t;
    t.run = [this](const std::vector<std::string>& command) {
      calls.push_back(command);
      std::string line;
      for (const auto& part : command) line += (line.empty() ? "" : " ") + part;
      auto found = answers.find(line);
      if (found != answers.end()) return found->second;
      // The set-up command carries a whole script, so it is matched by its program and not by its
      // full line. at() throws if a test reaches it without a "set-up" answer.
      if (command[0] == "/bin/sh" || command[0] == "pkexec") return answers.at("set-up");
      // A command missing from the table looks like a program that is not installed, so each test
      // lists only the answers that matter to it.
      return ProgramResult{false, -1, "No such file or directory", ""};
    };
    t.can_read_ufw = root;
    if (!root) t.elevation_prefix = {"pkexec"};
    t.subnets = {"192.168.1.0/24"};
    return t;
  }
};

ProgramResult ok(std::string output = "") { return {true, 0, "", std::move(output)}; }
// The first field stays true here: the program ran and ended with this code, unlike the fallback
// answer above, which has false and -1.
ProgramResult exit_with(int code) { return {true, code, "", ""}; }

TEST(Firewall, DetectsWhichFirewallIsActive) {
  // With an empty table each query fails as if no tool were installed, and that counts as no
  // firewall.
  ScriptedTools none;
  EXPECT_EQ(detect_firewall(none.tools(false)), FirewallKind::None);
  ScriptedTools firewalld{{{"firewall-cmd --state", ok("running\n")}}};
  EXPECT_EQ(detect_firewall(firewalld.tools(false)), FirewallKind::Firewalld);
  ScriptedTools ufw_root{{{"ufw status", ok("Status: active\n")}}};
  EXPECT_EQ(detect_firewall(ufw_root.tools(true)), FirewallKind::Ufw);
  ScriptedTools ufw_inactive{{{"ufw status", ok("Status: inactive\n")}}};
  EXPECT_EQ(detect_firewall(ufw_inactive.tools(true)), FirewallKind::None);
  // ufw status is not readable without root, so for a normal user the state of the systemd unit
  // decides.
  ScriptedTools ufw_user{{{"systemctl is-active --quiet ufw", ok()}}};
  EXPECT_EQ(detect_firewall(ufw_user.tools(false)), FirewallKind::Ufw);
}

TEST(Firewall, ReadsTheStatusFromTheRules) {
  struct Case {
    FirewallKind kind;
    std::map<std::string, ProgramResult> answers;
    bool root;
    const char* expected;
  };
  const std::string accept = R"(rule family="ipv4" source address="192.168.1.0/24" port port="47600-47609" protocol="tcp" accept)";
  // This differs from the accept rule only in its protocol and must not count as opening the TCP
  // ports.
  const std::string udp = R"(rule family="ipv4" source address="192.168.1.0/24" port port="47600-47609" protocol="udp" accept)";
  const std::string reject = R"(rule family="ipv4" port port="47600-47609" protocol="tcp" reject)";
  // For firewalld, either an accept rule or an entry in the port list gives "allowed", and a
  // reject rule beats an accept rule. For ufw, a DENY line listed before an ALLOW line gives
  // "blocked". Rules that don't mention the ports, or that can't be read, give "unknown" and not
  // "blocked".
  const std::vector<Case> cases = {
      {FirewallKind::None, {}, false, "allowed"},
      {FirewallKind::Firewalld, {{"firewall-cmd --list-rich-rules", ok("")}, {"firewall-cmd --list-ports", ok("")}}, false, "unknown"},
      {FirewallKind::Firewalld, {{"firewall-cmd --list-rich-rules", ok(accept + "\n")}}, false, "allowed"},
      {FirewallKind::Firewalld, {{"firewall-cmd --list-rich-rules", ok(udp + "\n")}, {"firewall-cmd --list-ports", ok("22/tcp")}}, false, "unknown"},
      {FirewallKind::Firewalld, {{"firewall-cmd --list-rich-rules", ok(accept + "\n" + reject + "\n")}}, false, "blocked"},
      {FirewallKind::Firewalld, {{"firewall-cmd --list-rich-rules", ok("")}, {"firewall-cmd --list-ports", ok("47600-47609/tcp 22/tcp")}}, false, "allowed"},
      {FirewallKind::Ufw, {}, false, "unknown"},
      {FirewallKind::Ufw, {{"ufw status", ok("Status: active\n\nTo Action From\n47600:47609/tcp ALLOW 192.168.1.0/24 # Calmora phone sync\n")}}, true, "allowed"},
      {FirewallKind::Ufw, {{"ufw status", ok("Status: active\n47600:47609/tcp DENY Anywhere\n47600:47609/tcp ALLOW 192.168.1.0/24\n")}}, true, "blocked"},
      {FirewallKind::Ufw, {{"ufw status", ok("Status: active\n22/tcp ALLOW Anywhere\n")}}, true, "unknown"},
  };
  for (const auto& c : cases) {
    ScriptedTools scripted{c.answers};
    EXPECT_EQ(firewall_status(scripted.tools(c.root), c.kind), c.expected) << c.answers.size();
  }
}

TEST(Firewall, AllowAnswersTheNewStatusOrAnErrorText) {
  const std::string accept = R"(rule family="ipv4" source address="192.168.1.0/24" port port="47600-47609" protocol="tcp" accept)";
  struct Case {
    ProgramResult setup;
    bool ok;
    const char* text;
  };
  // pkexec ends with 126 when the user dismisses the password dialog and with 127 when
  // authorization is not obtained, so both become "declined". Another code is reported with its
  // number, and a program that did not start passes on its error text.
  const std::vector<Case> cases = {
      {ok(), true, "allowed"},
      {exit_with(126), false, "declined"},
      {exit_with(127), false, "declined"},
      {exit_with(1), false, "firewall_failed (1)"},
      {ProgramResult{false, -1, "No such file or directory", ""}, false, "No such file or directory"},
  };
  for (const auto& c : cases) {
    // The accept rule is listed in every case, so the failing cases also show that a failed set-up
    // is reported as such even when the rules look open.
    ScriptedTools scripted{{{"set-up", c.setup}, {"firewall-cmd --list-rich-rules", ok(accept)}}};
    auto answer = firewall_allow(scripted.tools(false), FirewallKind::Firewalld);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.text, c.text);
    // Stops the test before calls[0] is read from an empty list.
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
  // The random suffix keeps test runs at the same time from sharing a folder and a log.
  std::random_device random;
  auto folder = std::filesystem::temp_directory_path() / ("calmora-firewall-" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  auto log = folder / "calls.log";
  for (const char* tool : {"firewall-cmd", "ufw"}) {
    std::ofstream script(folder / tool);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" << log.string() << "'; done\necho >> '"
           << log.string() << "'\n";
    script.close();
    std::filesystem::permissions(folder / tool, std::filesystem::perms::owner_all);
  }
  std::string path = folder.string() + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);

  FirewallTools tools;
  tools.run = platform::run_program_capturing;
  // The second subnet holds a quote, a semicolon and a command. Pasted into the script text it
  // would end the quoting and run touch; passed as an argument it stays plain text.
  tools.subnets = {"10.1.2.0/24", "192.168.7.0/24'; touch pwned; '"};
  EXPECT_TRUE(platform::run_program_capturing(firewall_allow_command(tools, FirewallKind::Firewalld)).exit_code == 0);
  EXPECT_TRUE(platform::run_program_capturing(firewall_allow_command(tools, FirewallKind::Ufw)).exit_code == 0);

  std::ifstream in(log);
  std::string calls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // firewalld gets one permanent rule per subnet and then a single reload, which puts permanent
  // rules into effect. ufw needs no reload and writes the port range with a colon instead of a
  // hyphen.
  EXPECT_EQ(calls,
            "--permanent|--add-rich-rule=rule family=\"ipv4\" source address=\"10.1.2.0/24\" port port=\"47600-47609\" "
            "protocol=\"tcp\" accept|\n"
            "--permanent|--add-rich-rule=rule family=\"ipv4\" source address=\"192.168.7.0/24'; touch pwned; '\" port "
            "port=\"47600-47609\" protocol=\"tcp\" accept|\n"
            "--reload|\n"
            "allow|from|10.1.2.0/24|to|any|port|47600:47609|proto|tcp|comment|Calmora phone sync|\n"
            "allow|from|192.168.7.0/24'; touch pwned; '|to|any|port|47600:47609|proto|tcp|comment|Calmora phone sync|\n");
  // The name is relative, so this looks in the working directory, where the shell would have
  // created the file.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  std::filesystem::remove_all(folder);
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
