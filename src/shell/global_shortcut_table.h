#pragma once

namespace calmora::shell {

// A global shortcut: Ctrl+Shift with `key` (an upper-case letter), acting on
// key press only.
struct GlobalShortcut {
  char key;
  const char* id;
};

// The four shortcuts of both shells, registered in this order.
inline constexpr GlobalShortcut kGlobalShortcuts[] = {{'S', "start"}, {'P', "pause"}, {'R', "resume"}, {'E', "end"}};

}  // namespace calmora::shell
