// The UI embedded in calmora.exe (the same bundle, zlib-compressed) comes out
// of the page's origin byte for byte as the UI build wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/asset_response.h"
#include "shell/assets.h"

namespace calmora::shell {
namespace {

// Wine shows the build machine's root as drive Z:.
const std::filesystem::path kUiDist = std::filesystem::path("Z:") / CALMORA_UI_DIST;

// Binary mode keeps Windows from translating line endings, which would spoil the byte comparison.
// A file that cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedUi, EveryFileOfTheBuiltUiIsServedByteForByteWithItsType) {
  struct Row {
    const char* extension;
    const char* content_type;
  };
  const std::vector<Row> rows = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".woff2", "font/woff2"},
      {".svg", "image/svg+xml"},
  };
  std::vector<std::string> served;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kUiDist)) {
    if (!entry.is_regular_file()) continue;
    // Builds the request path from the place below the build folder. generic_string gives forward
    // slashes, so assets\x.js is asked for as /assets/x.js.
    const std::string path = "/" + std::filesystem::relative(entry.path(), kUiDist).generic_string();
    served.push_back(path);
    AssetResponse answer = respond_to_page_request(std::string(kPageOrigin) + path);
    EXPECT_EQ(answer.status, 200) << path;
    // Compared inside EXPECT_TRUE so that a mismatch prints the path and not two whole file
    // bodies.
    EXPECT_TRUE(answer.body == read_file(entry.path())) << path << " differs from the built file";
    // A file whose extension is not in the table is still checked for status and content, just not
    // for its type.
    for (const auto& row : rows) {
      if (entry.path().extension() == row.extension) {
        EXPECT_EQ(answer.content_type, row.content_type) << path;
      }
    }
  }
  // The page and its main script are there, and nothing else is in the bundle.
  EXPECT_NE(std::find(served.begin(), served.end(), "/index.html"), served.end());
  EXPECT_TRUE(std::any_of(served.begin(), served.end(), [](const std::string& path) {
    return path.starts_with("/assets/index-") && path.ends_with(".js");
  }));
  // Every built file was answered above, so an equal count means that the bundle has no entry
  // beyond them.
  EXPECT_EQ(served.size(), kEmbeddedAssetCount);
}

TEST(EmbeddedUi, TheBundleIsStoredCompressed) {
  std::size_t compressed = 0;
  std::size_t size = 0;
  for (std::size_t i = 0; i < kEmbeddedAssetCount; ++i) {
    compressed += kEmbeddedAssets[i].compressed_size;
    size += kEmbeddedAssets[i].size;
    if (std::string_view(kEmbeddedAssets[i].path) == "/index.html") {
      // Only the page is checked on its own. The other files count through the totals, as an
      // already compressed format such as woff2 may hardly shrink.
      EXPECT_LT(kEmbeddedAssets[i].compressed_size, kEmbeddedAssets[i].size);
    }
  }
  EXPECT_LT(compressed, size);
}

TEST(EmbeddedUi, DamagedDataIsRefusedNotServed) {
  const std::string garbage = "not zlib data at all";
  // The asset entry below points into this string, which therefore has to live until the last
  // check.
  const auto* bytes = reinterpret_cast<const unsigned char*>(garbage.data());
  // Three kinds of damage: bytes that are no zlib stream, a real stream cut off halfway, and an
  // intact stream whose stated size is one byte more than it unpacks to. The last shows that the
  // unpacked length is checked as well as the stream.
  const std::vector<EmbeddedAsset> damaged = {
      {"/garbage.js", "text/javascript; charset=utf-8", bytes, garbage.size(), 40},
      {"/cut.js", "text/javascript; charset=utf-8", kEmbeddedAssets[0].compressed,
       kEmbeddedAssets[0].compressed_size / 2, kEmbeddedAssets[0].size},
      {"/longer.js", "text/javascript; charset=utf-8", kEmbeddedAssets[0].compressed,
       kEmbeddedAssets[0].compressed_size, kEmbeddedAssets[0].size + 1},
  };
  for (const auto& asset : damaged) EXPECT_FALSE(asset_bytes(asset).has_value()) << asset.path;
}

}  // namespace
}  // namespace calmora::shell
