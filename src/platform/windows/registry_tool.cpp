/*
 * Runs reg.exe and turns the text it prints into values. query_key gives the raw output of a
 * query, and numbered_values and named_values each split such output into lines and keep the
 * REG_SZ ones, skipping headings, blank lines and other types.
 */
#include "platform/windows/registry_tool.h"

#include <sstream>
#include <string_view>

#include "common/ascii_text.h"
#include "platform/windows/utf16.h"

namespace calmora::platform::windows {

namespace {

constexpr std::string_view kStringType = "REG_SZ";

std::string trimmed(std::string_view text) { return std::string(trim_ascii_space(text)); }

// The output as UTF-8 with invalid sequences replaced, one entry per line.
std::vector<std::string> lines_of(const std::string& output) {
  std::string text = to_utf8(to_utf16(output));
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= lets a final empty entry through after a closing newline, and one for empty output;
  // both parsers skip it.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::optional<std::uint32_t> decimal_number(std::string_view word) {
  // One leading plus is accepted, so "+7" and "7" both give 7; a lone "+" is rejected just below.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the value stays far below the 64-bit limit however long the
    // word is: "4294967296" is refused at its last digit.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

ProgramResult run_reg(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"reg.exe"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program_capturing(command);
}

bool succeeded(const ProgramResult& result) { return result.started && result.exit_code == 0; }

std::optional<std::string> query_key(const std::string& key) {
  auto result = run_reg({"query", key});
  if (!succeeded(result)) return std::nullopt;
  return result.output;
}

std::vector<std::uint32_t> numbered_values(const std::string& query_output) {
  std::vector<std::uint32_t> numbers;
  for (const auto& line : lines_of(query_output)) {
    std::istringstream words(line);
    std::string name;
    std::string type;
    // Splitting at spaces means a name such as "my 1" puts "1" where the type belongs, and the
    // line is skipped.
    if (!(words >> name >> type) || type != kStringType) continue;
    if (auto number = decimal_number(name)) numbers.push_back(*number);
  }
  return numbers;
}

std::vector<NamedValue> named_values(const std::string& query_output) {
  std::vector<NamedValue> values;
  for (const auto& line : lines_of(query_output)) {
    std::string text = trimmed(line);
    // Searching for the type instead of splitting at spaces keeps names that contain spaces whole.
    auto type = text.find(kStringType);
    if (type == std::string::npos) continue;
    std::string name = trimmed(std::string_view(text).substr(0, type));
    if (name.empty()) continue;
    values.push_back({name, trimmed(std::string_view(text).substr(type + kStringType.size()))});
  }
  return values;
}

}  // namespace calmora::platform::windows
