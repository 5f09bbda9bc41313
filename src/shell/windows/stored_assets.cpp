#include "shell/assets.h"

namespace calmora::shell {

// The Windows build has no brotli decoder (mingw-w64 ships none), so its
// bundle is embedded as stored bytes (embed_assets --stored).
std::optional<std::string> asset_bytes(const EmbeddedAsset& asset) {
  if (asset.compressed_size != asset.size) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(asset.compressed), asset.size);
}

}  // namespace calmora::shell
