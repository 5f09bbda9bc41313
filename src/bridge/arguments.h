#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.h"

namespace calmora::bridge {

// Readers for one named argument of a command. Each throws CommandError with a
// text naming the command and the key when the key is missing or mistyped.
class Arguments {
 public:
  Arguments(std::string_view command, const Json& args);

  bool boolean(std::string_view key) const;
  bool optional_boolean(std::string_view key) const;  // missing or null = false
  std::string text(std::string_view key) const;
  std::vector<std::string> text_list(std::string_view key) const;
  std::uint64_t unsigned_integer(std::string_view key) const;
  const Json& any(std::string_view key) const;

 private:
  const Json& required(std::string_view key) const;
  [[noreturn]] void mistyped(std::string_view key, std::string_view expected) const;

  std::string command_;
  const Json& args_;
};

}  // namespace calmora::bridge
