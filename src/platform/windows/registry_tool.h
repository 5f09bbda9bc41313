#pragma once

// reg.exe, the registry's command-line tool, and reading what `reg query` prints.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/run_program.h"

namespace calmora::platform::windows {

// Runs reg.exe with the arguments, each passed as one argument, without a
// console window; its output is kept.
ProgramResult run_reg(const std::vector<std::string>& arguments);

// Started and ended with exit code 0.
bool succeeded(const ProgramResult& result);

// `reg query KEY`'s output; null when it could not start or failed (for
// example because the key does not exist).
std::optional<std::string> query_key(const std::string& key);

// The names of REG_SZ values that are decimal numbers fitting 32 bits.
std::vector<std::uint32_t> numbered_values(const std::string& query_output);

struct NamedValue {
  std::string name;
  std::string data;
};

// Every REG_SZ value with a name: the text before "REG_SZ" and after it, trimmed.
std::vector<NamedValue> named_values(const std::string& query_output);

}  // namespace calmora::platform::windows
