#pragma once

namespace calmora::shell {

// One entry of the tray menu; a null id is the separator.
struct TrayMenuEntry {
  const char* id;
  const char* text;
};

// The tray menu of both shells, in its order. "show" brings the main window
// forward, "quit" ends the application at once; the others go to the page.
inline constexpr TrayMenuEntry kTrayMenu[] = {
    {"start", "Start session"}, {"pause", "Pause"},       {"resume", "Resume"},     {"end", "End session"},
    {nullptr, nullptr},         {"show", "Open Calmora"}, {"quit", "Quit Calmora"},
};
inline constexpr const char* kTrayQuit = "quit";

}  // namespace calmora::shell
