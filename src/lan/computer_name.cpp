#include "lan/computer_name.h"

#include <cstdlib>

#include "common/unicode_text.h"
#include "platform/host_name.h"

namespace calmora::lan {

namespace {
std::string shaped(std::string_view raw) { return std::string(first_characters(trim_white_space(raw), 60)); }

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : shaped(value);
}
}  // namespace

std::string computer_name() {
  for (const char* variable : {"COMPUTERNAME", "HOSTNAME"}) {
    if (std::string name = from_environment(variable); !name.empty()) return name;
  }
  if (std::string name = shaped(platform::system_host_name()); !name.empty()) return name;
  return "This computer";
}

}  // namespace calmora::lan
