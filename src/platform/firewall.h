#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/run_program.h"

namespace calmora::lan {

// The firewall between a phone on the local network and the LAN server's
// ports. On Linux that is firewalld or ufw when one of them is active; with
// neither, nothing stands in the way.
enum class FirewallKind { None, Firewalld, Ufw };

struct FirewallTools {
  std::function<platform::ProgramResult(const std::vector<std::string>&)> run;  // captures output
  std::vector<std::string> elevation_prefix;  // "pkexec", or empty when already root
  bool can_read_ufw = false;                  // ufw answers "status" to root only
  std::vector<std::string> subnets;           // the local network a phone comes from (the one shown to it)
};

FirewallTools system_firewall_tools();

FirewallKind detect_firewall(const FirewallTools& tools);

// "allowed", "blocked" or "unknown".
std::string firewall_status(const FirewallTools& tools, FirewallKind kind);

// The status after adding the rule (ok), or the error text: "declined",
// "firewall_failed (N)", or why the set-up could not start.
struct FirewallAnswer {
  bool ok = false;
  std::string text;
};
FirewallAnswer firewall_allow(const FirewallTools& tools, FirewallKind kind);

// The argument vector of the rule set-up: one fixed script, the subnets as
// its arguments. It first removes the rules it made before (another network's).
std::vector<std::string> firewall_allow_command(const FirewallTools& tools, FirewallKind kind);

// Removes the rule again (once no phone is paired): "removed", or "none"
// when none of ours is there; else the error text as for firewall_allow.
FirewallAnswer firewall_remove(const FirewallTools& tools, FirewallKind kind);

// The argument vector of the removal: one fixed script that removes only the
// rules it recognises as ours.
std::vector<std::string> firewall_remove_command(const FirewallTools& tools, FirewallKind kind);

}  // namespace calmora::lan
