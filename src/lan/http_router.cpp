#include "lan/http_router.h"

#include <algorithm>

#include <array>

#include "lan/account_api.h"
#include "lan/api_types.h"
#include "lan/pairing.h"

namespace calmora::lan {

namespace {
struct Route {
  std::string_view pattern;  // "{id}" stands for one non-empty path segment
  std::string_view method;
  RouteHandler handler;
};

ApiResponse live_without_upgrade(LanState&, const ApiRequest&, std::int64_t) {
  return error_response(400, "websocket_upgrade_required");
}

constexpr std::array<Route, 18> kRoutes{{
    {"/health", "GET", health},
    {"/auth/device", "POST", register_device},
    {"/auth/device", "GET", describe_caller},
    {"/pair/code", "POST", create_pair_code},
    {"/pair/claim", "POST", claim_pair_code},
    {"/pair/request", "POST", ask_to_join},
    {"/pair/request/{id}", "GET", poll_join_request},
    {"/pair/requests", "GET", list_join_requests},
    {"/pair/requests/{id}", "POST", answer_join_request},
    {"/devices", "GET", list_devices},
    {"/devices/{id}", "DELETE", unpair_device},
    {"/sessions", "POST", store_session},
    {"/sessions", "GET", read_sessions},
    {"/preferences", "GET", read_preferences},
    {"/preferences", "PUT", write_preferences},
    {"/account/export", "GET", export_account},
    {"/account", "DELETE", delete_account},
    {"/live", "GET", live_without_upgrade},
}};

constexpr std::array<std::string_view, 4> kAllowedOrigins = {
    "calmora://localhost", "http://calmora.localhost", "https://calmora.localhost", "http://localhost:5173"};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '%' && index + 2 < text.size()) {
      int high = hex_digit(text[index + 1]);
      int low = hex_digit(text[index + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        index += 2;
        continue;
      }
    }
    decoded.push_back(text[index]);
  }
  return decoded;
}

// Matches a path against a pattern; `id` receives the raw {id} segment.
bool matches(std::string_view pattern, std::string_view path, std::string_view& id) {
  auto marker = pattern.find("{id}");
  if (marker == std::string_view::npos) return pattern == path;
  std::string_view prefix = pattern.substr(0, marker);
  if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
  std::string_view segment = path.substr(prefix.size());
  if (segment.find('/') != std::string_view::npos) return false;
  id = segment;
  return true;
}

HttpResponse json_response(const ApiResponse& answer) {
  HttpResponse response{answer.status, answer.headers,
                        answer.body.dump(-1, ' ', false, ClientValue::error_handler_t::replace)};
  response.headers.emplace_back("content-type", "application/json");
  return response;
}

HttpResponse route(LanCore& core, const HttpRequest& request) {
  const std::string_view path = target_path(request.target);
  std::string allowed;
  for (const Route& candidate : kRoutes) {
    std::string_view id;
    if (!matches(candidate.pattern, path, id)) continue;
    if (candidate.method != request.method) {
      if (!allowed.empty()) allowed += ',';
      allowed += candidate.method;
      continue;
    }
    ApiRequest api{percent_decoded(id), target_query(request.target),
                   ClientValue::parse(request.body, nullptr, false), std::nullopt, request.peer_is_loopback};
    if (api.body.is_discarded()) api.body = nullptr;
    if (auto authorization = header_value(request.headers, "authorization")) {
      api.authorization = std::string(*authorization);
    }
    ApiResponse answer;
    {
      std::lock_guard hold(core.lock);
      answer = candidate.handler(core.state, api, core.clock.now_ms());
    }
    // The answer is a copy; writing it out needs no lock.
    return json_response(answer);
  }
  if (!allowed.empty()) return {405, {{"allow", allowed}}, {}};
  return {404, {}, {}};
}
}  // namespace

std::optional<std::string_view> header_value(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::string_view target_path(std::string_view target) { return target.substr(0, target.find('?')); }

std::map<std::string, std::string> target_query(std::string_view target) {
  std::map<std::string, std::string> query;
  auto mark = target.find('?');
  if (mark == std::string_view::npos) return query;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    auto end = rest.find('&');
    std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (pair.empty()) continue;
    auto equals = pair.find('=');
    std::string name = percent_decoded(pair.substr(0, equals));
    std::string value = equals == std::string_view::npos ? std::string() : percent_decoded(pair.substr(equals + 1));
    query.emplace(std::move(name), std::move(value));
  }
  return query;
}

void add_cross_origin_headers(const HeaderList& request_headers, HeaderList& response_headers) {
  response_headers.emplace_back("vary", "origin, access-control-request-method, access-control-request-headers");
  auto origin = header_value(request_headers, "origin");
  if (!origin) return;
  for (std::string_view allowed : kAllowedOrigins) {
    if (*origin == allowed) {
      response_headers.emplace_back("access-control-allow-origin", std::string(allowed));
      return;
    }
  }
}

HttpResponse handle_http_request(LanCore& core, const HttpRequest& request) {
  HttpResponse response;
  if (request.method == "OPTIONS") {
    add_cross_origin_headers(request.headers, response.headers);
    if (header_value(response.headers, "access-control-allow-origin")) {
      response.headers.emplace_back("access-control-allow-methods", "GET,POST,PUT,DELETE,OPTIONS");
      response.headers.emplace_back("access-control-allow-headers", "authorization,content-type");
    }
    return response;
  }
  // A web page open in a browser on this computer reaches the server from
  // loopback too; its requests carry its origin, which must be one of ours.
  if (auto origin = header_value(request.headers, "origin");
      origin && std::find(kAllowedOrigins.begin(), kAllowedOrigins.end(), *origin) == kAllowedOrigins.end()) {
    response.status = 403;
    response.headers.emplace_back("content-type", "application/json");
    response.body = R"({"error":"forbidden_origin"})";
    add_cross_origin_headers(request.headers, response.headers);
    return response;
  }
  response = route(core, request);
  add_cross_origin_headers(request.headers, response.headers);
  return response;
}

}  // namespace calmora::lan
