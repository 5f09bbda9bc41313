/*
 * Connects WebKitGTK's custom scheme to the shared page answers. Registration hands each calmora
 * request to a callback, which carries status, headers and body over into a WebKit response and
 * finishes the request before returning.
 */
#include "shell/asset_scheme.h"

#include <libsoup/soup.h>

#include <string>

namespace calmora::shell {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  AssetResponse answer = respond_to_page_request(webkit_uri_scheme_request_get_uri(request));
  // The body moves to the heap because the stream may still be read after this function has
  // returned. The GBytes points into the string without copying it, and its free function deletes
  // the string once the last reference is dropped.
  auto* holder = new std::string(std::move(answer.body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      holder->data(), holder->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, holder);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), answer.reason.c_str());
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "calmora", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "calmora");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "calmora");
}

}  // namespace calmora::shell
