#pragma once

#include <functional>
#include <optional>
#include <string>

#include "bridge/registry.h"
#include "shell/file_plugin.h"

namespace calmora::shell {

// The plugin commands of both shells; each shell supplies the system's part.
// All of them run on the event loop.

// plugin:event|emit: the event (a name of letters, digits and - / : _) and its
// payload go to `emit`, which delivers them to every window.
void register_event_emit_command(bridge::Registry& registry,
                                 std::function<void(const std::string& event, const bridge::Json& payload)> emit);

enum class WindowStep { Show, Hide, Unminimize, Focus, RequestAttention };

// plugin:window|show, hide, unminimize, set_focus and request_user_attention,
// each applied by `apply` to the calling window.
void register_window_commands(bridge::Registry& registry,
                              std::function<void(const std::string& label, WindowStep step)> apply);

// The system's save dialog over the calling window: a file name to propose
// and a title (both may be empty); the chosen path, or nullopt when cancelled.
using SaveDialog = std::function<std::optional<std::string>(const std::string& label, const std::string& default_name,
                                                            const std::string& title)>;

// plugin:dialog|save: asks `dialog` (with the proposed name's file part only)
// and allows `files` to write the chosen path.
void register_save_dialog_command(bridge::Registry& registry, FilePlugin& files, SaveDialog dialog);

}  // namespace calmora::shell
