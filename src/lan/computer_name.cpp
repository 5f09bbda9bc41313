/*
 * Builds the shown name and the list of network names from the same three sources. The shown name
 * is the first one that is not empty, while the list gathers them all.
 */
#include "lan/computer_name.h"

#include <algorithm>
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

std::vector<std::string> own_host_names() {
  std::vector<std::string> names;
  auto add = [&](std::string_view raw) {
    std::string name(trim_white_space(raw));
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Without this an empty name would put a bare ".local" in the list.
    if (name.empty()) return;
    // "Desk" adds "desk" and "desk.local"; a variable that repeats the system's name adds nothing,
    // since names already listed are skipped.
    for (std::string candidate : {name, name + ".local"}) {
      if (std::find(names.begin(), names.end(), candidate) == names.end()) names.push_back(candidate);
    }
  };
  add(platform::system_host_name());
  for (const char* variable : {"COMPUTERNAME", "HOSTNAME"}) {
    if (const char* value = std::getenv(variable)) add(value);
  }
  return names;
}

}  // namespace calmora::lan
