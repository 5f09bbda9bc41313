/*
 * Writes files for the page, at paths allowed beforehand. The command decodes its base64 data in
 * full before it calls the plugin, so malformed data touches no file.
 */
#include "shell/file_plugin.h"

#include <array>
#include <filesystem>

#include "bridge/arguments.h"
#include "platform/file_access.h"

namespace calmora::shell {

using bridge::CommandError;
using bridge::Json;

void FilePlugin::allow(const std::string& path) {
  // The save dialog command adds paths on the event loop while writes check them on a worker, so
  // both take the lock.
  std::lock_guard guard(lock_);
  allowed_.insert(path);
}

void FilePlugin::write(const std::string& path, const std::string& bytes) {
  {
    std::lock_guard guard(lock_);
    // Paths are compared as plain text, so another spelling of the same file is refused. An entry
    // stays after a write, and the same path can be written again.
    if (!allowed_.contains(path)) {
      throw CommandError("writing " + path + " is not allowed: choose the file in the save dialog first");
    }
  }
  std::filesystem::path target(path);
  std::filesystem::path partial = target;
  // The bytes go to a neighbouring file first, report.csv.part for report.csv, and the rename then
  // puts it in place. A failed write therefore leaves an existing target as it was.
  partial += ".part";
  std::error_code ignored;
  if (!platform::write_new_file(partial, bytes)) {
    // A leftover of an earlier attempt, or a link planted in its place: only
    // the entry itself is removed, never what a link points to.
    std::filesystem::remove(partial, ignored);
    if (!platform::write_new_file(partial, bytes)) throw CommandError("cannot write " + path);
  }
  std::error_code error;
  std::filesystem::rename(partial, target, error);
  if (error) {
    std::filesystem::remove(partial, ignored);
    throw CommandError("cannot write " + path);
  }
}

std::string decode_base64(const std::string& text) {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    return t;
  }();
  if (text.size() % 4 != 0) throw CommandError("file contents are not valid base64");
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int values[4];
    int padding = 0;
    for (int j = 0; j < 4; ++j) {
      char c = text[i + j];
      // Padding counts only in the last two places of the final group; elsewhere "=" has no table
      // value and is refused.
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        values[j] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) throw CommandError("file contents are not valid base64");
      values[j] = table[static_cast<unsigned char>(c)];
      if (values[j] < 0) throw CommandError("file contents are not valid base64");
    }
    // Four 6-bit values make 24 bits. "TQ==" gives 19, 16, 0, 0, which is 0x4D0000; with two
    // paddings only the first byte, "M", is kept.
    unsigned int triple = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
    bytes.push_back(static_cast<char>((triple >> 16) & 0xff));
    if (padding < 2) bytes.push_back(static_cast<char>((triple >> 8) & 0xff));
    if (padding < 1) bytes.push_back(static_cast<char>(triple & 0xff));
  }
  return bytes;
}

void register_file_commands(bridge::Registry& registry, FilePlugin& plugin) {
  using bridge::Arguments;
  using bridge::Body;
  using bridge::CallContext;
  registry.add(
      {"plugin:fs|write_file", bridge::RunsOn::Worker, [&plugin](const Json& args, const CallContext&) -> Body {
         Arguments read("plugin:fs|write_file", args);
         std::string path = read.text("path");
         std::string data = read.text("data");
         return [&plugin, path, data] {
           plugin.write(path, decode_base64(data));
           return Json(nullptr);
         };
       }});
}

}  // namespace calmora::shell
