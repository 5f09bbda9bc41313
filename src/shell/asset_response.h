#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calmora::shell {

inline constexpr const char* kPageOrigin = "calmora://localhost";
inline constexpr const char* kPageUrl = "calmora://localhost/index.html";

// What the page's own origin answers for one address: both shells (WebKitGTK
// and WebView2) serve the embedded UI through this, with the same headers.
struct AssetResponse {
  int status = 200;
  std::string reason;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type and Content-Security-Policy among them
};

// The answer for `url`: an embedded asset of calmora://localhost/ with the
// content security policy; 404 for anything else (another host or scheme, a
// path outside the bundle); 500 for an asset whose data is damaged. The
// query and fragment do not choose the asset.
AssetResponse respond_to_page_request(std::string_view url);

// True for addresses on the page's own origin.
bool is_page_address(std::string_view url);
inline bool is_page_address(const char* url) { return url != nullptr && is_page_address(std::string_view(url)); }

}  // namespace calmora::shell
