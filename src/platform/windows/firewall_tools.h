#pragma once

// Windows Firewall's workings: the program runner and the elevating
// PowerShell, given as a record so that tests can stand in for them.

#include <functional>
#include <string>
#include <vector>

#include "platform/firewall.h"
#include "platform/run_program.h"

namespace calmora::lan {

struct FirewallTools {
  std::function<platform::ProgramResult(const std::vector<std::string>&)> run;  // captures output
  std::vector<std::string> elevation_prefix;                                    // powershell.exe
};

FirewallTools system_firewall_tools();

std::string firewall_status(const FirewallTools& tools);
FirewallAnswer firewall_allow(const FirewallTools& tools);
FirewallAnswer firewall_remove(const FirewallTools& tools);

}  // namespace calmora::lan
