#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "common/log.h"
#include "platform/durable_file.h"

namespace calmora::blocker {

inline bool file_holds_text(const std::filesystem::path& file, const std::string& text) {
  std::ifstream input(file, std::ios::binary);
  std::string content(text.size() + 1, '\0');
  input.read(content.data(), static_cast<std::streamsize>(content.size()));
  return input.gcount() == static_cast<std::streamsize>(text.size()) && content.compare(0, text.size(), text) == 0;
}

// Writes one of the blocker's state files (the policy, the guard's units and
// entry) so that a crash or power cut leaves the old text or the new one,
// never an empty or partial file: a temporary beside it, flushed to the disk,
// renamed over it, the folder flushed. A file that holds the text already is
// left alone, sparing the disk a flush; `what` names the file in the report
// of a failure.
inline void write_state_file(const std::filesystem::path& file, const std::string& text, const std::string& what) {
  if (file_holds_text(file, text)) return;
  auto temporary = file;
  temporary += ".partial";
  if (!platform::replace_file_durably(file, temporary, text)) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    log_warning("cannot write " + what + " " + file.string());
  }
}

}  // namespace calmora::blocker
