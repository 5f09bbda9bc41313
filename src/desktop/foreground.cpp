/*
 * Builds the answer for active_window from what the platform reports, falling back from the
 * application name to the file name of its program.
 */
#include "desktop/foreground.h"

#include <filesystem>
#include <string_view>

#include "common/ascii_text.h"

namespace calmora::desktop {

nlohmann::ordered_json foreground_info(const std::optional<platform::RawForeground>& raw) {
  if (!raw) return nullptr;
  std::string app(trim_ascii_space(raw->app_name));
  // For example, /opt/editor.bin gives "editor".
  if (app.empty()) app = trim_ascii_space(std::filesystem::path(raw->image_path).stem().string());
  if (app.empty()) return nullptr;
  std::string title(trim_ascii_space(raw->title));
  nlohmann::ordered_json info;
  info["app"] = app;
  info["title"] = title.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(title);
  info["pid"] = raw->pid;
  return info;
}

}  // namespace calmora::desktop
