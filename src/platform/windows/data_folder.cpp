#include "common/data_folder.h"

#include <windows.h>

#include <system_error>

namespace calmora {

// On Windows the folder lives in the user's roaming application data:
// %APPDATA%\app.calmora.desktop. Without APPDATA there is no folder.
std::optional<std::filesystem::path> data_folder() {
  const wchar_t* app_data = _wgetenv(L"APPDATA");
  if (app_data == nullptr || *app_data == L'\0') return std::nullopt;
  return std::filesystem::path(app_data) / kAppIdentifier;
}

std::optional<std::filesystem::path> ensure_data_folder() {
  auto folder = data_folder();
  if (!folder || !make_private_folder(*folder)) return std::nullopt;
  return folder;
}

// The user's application-data folder is the user's alone already; what is
// created inside it inherits that.
bool make_private_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace calmora
