#include "platform/linux/desktop_entries.h"

#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <mutex>
#include <unordered_map>

namespace calmora::platform::linux_desktop {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string basename_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Desktop entries indexed by window class, entry id and program; rebuilt at
// most every 30 s so newly installed applications are found.
struct EntryIndex {
  std::unordered_map<std::string, std::string> by_wm_class;
  std::unordered_map<std::string, std::string> by_id;
  std::unordered_map<std::string, std::string> by_program;
  std::chrono::steady_clock::time_point built{};
};

void rebuild(EntryIndex& index) {
  index.by_wm_class.clear();
  index.by_id.clear();
  index.by_program.clear();
  GList* all = g_app_info_get_all();
  for (GList* item = all; item != nullptr; item = item->next) {
    auto* info = G_APP_INFO(item->data);
    const char* name = g_app_info_get_name(info);
    if (name == nullptr || *name == '\0') continue;
    if (const char* id = g_app_info_get_id(info)) {
      std::string entry_id = lower(id);
      if (entry_id.size() > 8 && entry_id.ends_with(".desktop")) {
        entry_id.resize(entry_id.size() - 8);
      }
      index.by_id.emplace(entry_id, name);
    }
    if (G_IS_DESKTOP_APP_INFO(info)) {
      if (const char* wm_class = g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info))) {
        index.by_wm_class.emplace(lower(wm_class), name);
      }
    }
    if (const char* program = g_app_info_get_executable(info)) {
      index.by_program.emplace(basename_of(program), name);
    }
  }
  g_list_free_full(all, g_object_unref);
  index.built = std::chrono::steady_clock::now();
}

}  // namespace

std::string desktop_entry_name(const std::string& res_class, const std::string& res_name,
                               const std::string& executable_name) {
  static std::mutex lock;
  static EntryIndex index;
  std::lock_guard guard(lock);
  if (std::chrono::steady_clock::now() - index.built > std::chrono::seconds(30)) rebuild(index);

  for (const auto& key : {lower(res_class), lower(res_name)}) {
    if (key.empty()) continue;
    if (auto found = index.by_wm_class.find(key); found != index.by_wm_class.end()) return found->second;
    if (auto found = index.by_id.find(key); found != index.by_id.end()) return found->second;
  }
  if (!executable_name.empty()) {
    if (auto found = index.by_program.find(executable_name); found != index.by_program.end()) {
      return found->second;
    }
  }
  return {};
}

}  // namespace calmora::platform::linux_desktop
