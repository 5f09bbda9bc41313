/*
 * Opens TCP ports 47600-47609 to the local subnets through firewalld or ufw, removes those rules
 * again, and reports whether the ports are reachable. The entry points without arguments build a
 * FirewallTools record, detect the active firewall and hand both to the overload that does the
 * work. Status checks run the listing commands directly, while changes go through one shell script
 * behind the elevation prefix, so a single elevation covers dropping old rules and adding new
 * ones. firewall_allow reads the status back after its script, so its answer reflects the rules as
 * they then stand.
 */
#include "platform/linux/firewall_tools.h"

#include <optional>
#include <string>

#include "lan/address_probe.h"
#include "lan/subnets.h"
#include "platform/file_access.h"
#include "platform/network.h"

namespace calmora::lan {

namespace {

// firewalld writes the range with a dash and ufw with a colon. The scripts and kOurRichRuleEnd
// spell the range out themselves, so a new range has to be entered there too; rules made with the
// old range would then no longer match the firewalld removal pattern.
constexpr const char* kPorts = "47600-47609";
// Passed right after the script, where "sh -c" takes it as $0, so that "$@" begins with the first
// subnet.
constexpr const char* kRuleName = "Calmora phone sync";

// Fixed scripts run as root; the subnets arrive as "$@", never in the text.
// Each first removes the rules it recognises as ours: for firewalld our rich
// rule's exact form, for ufw our comment.
const std::string kFirewalldRemoval =
    "firewall-cmd --permanent --list-rich-rules | while IFS= read -r rule; do\n"
    "  case \"$rule\" in\n"
    "    'rule family=\"ipv4\" source address=\"'*'\" port port=\"47600-47609\" protocol=\"tcp\" accept')\n"
    "      firewall-cmd --permanent --remove-rich-rule=\"$rule\" ;;\n"
    "  esac\n"
    "done\n";
// ufw renumbers its rules after a deletion, so each pass lists them afresh and deletes only the
// first match. With ours at 2 and 5, deleting 2 moves the other to 4, which the next pass finds.
// The "set -e" put in front by both scripts ends the loop when a deletion fails, instead of
// finding the same number forever.
const std::string kUfwRemoval =
    "while number=$(ufw status numbered | sed -n 's/^\\[ *\\([0-9][0-9]*\\)\\].*# Calmora phone sync *$/\\1/p' "
    "| head -n 1) && [ -n \"$number\" ]; do\n"
    "  ufw --force delete \"$number\"\n"
    "done\n";

// With --permanent only the stored configuration changes; the closing reload brings removals and
// additions into the running firewall together, which is where firewall_status looks.
const std::string kFirewalldScript = "set -e\n" + kFirewalldRemoval +
                                     "for subnet in \"$@\"; do\n"
                                     "  firewall-cmd --permanent --add-rich-rule=\"rule family=\\\"ipv4\\\" "
                                     "source address=\\\"$subnet\\\" port port=\\\"47600-47609\\\" "
                                     "protocol=\\\"tcp\\\" accept\"\n"
                                     "done\n"
                                     "firewall-cmd --reload\n";
const std::string kUfwScript =
    "set -e\n" + kUfwRemoval +
    "for subnet in \"$@\"; do\n"
    "  ufw allow from \"$subnet\" to any port 47600:47609 proto tcp comment 'Calmora phone sync'\n"
    "done\n";
const std::string kFirewalldRemovalScript = "set -e\n" + kFirewalldRemoval + "firewall-cmd --reload\n";
const std::string kUfwRemovalScript = "set -e\n" + kUfwRemoval;

// The subnet sits between these two pieces, so a rule is recognised whichever network it was made
// for.
constexpr const char* kOurRichRuleStart = "rule family=\"ipv4\" source address=\"";
constexpr const char* kOurRichRuleEnd = "\" port port=\"47600-47609\" protocol=\"tcp\" accept";
constexpr const char* kOurUfwComment = "# Calmora phone sync";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The exit code counts only when the program started at all.
bool succeeded(const platform::ProgramResult& result) { return result.started && result.exit_code == 0; }

// Splits at newlines, keeping empty lines but adding none after a final newline: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

FirewallAnswer run_elevated(const FirewallTools& tools, const std::vector<std::string>& command,
                            const std::string& success) {
  auto result = tools.run(command);
  if (!result.started) return {false, result.start_error};
  // pkexec exits with 126 when the user dismisses the dialog and 127 when authorisation is not
  // obtained, so both are kept apart from a failure of the script.
  if (result.exit_code == 126 || result.exit_code == 127) return {false, "declined"};
  if (result.exit_code != 0) return {false, "firewall_failed (" + std::to_string(result.exit_code) + ")"};
  return {true, success};
}

// Whether the rules hold one of ours; nullopt when they cannot be read.
std::optional<bool> has_our_rule(const FirewallTools& tools, FirewallKind kind) {
  if (kind == FirewallKind::Firewalld) {
    // Reads the permanent rules, the same list the removal script walks.
    auto rules = tools.run({"firewall-cmd", "--permanent", "--list-rich-rules"});
    if (!succeeded(rules)) return std::nullopt;
    for (const auto& line : lines_of(rules.output)) {
      // rfind with position 0 is a starts-with test. The size check comes before the ends-with
      // comparison because the subtraction there would wrap around on a shorter line.
      if (line.rfind(kOurRichRuleStart, 0) == 0 && line.size() > std::string(kOurRichRuleEnd).size() &&
          line.compare(line.size() - std::string(kOurRichRuleEnd).size(), std::string::npos, kOurRichRuleEnd) == 0) {
        return true;
      }
    }
    return false;
  }
  if (!tools.can_read_ufw) return std::nullopt;
  auto status = tools.run({"ufw", "status"});
  if (!succeeded(status)) return std::nullopt;
  return contains(status.output, kOurUfwComment);
}

}  // namespace

FirewallTools system_firewall_tools() {
  FirewallTools tools;
  tools.run = platform::run_program_capturing;
  bool root = platform::running_as_root();
  if (!root) tools.elevation_prefix = {"pkexec"};
  tools.can_read_ufw = root;
  // Only the network of the address the phone is shown, not every network
  // this computer is on (container bridges, VPNs).
  if (auto address = network_address()) tools.subnets = subnets_holding(*address, platform::local_ipv4_subnets());
  return tools;
}

FirewallKind detect_firewall(const FirewallTools& tools) {
  if (succeeded(tools.run({"firewall-cmd", "--state"}))) return FirewallKind::Firewalld;
  if (tools.can_read_ufw) {
    auto status = tools.run({"ufw", "status"});
    if (succeeded(status) && contains(status.output, "Status: active")) return FirewallKind::Ufw;
  } else if (succeeded(tools.run({"systemctl", "is-active", "--quiet", "ufw"}))) {
    return FirewallKind::Ufw;
  }
  return FirewallKind::None;
}

namespace {

// Reads rule listings line by line: a refusing line for our ports wins, then
// an allowing one; no line for our ports is "unknown".
std::string verdict_of(const std::string& listing, const std::string& ports, const std::vector<std::string>& refusing,
                       const std::string& allowing) {
  std::string verdict = "unknown";
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    start = end + 1;
    // Lines that do not name the ports have no say, even when they refuse or allow something else.
    if (!contains(line, ports)) continue;
    for (const auto& word : refusing) {
      if (contains(line, word)) return "blocked";
    }
    // The scan goes on after an allowing line, because a refusing one further down must still win:
    // ALLOW followed by DENY gives "blocked".
    if (contains(line, allowing)) verdict = "allowed";
  }
  return verdict;
}

}  // namespace

std::string firewall_status(const FirewallTools& tools, FirewallKind kind) {
  switch (kind) {
    case FirewallKind::None:
      return "allowed";
    case FirewallKind::Firewalld: {
      // Lists the running rules, not the permanent ones that has_our_rule reads, since only the
      // running ones decide whether a phone gets through now.
      auto rules = tools.run({"firewall-cmd", "--list-rich-rules"});
      std::string verdict = succeeded(rules) ? verdict_of(rules.output, std::string("port=\"") + kPorts + "\"",
                                                          {" reject", " drop"}, "protocol=\"tcp\" accept")
                                             : "unknown";
      // "unknown" here means that no rich rule settled it, so the plainly opened ports are asked
      // next. They must list exactly "47600-47609/tcp"; a wider range that includes these ports
      // still gives "unknown".
      if (verdict != "unknown") return verdict;
      auto ports = tools.run({"firewall-cmd", "--list-ports"});
      return succeeded(ports) && contains(ports.output, std::string(kPorts) + "/tcp") ? "allowed" : "unknown";
    }
    case FirewallKind::Ufw: {
      if (!tools.can_read_ufw) return "unknown";
      auto status = tools.run({"ufw", "status"});
      return succeeded(status) ? verdict_of(status.output, "47600:47609/tcp", {"DENY", "REJECT"}, "ALLOW") : "unknown";
    }
  }
  return "unknown";
}

std::vector<std::string> firewall_allow_command(const FirewallTools& tools, FirewallKind kind) {
  std::vector<std::string> command = tools.elevation_prefix;
  // The finished vector reads: pkexec (unless root), /bin/sh, -c, the script, $0, then one
  // argument per subnet. Any kind other than Ufw gets the firewalld script, so callers rule out
  // None first.
  command.insert(command.end(),
                 {"/bin/sh", "-c", kind == FirewallKind::Ufw ? kUfwScript : kFirewalldScript, kRuleName});
  command.insert(command.end(), tools.subnets.begin(), tools.subnets.end());
  return command;
}

FirewallAnswer firewall_allow(const FirewallTools& tools, FirewallKind kind) {
  if (kind == FirewallKind::None) return {true, "allowed"};
  if (tools.subnets.empty()) return {false, "firewall_failed (no local network)"};
  auto answer = run_elevated(tools, firewall_allow_command(tools, kind), "");
  if (!answer.ok) return answer;
  // Success of the script and the verdict are separate: ok stays true even when the status is
  // "unknown", as it is for ufw without root.
  return {true, firewall_status(tools, kind)};
}

std::vector<std::string> firewall_remove_command(const FirewallTools& tools, FirewallKind kind) {
  std::vector<std::string> command = tools.elevation_prefix;
  command.insert(command.end(),
                 {"/bin/sh", "-c", kind == FirewallKind::Ufw ? kUfwRemovalScript : kFirewalldRemovalScript, kRuleName});
  return command;
}

FirewallAnswer firewall_remove(const FirewallTools& tools, FirewallKind kind) {
  // has_our_rule returns an optional, and nullopt does not equal false. Rules that cannot be read
  // therefore go on to the removal script, and only a certain "no rule of ours" skips the
  // elevation.
  if (kind == FirewallKind::None || has_our_rule(tools, kind) == false) return {true, "none"};
  return run_elevated(tools, firewall_remove_command(tools, kind), "removed");
}

// Tools and firewall kind are worked out anew on each call, so a changed network or firewall is
// picked up without any cached state.
std::string firewall_status() {
  auto tools = system_firewall_tools();
  return firewall_status(tools, detect_firewall(tools));
}

FirewallAnswer firewall_allow() {
  auto tools = system_firewall_tools();
  return firewall_allow(tools, detect_firewall(tools));
}

FirewallAnswer firewall_remove() {
  auto tools = system_firewall_tools();
  return firewall_remove(tools, detect_firewall(tools));
}

}  // namespace calmora::lan
