#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.h"

namespace calmora::shell {

// One command call as the page's bridge script sends it:
// {"command": name, "args": {...}} (args may be left out), with the call's
// "id" where the web view's channel does not answer messages itself (WebView2).
struct CommandMessage {
  std::string command;
  bridge::Json args;
  std::optional<std::int64_t> call_id;
};

// The call in `text`; nullopt when it is not such a message.
std::optional<CommandMessage> parse_command_message(std::string_view text);

inline constexpr const char* kMalformedCommandMessage = "malformed command message";

}  // namespace calmora::shell
