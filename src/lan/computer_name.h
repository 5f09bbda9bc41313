#pragma once

#include <string>

namespace calmora::lan {

// The name this computer shows to phones: COMPUTERNAME, else HOSTNAME, else
// the system's host name; trimmed and cut to 60 characters; else "This computer".
std::string computer_name();

}  // namespace calmora::lan
