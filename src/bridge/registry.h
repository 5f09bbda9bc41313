#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.h"

namespace calmora::bridge {

// The one table of commands the page may invoke, looked up by exact name.
class Registry {
 public:
  void add(Command command);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace calmora::bridge
