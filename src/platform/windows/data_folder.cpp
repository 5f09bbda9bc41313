/*
 * Finds the program's folder under %APPDATA% and creates it on request.
 */
#include "platform/data_folder.h"

#include <windows.h>

#include <system_error>

namespace calmora {

std::optional<std::filesystem::path> data_folder() {
  const wchar_t* app_data = _wgetenv(L"APPDATA");
  if (app_data == nullptr || *app_data == L'\0') return std::nullopt;
  return std::filesystem::path(app_data) / kAppIdentifier;
}

bool make_private_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The answer rests on the folder being there, since create_directories also returns false for
  // one that already existed.
  return std::filesystem::is_directory(folder, error);
}

}  // namespace calmora
