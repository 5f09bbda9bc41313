#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lan/lan_state.h"

namespace calmora::lan {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One HTTP request as read from a connection; header names in lower case.
struct HttpRequest {
  std::string method;
  std::string target;
  HeaderList headers;
  std::string body;
  bool peer_is_loopback = false;
  std::string peer_address;  // the caller's IP address as text
};

struct HttpResponse {
  unsigned status = 200;
  HeaderList headers;  // besides content-length
  std::string body;
  // The answer goes out once the store file holds this version (a request
  // that changed the store is answered only when the change is on disk).
  std::optional<std::uint64_t> after_saving;
};

// The first value of a header (name in lower case).
std::optional<std::string_view> header_value(const HeaderList& headers, std::string_view name);

// The path of a request target, without its query.
std::string_view target_path(std::string_view target);

// The query of a request target: the first value of each name, percent-decoded.
std::map<std::string, std::string> target_query(std::string_view target);

// Routes the request, applies the cross-origin rules, and answers. Takes the
// store lock for the handler's whole step.
HttpResponse handle_http_request(LanCore& core, const HttpRequest& request);

// The refusal of a request whose Host is not one of this computer's names or
// addresses (a web page that rebound its own name to this computer), or whose
// Origin is a web page other than the app's own; nullopt when it may go on.
// Applies to WebSocket upgrades as to every other request.
std::optional<HttpResponse> refusal_for_source(LanCore& core, const HttpRequest& request);

// Cross-origin headers for a response to a request with these headers.
void add_cross_origin_headers(const HeaderList& request_headers, HeaderList& response_headers);

}  // namespace calmora::lan
