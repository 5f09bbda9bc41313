/*
 * Decompresses a brotli asset in one call into a buffer of its recorded size.
 */
#include <brotli/decode.h>

#include "shell/assets.h"

namespace calmora::shell {

std::optional<std::string> asset_bytes(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t decoded = asset.size;
  auto status = BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &decoded,
                                        reinterpret_cast<uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) return std::nullopt;
  return out;
}

}  // namespace calmora::shell
