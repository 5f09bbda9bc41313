#pragma once

#include <filesystem>

namespace calmora::testing {

// A fresh folder under the system's temporary folder, removed with the object
// (also when a test took away its permissions).
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace calmora::testing
