/*
 * Checks the shape of a page message and splits it into its parts.
 */
#include "shell/command_message.h"

namespace calmora::shell {

std::optional<CommandMessage> parse_command_message(std::string_view text) {
  // With exceptions turned off, text that does not parse gives a discarded value, which is not an
  // object and so fails the next check.
  bridge::Json message = bridge::Json::parse(text, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  auto command = message.find("command");
  if (command == message.end() || !command->is_string()) return std::nullopt;
  auto args = message.find("args");
  std::optional<std::int64_t> call_id;
  if (auto id = message.find("id"); id != message.end()) {
    if (!id->is_number_integer()) return std::nullopt;
    call_id = id->get<std::int64_t>();
  }
  return CommandMessage{command->get<std::string>(), args == message.end() ? bridge::Json::object() : *args, call_id};
}

}  // namespace calmora::shell
