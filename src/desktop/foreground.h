#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/desktop.h"

namespace calmora::desktop {

// The answer of active_window: {app, title, pid} in that order, or null when no
// application name can be formed.
nlohmann::ordered_json foreground_info(const std::optional<platform::RawForeground>& raw);

}  // namespace calmora::desktop
