#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lan/lan_state.h"
#include "lan/live_outbox.h"

namespace calmora::lan {

// A request as the route handlers see it.
struct ApiRequest {
  std::string path_id;                       // the {id} of the route, decoded
  std::map<std::string, std::string> query;  // first value of each name, decoded
  ClientValue body;                          // null when empty or not JSON
  std::optional<std::string> authorization;
  bool peer_is_loopback = false;
  std::string peer_address;  // the caller's IP address as text
};

struct ApiResponse {
  unsigned status = 200;
  Message body;
  std::vector<std::pair<std::string, std::string>> headers;
};

using RouteHandler = ApiResponse (*)(LanState& state, const ApiRequest& request, std::int64_t now);

inline ApiResponse error_response(unsigned status, const std::string& code) {
  return {status, Message{{"error", code}}, {}};
}

inline ApiResponse unauthorized() { return error_response(401, "unauthorized"); }

inline ApiResponse error_response(unsigned status, const std::string& code, const std::string& detail) {
  return {status, Message{{"error", code}, {"detail", detail}}, {}};
}

// A string field of a JSON object; nullopt when missing or of another type.
inline std::optional<std::string> string_field(const ClientValue& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace calmora::lan
