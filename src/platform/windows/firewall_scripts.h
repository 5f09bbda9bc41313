#pragma once

// The PowerShell scripts of the firewall rule for the LAN port range. The
// executable path goes in as a single-quoted string, so nothing in it is
// interpreted.

#include <string>

namespace calmora::lan {

// Prints "blocked", "allowed" or "unknown" for the executable's enabled
// inbound rules of the current profiles.
std::string firewall_status_script(const std::string& executable);

// Keeps (and enables) our allow rule, disables every other rule of the
// executable, and adds the rule when it is missing; exit code 2 on an error.
std::string firewall_allow_script(const std::string& executable);

// Prints "present" when the executable has a rule of our name, else "absent".
std::string firewall_rule_presence_script(const std::string& executable);

// Removes the executable's rules of our name; exit code 2 on an error.
std::string firewall_remove_script(const std::string& executable);

}  // namespace calmora::lan
