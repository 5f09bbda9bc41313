#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calmora::platform::linux_desktop {

// Message types of sway's IPC (the i3 IPC framing).
enum class SwayMessage : std::uint32_t { RunCommand = 0, GetTree = 4, GetVersion = 7 };

// Sends one message to the sway instance at `socket_path` and answers its
// JSON reply; nullopt when sway cannot be reached or answers out of frame.
// Each call opens its own connection, so calls from different threads never
// interleave, and waits at most a second for the answer.
std::optional<std::string> sway_request(const std::string& socket_path, SwayMessage type, std::string_view payload);

}  // namespace calmora::platform::linux_desktop
