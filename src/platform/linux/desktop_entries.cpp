#include "platform/linux/desktop_entries.h"

#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/installed_apps.h"

namespace calmora::platform {

namespace {

std::string lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // bytes of UTF-8 text can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string basename_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An entry id without ".desktop", lower-cased.
std::string entry_id_of(GAppInfo* info) {
  const char* id = g_app_info_get_id(info);
  if (id == nullptr) return {};
  std::string entry_id = lower(id);
  if (entry_id.size() > 8 && entry_id.ends_with(".desktop")) entry_id.resize(entry_id.size() - 8);
  return entry_id;
}

// Whether the entry is named after its program: its id, the last part of a
// reverse-domain id, or its window class equals the program's name.
bool named_after(const std::string& entry_id, const std::string& wm_class, const std::string& program) {
  // Without this, an empty program would equal an empty window class and match.
  if (program.empty()) return false;
  auto dot = entry_id.rfind('.');
  // For example, id "org.gnome.nautilus" matches program "nautilus" through its last part. All
  // three arguments must already be lower-case.
  return entry_id == program || (dot != std::string::npos && entry_id.substr(dot + 1) == program) ||
         wm_class == program;
}

// Desktop entries indexed by window class, entry id and program; rebuilt at
// most every 30 s so newly installed applications are found.
struct EntryIndex {
  std::unordered_map<std::string, std::string> by_wm_class;
  std::unordered_map<std::string, std::string> by_id;
  // Keyed by the file name in its original case, unlike the other maps, whose keys are
  // lower-cased.
  std::unordered_map<std::string, std::string> by_program;
  // program → the names of the one entry named after it; nullopt when several are.
  std::unordered_map<std::string, std::optional<std::vector<std::string>>> own_program;
  std::chrono::steady_clock::time_point built{};
};

void rebuild(EntryIndex& index) {
  index.by_wm_class.clear();
  index.by_id.clear();
  index.by_program.clear();
  index.own_program.clear();
  GList* all = g_app_info_get_all();
  for (GList* item = all; item != nullptr; item = item->next) {
    auto* info = G_APP_INFO(item->data);
    const char* name = g_app_info_get_name(info);
    if (name == nullptr || *name == '\0') continue;
    std::string entry_id = entry_id_of(info);
    // emplace keeps the first entry for a key, so later duplicates do not change the name; the
    // same holds for the class and program maps.
    if (!entry_id.empty()) index.by_id.emplace(entry_id, name);
    std::string wm_class;
    if (G_IS_DESKTOP_APP_INFO(info)) {
      if (const char* value = g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info))) {
        wm_class = value;
        index.by_wm_class.emplace(lower(wm_class), name);
      }
    }
    const char* executable = g_app_info_get_executable(info);
    // An entry without an executable can still be found by id or class, but not by program.
    if (executable == nullptr) continue;
    std::string program = basename_of(executable);
    index.by_program.emplace(program, name);
    std::string key = lower(program);
    if (!named_after(entry_id, lower(wm_class), key)) continue;
    std::vector<std::string> names{name, program};
    if (!wm_class.empty()) names.push_back(wm_class);
    auto [found, added] = index.own_program.emplace(key, names);
    // Entries with identical names count as one. If "Foo" and "Foo Beta" both run foo, the value
    // becomes nullopt, and it stays so because nullopt differs from any later list.
    if (!added && found->second != names) found->second.reset();
  }
  // Frees the list and drops its references; the index holds string copies, so nothing points into
  // it.
  g_list_free_full(all, g_object_unref);
  index.built = std::chrono::steady_clock::now();
}

// Never destroyed: the enforcement thread reads it until the process ends.
struct SharedIndex {
  std::mutex lock;
  EntryIndex index;
};

SharedIndex& shared_index() {
  static auto* shared = new SharedIndex();
  return *shared;
}

// The index, rebuilt when stale; the caller holds the shared lock.
const EntryIndex& current_index(SharedIndex& shared) {
  if (std::chrono::steady_clock::now() - shared.index.built > std::chrono::seconds(30)) rebuild(shared.index);
  return shared.index;
}

}  // namespace

std::string linux_desktop::desktop_entry_name(const std::string& res_class, const std::string& res_name,
                                              const std::string& executable_name) {
  SharedIndex& shared = shared_index();
  std::lock_guard guard(shared.lock);
  const EntryIndex& index = current_index(shared);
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

std::vector<std::string> installed_app_names(const std::string& program) {
  SharedIndex& shared = shared_index();
  std::lock_guard guard(shared.lock);
  const EntryIndex& index = current_index(shared);
  auto found = index.own_program.find(lower(program));
  if (found == index.own_program.end() || !found->second) return {};
  return *found->second;
}

}  // namespace calmora::platform
