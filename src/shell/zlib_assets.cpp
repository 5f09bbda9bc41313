#include <zlib.h>

#include "shell/assets.h"

namespace calmora::shell {

// Each asset is inflated when it is asked for, as on Linux: nothing but the
// answer being sent is held uncompressed.
std::optional<std::string> asset_bytes(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  auto decoded = static_cast<uLongf>(asset.size);
  int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &decoded, asset.compressed,
                          static_cast<uLong>(asset.compressed_size));
  if (status != Z_OK || decoded != asset.size) return std::nullopt;
  return out;
}

}  // namespace calmora::shell
