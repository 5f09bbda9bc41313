/*
 * Checks that writes reach only a path that was allowed beforehand, and that base64 text decodes
 * strictly. The write tests call allow with a path, as after a save dialog, then write, and read
 * the result back from disk. Each one works in its own temporary folder.
 */
#include "shell/file_plugin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "temp_folder.h"

namespace calmora::shell {
namespace {

using bridge::CommandError;

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FilePlugin, WritesOnlyWhereTheSaveDialogPointed) {
  testing::TempFolder folder;
  FilePlugin plugin;
  auto chosen = (folder.path() / "calmora-week-2025-03-03.pdf").string();
  auto other = (folder.path() / "elsewhere.pdf").string();
  EXPECT_THROW(plugin.write(chosen, "%PDF"), CommandError);
  plugin.allow(chosen);
  // The explicit length 11 keeps the zero byte and the 0xff after it; without it the string would
  // end at the zero byte.
  plugin.write(chosen, std::string("%PDF-1.4\n\0\xff", 11));
  EXPECT_EQ(read(chosen), std::string("%PDF-1.4\n\0\xff", 11));
  plugin.write(chosen, "second");
  EXPECT_EQ(read(chosen), "second");
  EXPECT_THROW(plugin.write(other, "x"), CommandError);
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_THROW(plugin.write(chosen + "/../elsewhere.pdf", "x"), CommandError);
}

TEST(FilePlugin, ALinkPlantedAtThePartialFileRedirectsNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine cannot create symbolic links";
#endif
  testing::TempFolder folder;
  FilePlugin plugin;
  auto chosen = folder.path() / "report.pdf";
  auto victim = folder.path() / "victim.txt";
  std::ofstream(victim) << "keep me";
  // The link sits at the chosen path plus ".part", so a write that followed it would overwrite
  // victim.txt.
  std::filesystem::create_symlink(victim, chosen.string() + ".part");
  plugin.allow(chosen.string());
  plugin.write(chosen.string(), "%PDF");
  EXPECT_EQ(read(victim), "keep me");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(chosen)));
  EXPECT_EQ(read(chosen), "%PDF");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(chosen.string() + ".part")));
}

TEST(FilePlugin, DecodesStandardBase64AndRefusesAnythingElse) {
  const std::vector<std::pair<std::string, std::string>> good = {
      {"", ""}, {"TQ==", "M"}, {"TWE=", "Ma"}, {"TWFu", "Man"}, {"AP8=", std::string("\0\xff", 2)}};
  for (const auto& [text, bytes] : good) EXPECT_EQ(decode_base64(text), bytes) << text;
  // Padding of wrong length or place, text after the padding, the URL-safe characters - and _, and
  // a trailing line break must all throw.
  for (const char* bad : {"TQ=", "T===", "TQ==TQ==", "TW-u", "TW_u", "TQ=A", "====", "TWFu\n"}) {
    EXPECT_THROW(decode_base64(bad), CommandError) << bad;
  }
}

}  // namespace
}  // namespace calmora::shell
