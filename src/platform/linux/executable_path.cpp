#include "platform/linux/executable_path.h"

#include <filesystem>
#include <string_view>

namespace calmora::platform::linux_desktop {

std::string executable_path_of(std::int64_t pid) {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  if (error) return {};
  std::string text = path.string();
  // A replaced executable reads "/path (deleted)"; the name is still the program's.
  constexpr std::string_view deleted = " (deleted)";
  if (text.ends_with(deleted)) text.resize(text.size() - deleted.size());
  return text;
}

}  // namespace calmora::platform::linux_desktop
