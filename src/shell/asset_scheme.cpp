#include "shell/asset_scheme.h"

#include <libsoup/soup.h>

#include <string>
#include <string_view>

#include "shell/assets.h"

namespace calmora::shell {

namespace {

void finish(WebKitURISchemeRequest* request, int status, const char* reason, const char* mime, std::string body) {
  auto* holder = new std::string(std::move(body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      holder->data(), holder->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, holder);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime);
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  const EmbeddedAsset* asset = nullptr;
  if (parsed != nullptr) {
    const char* host = g_uri_get_host(parsed);
    if (host != nullptr && std::string_view(host) == "localhost") asset = find_asset(g_uri_get_path(parsed));
  }
  if (asset == nullptr) {
    finish(request, 404, "Not Found", "text/plain; charset=utf-8", "Not found");
    return;
  }
  auto bytes = asset_bytes(*asset);
  if (!bytes) {
    finish(request, 500, "Internal Server Error", "text/plain; charset=utf-8", "Damaged asset");
    return;
  }
  finish(request, 200, "OK", asset->mime_type, std::move(*bytes));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "calmora", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "calmora");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "calmora");
}

bool is_page_address(const char* uri) {
  if (uri == nullptr) return false;
  std::string_view text(uri);
  std::string_view origin(kPageOrigin);
  return text.starts_with(origin) && (text.size() == origin.size() || text[origin.size()] == '/');
}

}  // namespace calmora::shell
