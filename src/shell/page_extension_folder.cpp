/*
 * Derives the folder from the running program's own path, with a fixed one for the installed
 * executable.
 */
#include "shell/page_extension_folder.h"

#include "blocker/locations.h"
#include "platform/processes.h"

namespace calmora::shell {

std::optional<std::filesystem::path> page_extension_folder() {
  std::optional<std::filesystem::path> own = platform::own_executable_path();
  if (!own) return std::nullopt;
  if (blocker::runs_installed(*own, CALMORA_INSTALLED_EXECUTABLE)) return CALMORA_INSTALLED_PAGE_EXTENSIONS;
  // A program at /work/build/app gives /work/build/page-extensions.
  return own->parent_path() / "page-extensions";
}

}  // namespace calmora::shell
