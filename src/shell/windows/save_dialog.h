#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace calmora::shell::windows {

// The system's save dialog (IFileSaveDialog) over `owner`, offering PDF files,
// proposing `default_name`, titled `title` (or the system's own title when
// empty), asking before replacing a file. The chosen path (UTF-8), or nullopt
// when the user cancels or the dialog cannot be shown (reported on stderr).
std::optional<std::string> show_save_dialog(HWND owner, const std::string& default_name, const std::string& title);

}  // namespace calmora::shell::windows
