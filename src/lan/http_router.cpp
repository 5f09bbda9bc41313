/*
 * Decides how an HTTP request is answered. handle_http_request first turns away a foreign Host or
 * Origin, then answers OPTIONS itself and hands other methods to route. route looks for a row of
 * kRoutes that fits path and method, builds an ApiRequest and runs answer_route under core.lock.
 * The answer becomes JSON after the lock is released, together with the store version it has to
 * wait for, if that changed.
 */
#include "lan/http_router.h"

#include <algorithm>

#include <array>
#include <utility>
#include <variant>

#include "lan/account_api.h"
#include "lan/api_types.h"
#include "lan/auth.h"
#include "lan/client_json.h"
#include "lan/pairing.h"

namespace calmora::lan {

namespace {
// What a route does with a request, in this order: its early check (answered
// before authentication), then, when it needs a caller, authentication (401
// without a valid bearer token), then its handler.
struct Route {
  std::string_view pattern;  // "{id}" stands for one non-empty path segment
  std::string_view method;
  // Gets the request alone, without state or caller, and returns an answer only to refuse.
  EarlyCheck check_first;  // or nullptr
  // The kind of handler held here also decides whether a caller is needed, so the two cannot
  // disagree.
  std::variant<OpenHandler, CallerHandler> handler;

  constexpr bool needs_caller() const { return std::holds_alternative<CallerHandler>(handler); }
};

ApiResponse live_without_upgrade(LanState&, const ApiRequest&, std::int64_t) {
  return error_response(400, "websocket_upgrade_required");
}

// A path with several methods has one row for each. The size is written out and must grow with the
// rows: too small does not compile, too large adds empty routes.
constexpr std::array<Route, 18> kRoutes{{
    {"/health", "GET", nullptr, OpenHandler{health}},
    {"/auth/device", "POST", nullptr, OpenHandler{register_device}},
    {"/auth/device", "GET", nullptr, CallerHandler{describe_caller}},
    {"/pair/code", "POST", nullptr, CallerHandler{create_pair_code}},
    {"/pair/claim", "POST", nullptr, CallerHandler{claim_pair_code}},
    {"/pair/request", "POST", nullptr, CallerHandler{ask_to_join}},
    {"/pair/request/{id}", "GET", nullptr, CallerHandler{poll_join_request}},
    {"/pair/requests", "GET", refuse_network_caller, CallerHandler{list_join_requests}},
    {"/pair/requests/{id}", "POST", refuse_network_caller, CallerHandler{answer_join_request}},
    {"/devices", "GET", nullptr, CallerHandler{list_devices}},
    {"/devices/{id}", "DELETE", nullptr, CallerHandler{unpair_device}},
    {"/sessions", "POST", nullptr, CallerHandler{store_session}},
    {"/sessions", "GET", refuse_bad_cursor, CallerHandler{read_sessions}},
    {"/preferences", "GET", refuse_bad_cursor, CallerHandler{read_preferences}},
    {"/preferences", "PUT", nullptr, CallerHandler{write_preferences}},
    {"/account/export", "GET", nullptr, CallerHandler{export_account}},
    {"/account", "DELETE", nullptr, CallerHandler{delete_account}},
    {"/live", "GET", nullptr, OpenHandler{live_without_upgrade}},
}};

// Needs core.lock held, because authenticate and the handlers work on the shared state.
ApiResponse answer_route(const Route& route, LanState& state, const ApiRequest& request, std::int64_t now) {
  if (route.check_first) {
    // Returning here skips authenticate, so a refused request does not move the device's
    // last_seen_at.
    if (auto refusal = route.check_first(request)) return *refusal;
  }
  if (auto* open = std::get_if<OpenHandler>(&route.handler)) return (*open)(state, request, now);
  auto token = bearer_token(request.authorization);
  auto caller = authenticate(state, token ? std::optional<std::string_view>(*token) : std::nullopt, now);
  if (!caller) return unauthorized();
  return std::get<CallerHandler>(route.handler)(state, request, *caller, now);
}

// Gives -1 for any other character, which callers must test for before using the value.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The origins of the app's own page. The UI's development server is one of
// them only in builds made for development.
constexpr std::array kAllowedOrigins = {
    std::string_view("calmora://localhost"),
    std::string_view("http://calmora.localhost"),
    std::string_view("https://calmora.localhost"),
#ifdef CALMORA_DEV_SERVER_ORIGIN
    std::string_view("http://localhost:5173"),
#endif
};

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Cuts off one number per round, and the fourth round takes all that is left. "1.2.3.4.5"
// therefore ends with "4.5", which is not a number, and fails.
bool is_ipv4_literal(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    std::size_t end = part < 3 ? text.find('.') : text.size();
    if (end == std::string_view::npos) return false;
    std::string_view number = text.substr(0, end);
    // The length is tested before std::stoi, which would throw on a run of digits too long for an
    // int.
    if (!is_digits(number) || number.size() > 3 || std::stoi(std::string(number)) > 255) return false;
    text = part < 3 ? text.substr(end + 1) : std::string_view{};
  }
  return true;
}

bool is_ipv6_literal(std::string_view text) {
  return text.find(':') != std::string_view::npos &&
         std::all_of(text.begin(), text.end(), [](char c) { return hex_digit(c) >= 0 || c == ':' || c == '.'; });
}

// The name of a Host value without its port ("[::1]" keeps its brackets);
// nullopt when the value is malformed.
std::optional<std::string_view> host_name(std::string_view host) {
  std::string_view name;
  std::string_view port;
  if (host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string_view::npos || !is_ipv6_literal(host.substr(1, close - 1))) return std::nullopt;
    name = host.substr(0, close + 1);
    port = host.substr(close + 1);
  } else {
    auto colon = host.find(':');
    name = host.substr(0, colon);
    port = colon == std::string_view::npos ? std::string_view{} : host.substr(colon);
  }
  // The port still has its colon here: "desk:8080" leaves ":8080". A lone ":" is malformed,
  // because is_digits is false for empty text, and so is "::1" without brackets, which leaves an
  // empty name and "::1" as port.
  if (!port.empty() && !(port.front() == ':' && is_digits(port.substr(1)))) return std::nullopt;
  return name;
}

bool is_address_or_localhost(std::string_view name) {
  // `name` must not be empty. A leading bracket is enough, since host_name has already checked the
  // address inside it.
  return name.front() == '[' || is_ipv4_literal(name) || lower_case(name) == "localhost";
}

// Compares the exact text, so scheme, letter case and port must all be as listed.
bool is_allowed_origin(std::string_view origin) {
  return std::find(kAllowedOrigins.begin(), kAllowedOrigins.end(), origin) != kAllowedOrigins.end();
}

// The code goes into the JSON unescaped, so it must hold no quotes or backslashes.
HttpResponse refused(std::string_view code) {
  return {403, {{"content-type", "application/json"}}, R"({"error":")" + std::string(code) + R"("})", std::nullopt};
}

std::string percent_decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    // Both digits must lie inside the text. For "%41" at index 0, index + 2 is 2 and the size is
    // 3, so it becomes 4 * 16 + 1 = 65, the letter "A". A cut-off or invalid escape is kept as it
    // stands, and so is "+".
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
  // Pattern text after the marker is not compared, so "{id}" must come last in a pattern.
  auto marker = pattern.find("{id}");
  if (marker == std::string_view::npos) return pattern == path;
  std::string_view prefix = pattern.substr(0, marker);
  // A path no longer than the prefix has no id: "/devices/" does not match "/devices/{id}".
  if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
  std::string_view segment = path.substr(prefix.size());
  // The segment is still encoded here, so "%2F" does not count as a slash and becomes part of the
  // id when route decodes it.
  if (segment.find('/') != std::string_view::npos) return false;
  id = segment;
  return true;
}

HttpResponse json_response(const ApiResponse& answer, std::optional<std::uint64_t> after_saving) {
  // The `replace` handler writes a replacement character for invalid UTF-8, where the default one
  // would throw.
  HttpResponse response{answer.status, answer.headers,
                        answer.body.dump(-1, ' ', false, ClientValue::error_handler_t::replace), after_saving};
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
      // The path fits but the method does not, so the method is noted for the 405 below. DELETE on
      // "/sessions" ends up with "POST,GET", in table order.
      if (!allowed.empty()) allowed += ',';
      allowed += candidate.method;
      continue;
    }
    // Decoding and parsing happen before the lock is taken, so a large body does not hold up other
    // requests. The values follow the field order of ApiRequest.
    ApiRequest api{percent_decoded(id), target_query(request.target), parse_client_json(request.body).value_or(nullptr),
                   std::nullopt,        request.peer_is_loopback,     request.peer_address};
    if (auto authorization = header_value(request.headers, "authorization")) {
      api.authorization = std::string(*authorization);
    }
    ApiResponse answer;
    std::optional<std::uint64_t> changed_version;
    bool no_phone_left = false;
    {
      // One lock spans both version reads and the handler, so a changed version is this request's
      // own doing.
      std::lock_guard hold(core.lock);
      const std::uint64_t version_before = core.state.store_version;
      answer = answer_route(candidate, core.state, api, core.clock.now_ms());
      // authenticate does not raise store_version when it sets last_seen_at, so that alone does
      // not make an answer wait for the disk.
      if (core.state.store_version != version_before) changed_version = core.state.store_version;
      // Reading and clearing the flag in one step under the lock lets one request alone act on it.
      no_phone_left = std::exchange(core.state.no_phone_left, false);
    }
    // Called after the lock is released, so that a callback that takes core.lock does not block on
    // it.
    if (no_phone_left && core.when_no_phone_left) core.when_no_phone_left();
    // The answer is a copy; writing it out needs no lock.
    return json_response(answer, changed_version);
  }
  if (!allowed.empty()) return {405, {{"allow", allowed}}, {}, std::nullopt};
  return {404, {}, {}, std::nullopt};
}
}  // namespace

std::vector<RouteSummary> route_table() {
  std::vector<RouteSummary> summary;
  for (const Route& route : kRoutes) summary.push_back({route.method, route.pattern, route.needs_caller()});
  return summary;
}

// The result points into `headers` and holds only while that list is unchanged.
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
    // Without "=", `equals` is npos and the whole pair is the name, with an empty value.
    std::string name = percent_decoded(pair.substr(0, equals));
    std::string value = equals == std::string_view::npos ? std::string() : percent_decoded(pair.substr(equals + 1));
    // emplace leaves an existing entry alone, so "a=1&a=2" gives "1".
    query.emplace(std::move(name), std::move(value));
  }
  return query;
}

void add_cross_origin_headers(const HeaderList& request_headers, HeaderList& response_headers) {
  // Added even when the origin is not allowed, because a cache must keep answers to different
  // origins apart.
  response_headers.emplace_back("vary", "origin, access-control-request-method, access-control-request-headers");
  auto origin = header_value(request_headers, "origin");
  if (origin && is_allowed_origin(*origin)) response_headers.emplace_back("access-control-allow-origin", *origin);
}

std::optional<HttpResponse> refusal_for_source(LanCore& core, const HttpRequest& request) {
  // An IP address, "localhost" or one of this computer's own names.
  auto host = header_value(request.headers, "host");
  // host_name reads the first character, so an empty value must not get that far.
  if (host && !host->empty()) {
    auto name = host_name(*host);
    bool own = name && !name->empty() && is_address_or_localhost(*name);
    if (name && !name->empty() && !own) {
      // Held only for this look at the shared names, and released before route takes the same
      // lock.
      std::lock_guard hold(core.lock);
      const auto& names = core.state.own_host_names;
      own = std::find(names.begin(), names.end(), lower_case(*name)) != names.end();
    }
    if (!own) return refused("forbidden_host");
  }
  // A web page open in a browser on this computer reaches the server from
  // loopback too; its requests carry its origin, which must be one of ours,
  // or this server's own (a client that names the address it connects to).
  auto origin = header_value(request.headers, "origin");
  if (origin && !is_allowed_origin(*origin) && !(host && lower_case(*origin) == "http://" + lower_case(*host))) {
    HttpResponse response = refused("forbidden_origin");
    add_cross_origin_headers(request.headers, response.headers);
    return response;
  }
  return std::nullopt;
}

HttpResponse handle_http_request(LanCore& core, const HttpRequest& request) {
  if (auto refusal = refusal_for_source(core, request)) return *refusal;
  HttpResponse response;
  if (request.method == "OPTIONS") {
    add_cross_origin_headers(request.headers, response.headers);
    // The header just added, or its absence, tells whether the origin is allowed; other origins
    // get a 200 without the two headers below.
    if (header_value(response.headers, "access-control-allow-origin")) {
      response.headers.emplace_back("access-control-allow-methods", "GET,POST,PUT,DELETE,OPTIONS");
      response.headers.emplace_back("access-control-allow-headers", "authorization,content-type");
    }
    return response;
  }
  response = route(core, request);
  // Error answers get these headers too, so that the app's page can read a 401 or 404.
  add_cross_origin_headers(request.headers, response.headers);
  return response;
}

}  // namespace calmora::lan
