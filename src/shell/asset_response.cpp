/*
 * Answers page requests from the embedded assets: an address is checked against the page's origin,
 * cut down to a path, looked up and decompressed. Successes and errors are built by the same
 * helper, so both carry the same set of headers.
 */
#include "shell/asset_response.h"

#include "shell/assets.h"

namespace calmora::shell {

namespace {

AssetResponse response(int status, const char* reason, const char* content_type, std::string body) {
  return {status,
          reason,
          content_type,
          std::move(body),
          {{"Content-Type", content_type},
           {"Content-Security-Policy", kContentSecurityPolicy},
           {"X-Content-Type-Options", "nosniff"},
           {"Cache-Control", "no-cache"}}};
}

AssetResponse not_found() { return response(404, "Not Found", "text/plain; charset=utf-8", "Not found"); }

}  // namespace

bool is_page_address(std::string_view url) {
  std::string_view origin(kPageOrigin);
  return url.starts_with(origin) && (url.size() == origin.size() || url[origin.size()] == '/');
}

AssetResponse respond_to_page_request(std::string_view url) {
  if (!is_page_address(url)) return not_found();
  std::string_view path = url.substr(std::string_view(kPageOrigin).size());
  path = path.substr(0, path.find_first_of("?#"));
  const EmbeddedAsset* asset = find_asset(path);
  if (asset == nullptr) return not_found();
  auto bytes = asset_bytes(*asset);
  if (!bytes) return response(500, "Internal Server Error", "text/plain; charset=utf-8", "Damaged asset");
  return response(200, "OK", asset->mime_type, std::move(*bytes));
}

}  // namespace calmora::shell
