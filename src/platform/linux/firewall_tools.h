#pragma once

// The Linux firewall's workings: which firewall is active and the tools that
// read and change it, given as a record so that tests can stand in for them.

#include <functional>
#include <string>
#include <vector>

#include "platform/firewall.h"
#include "platform/run_program.h"

namespace calmora::lan {

enum class FirewallKind { None, Firewalld, Ufw };

struct FirewallTools {
  std::function<platform::ProgramResult(const std::vector<std::string>&)> run;  // captures output
  std::vector<std::string> elevation_prefix;                                    // "pkexec", or empty when already root
  bool can_read_ufw = false;                                                    // ufw answers "status" to root only
  std::vector<std::string> subnets;  // the local network a phone comes from (the one shown to it)
};

FirewallTools system_firewall_tools();

FirewallKind detect_firewall(const FirewallTools& tools);

std::string firewall_status(const FirewallTools& tools, FirewallKind kind);

FirewallAnswer firewall_allow(const FirewallTools& tools, FirewallKind kind);

// The argument vector of the rule set-up: one fixed script, the subnets as
// its arguments. It first removes the rules it made before (another network's).
std::vector<std::string> firewall_allow_command(const FirewallTools& tools, FirewallKind kind);

FirewallAnswer firewall_remove(const FirewallTools& tools, FirewallKind kind);

// The argument vector of the removal: one fixed script that removes only the
// rules it recognises as ours.
std::vector<std::string> firewall_remove_command(const FirewallTools& tools, FirewallKind kind);

}  // namespace calmora::lan
