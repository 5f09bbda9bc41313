#pragma once

#include <string>
#include <vector>

namespace calmora::lan {

// The name this computer shows to phones: COMPUTERNAME, else HOSTNAME, else
// the system's host name; trimmed and cut to 60 characters; else "This computer".
std::string computer_name();

// The names this computer answers to on the network, in lower case: its host
// name and the names in COMPUTERNAME and HOSTNAME, each also with ".local".
std::vector<std::string> own_host_names();

}  // namespace calmora::lan
