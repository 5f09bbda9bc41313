/*
 * Holds the content security policy and finds embedded assets by comparing the whole path with
 * each table entry.
 */
#include "shell/assets.h"

namespace calmora::shell {

const char* const kContentSecurityPolicy =
    "default-src 'self'; "
    "img-src 'self' data:; "
    "style-src 'self' 'unsafe-inline'; "
    "script-src 'self'; "
    "font-src 'self'; "
    "connect-src 'self' http://127.0.0.1:* ws://127.0.0.1:*";

const EmbeddedAsset* find_asset(std::string_view path) {
  // A bare origin leaves an empty path, so both forms open the page.
  if (path.empty() || path == "/") path = "/index.html";
  for (std::size_t i = 0; i < kEmbeddedAssetCount; ++i) {
    if (path == kEmbeddedAssets[i].path) return &kEmbeddedAssets[i];
  }
  return nullptr;
}

}  // namespace calmora::shell
