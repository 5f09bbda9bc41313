// The GNOME Shell extension as the app writes it: the form each shell loads
// (imports.* for 43 and 44, an ES module from 45 on), listing the versions it
// is for, and JavaScript that parses. The extension running inside a real
// shell is covered by WaylandDesktop.gnome.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/gnome_shell_extension.h"
#include "temp_folder.h"

namespace calmora::platform::gnome {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Form {
  int shell_version;
  const char* listed_versions;
  bool module;
};

class GnomeShellExtension : public ::testing::TestWithParam<Form> {};

TEST_P(GnomeShellExtension, IsWrittenInTheFormTheShellLoads) {
  const Form& form = GetParam();
  calmora::testing::TempFolder folder;
  fs::path extension = folder.path() / extension_uuid;
  ASSERT_TRUE(write_extension(extension, form.shell_version, "/opt/Calm's \\ place/calmora"));
  std::string metadata = read(extension / "metadata.json");
  EXPECT_NE(metadata.find(std::string("\"uuid\": \"") + extension_uuid + "\""), std::string::npos);
  EXPECT_NE(metadata.find(std::string("\"shell-version\": [") + form.listed_versions + "]"), std::string::npos)
      << metadata;
  std::string source = read(extension / "extension.js");
  EXPECT_EQ(source.find("export default class") != std::string::npos, form.module);
  EXPECT_EQ(source.find("imports.gi") != std::string::npos, !form.module);
  EXPECT_NE(source.find(extension_object_path), std::string::npos);
  EXPECT_NE(source.find(R"(const CALMORA_PROGRAM = '/opt/Calm\x27s \x5c place/calmora';)"), std::string::npos)
      << "only the program it was written for is answered";
  // Node parses both forms the way the shell's JavaScript engine does: a script, or a module.
  fs::path parsed = folder.path() / (form.module ? "extension.mjs" : "extension.cjs");
  fs::copy_file(extension / "extension.js", parsed);
  std::string check = "node --check '" + parsed.string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << source;
}

TEST(GnomeShellExtensionFiles, AreReplacedWhenTheShellChanges) {
  calmora::testing::TempFolder folder;
  fs::path extension = folder.path() / extension_uuid;
  ASSERT_TRUE(write_extension(extension, 44, "/usr/bin/calmora"));
  ASSERT_TRUE(write_extension(extension, 46, "/usr/bin/calmora"));
  EXPECT_NE(read(extension / "extension.js").find("export default class"), std::string::npos);
  EXPECT_NE(read(extension / "metadata.json").find("\"45\", \"46\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ShellVersions, GnomeShellExtension,
                         ::testing::Values(Form{43, "\"43\", \"44\"", false}, Form{44, "\"43\", \"44\"", false},
                                           Form{45, "\"45\"", true}, Form{47, "\"45\", \"46\", \"47\"", true}),
                         [](const auto& info) { return "Shell" + std::to_string(info.param.shell_version); });

}  // namespace
}  // namespace calmora::platform::gnome
