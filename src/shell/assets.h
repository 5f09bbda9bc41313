#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace calmora::shell {

// One file of the built UI, stored brotli-compressed in the executable
// (zlib-compressed in the Windows build, which has no brotli decoder).
struct EmbeddedAsset {
  const char* path;  // "/index.html", "/assets/…"
  const char* mime_type;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;
};

extern const EmbeddedAsset kEmbeddedAssets[];
extern const std::size_t kEmbeddedAssetCount;

// The asset a request path names ("/" is the page); null for anything else,
// so no request reaches outside the bundle.
const EmbeddedAsset* find_asset(std::string_view path);

// The asset's bytes, decompressed; nullopt when the data is damaged.
std::optional<std::string> asset_bytes(const EmbeddedAsset& asset);

// The content security policy sent with every page.
extern const char* const kContentSecurityPolicy;

}  // namespace calmora::shell
