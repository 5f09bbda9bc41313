#pragma once

#include <mutex>
#include <set>
#include <string>

#include "bridge/registry.h"

namespace calmora::shell {

// File writing, limited to the paths the user picked in the save dialog
// during this run: the page cannot write anywhere else.
class FilePlugin {
 public:
  void allow(const std::string& path);
  void write(const std::string& path, const std::string& bytes);

 private:
  std::mutex lock_;
  std::set<std::string> allowed_;
};

void register_file_commands(bridge::Registry& registry, FilePlugin& plugin);

// Decodes standard base64; throws CommandError on anything else.
std::string decode_base64(const std::string& text);

}  // namespace calmora::shell
