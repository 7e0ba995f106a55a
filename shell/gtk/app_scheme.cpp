#include <string>

#include "app_identity.h"
#include "asset_table.h"
#include "host_parts.h"

namespace ql::host {

namespace {

void finish(WebKitURISchemeRequest* request, GBytes* body, guint status, const char* reason, const char* type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, type);
  // The same type as a header, so that fetch() and the worker loader see it too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  static const AssetTable table(embeddedAssets());
  g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  std::optional<ServedAsset> asset;
  if (host != nullptr && g_strcmp0(host, "app") == 0) {
    if (serveHandedFile(request, g_uri_get_path(uri))) return;
    try {
      asset = table.serve(g_uri_get_path(uri));
    } catch (const std::exception& error) {
      g_warning("%s", error.what());
    }
  }
  if (!asset) {
    g_autoptr(GBytes) empty = g_bytes_new_static("", 0);
    finish(request, empty, 404, "Not Found", "text/plain");
    return;
  }
  const std::string type(asset->contentType);
  g_autoptr(GBytes) body = g_bytes_new(asset->body.data(), asset->body.size());
  finish(request, body, 200, "OK", type.c_str());
}

}  // namespace

void registerAppScheme(WebKitWebContext* context) {
  const std::string scheme(kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
  // Secure and CORS-enabled, so module scripts and the module worker get a real origin.
  // Never "local": the worker would then fail with a SecurityError.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ql::host
