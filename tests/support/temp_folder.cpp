/*
 * Makes a uniquely named folder and deletes it with its contents.
 */
#include "temp_folder.h"

#include "common/secure_random.h"

namespace calmora::testing {

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / ("calmora-test-" + random_uuid_v4())) {
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overloads report failures without throwing, so a failed clean-up cannot escape
  // the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace calmora::testing
