#include "desktop/foreground.h"

#include <filesystem>
#include <string_view>

namespace calmora::desktop {

namespace {
std::string trim(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(space);
  return std::string(text.substr(first, last - first + 1));
}
}  // namespace

nlohmann::ordered_json foreground_info(const std::optional<platform::RawForeground>& raw) {
  if (!raw) return nullptr;
  std::string app = trim(raw->app_name);
  if (app.empty()) app = trim(std::filesystem::path(raw->image_path).stem().string());
  if (app.empty()) return nullptr;
  std::string title = trim(raw->title);
  nlohmann::ordered_json info;
  info["app"] = app;
  info["title"] = title.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(title);
  info["pid"] = raw->pid;
  return info;
}

}  // namespace calmora::desktop
