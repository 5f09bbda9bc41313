#pragma once

#include <functional>
#include <string>

namespace calmora::shell {

// Grabs Ctrl+Shift+S, P, R and E system-wide; a press calls `dispatch` with
// start, pause, resume or end. A combination another program holds is skipped.
void register_global_shortcuts(std::function<void(const std::string& id)> dispatch);

}  // namespace calmora::shell
