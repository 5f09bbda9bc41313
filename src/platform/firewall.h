#pragma once

// The firewall between a phone on the local network and the LAN server's
// ports 47600-47609: on Linux firewalld or ufw when one of them is active
// (with neither, nothing stands in the way); on Windows, Windows Firewall.

#include <string>

namespace calmora::lan {

// "allowed", "blocked" or "unknown".
std::string firewall_status();

// The status after adding the rule (ok), or the error text: "declined",
// "firewall_failed (N)", or why the set-up could not start.
struct FirewallAnswer {
  bool ok = false;
  std::string text;
};

// Lets phones from the local network in; the set-up runs elevated and first
// removes the rules it made before (another network's).
FirewallAnswer firewall_allow();

// Removes the rule again (once no phone is paired): "removed", or "none"
// when none of ours is there; else the error text as for firewall_allow.
FirewallAnswer firewall_remove();

}  // namespace calmora::lan
