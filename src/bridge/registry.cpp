/*
 * Keeps commands in a map sorted by name, which is also the order in which the names are listed.
 */
#include "bridge/registry.h"

#include <stdexcept>

namespace calmora::bridge {

void Registry::add(Command command) {
  // Copied first, because the command is moved from before the error text needs its name.
  std::string name = command.name;
  if (!commands_.emplace(name, std::move(command)).second) {
    throw std::logic_error("command registered twice: " + name);
  }
}

const Command* Registry::find(std::string_view name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> names;
  for (const auto& [name, command] : commands_) names.push_back(name);
  return names;
}

}  // namespace calmora::bridge
