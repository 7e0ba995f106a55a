#include <malloc.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_identity.h"
#include "asset_table.h"
#include "brotli_codec.h"
#include "content_type.h"
#include "host_parts.h"

namespace ql::host {

namespace {

// Past this size a released body is handed back to the system at once; glibc would otherwise
// keep the freed pages (and the decoder's) in its heap.
constexpr std::size_t kReturnFreedAbove = 512 * 1024;

// A decoded body handed to the web view without another copy; freed when the web view is done.
GBytes* bytesOf(std::vector<std::uint8_t> body) {
  auto owner = std::make_unique<std::vector<std::uint8_t>>(std::move(body));
  const gconstpointer data = owner->data();
  const gsize size = owner->size();
  return g_bytes_new_with_free_func(
      data, size,
      [](gpointer p) {
        auto* freed = static_cast<std::vector<std::uint8_t>*>(p);
        const bool large = freed->size() > kReturnFreedAbove;
        std::default_delete<std::vector<std::uint8_t>>()(freed);
        if (large) malloc_trim(0);
      },
      owner.release());
}

void finish(WebKitURISchemeRequest* request, GBytes* body, guint status, const char* reason, std::string_view type) {
  const std::string contentType(type);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, contentType.c_str());
  // The same type as a header, so that fetch() and the worker loader see it too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", contentType.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Serves the asset table. The page and the style sheets it names are decoded ahead, when the
// main loop is idle while the web process is still starting, so that the first requests are
// answered at once; a body decoded ahead is handed out once and dropped, and any later request
// decodes its file again. Scripts the page loads only on demand are not decoded ahead: their
// bodies would sit in memory until the user first opens a document.
class AssetServer {
 public:
  explicit AssetServer(std::span<const EmbeddedAsset> assets) : table_(assets), entries_(assets.size()) {}

  void prepareStart(std::string_view page) {
    page_ = table_.find(page);
    if (page_ == nullptr || !ahead_.empty()) return;
    ahead_.push_back(page_);
    g_idle_add(decodeAhead, this);
  }

  void serve(WebKitURISchemeRequest* request) {
    g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    const bool ours = host != nullptr && g_strcmp0(host, "app") == 0;
    if (ours && serveHandedFile(request, g_uri_get_path(uri))) return;
    if (ours && serveEngineFont(request, g_uri_get_path(uri))) return;
    const EmbeddedAsset* asset = ours ? table_.find(g_uri_get_path(uri)) : nullptr;
    g_autoptr(GBytes) body = nullptr;
    if (asset != nullptr) {
      Entry& entry = entryOf(*asset);
      entry.served = true;
      body = entry.ahead != nullptr ? std::exchange(entry.ahead, nullptr) : decode(*asset);
    }
    if (body == nullptr) {
      g_autoptr(GBytes) empty = g_bytes_new_static("", 0);
      finish(request, empty, 404, "Not Found", "text/plain");
      return;
    }
    finish(request, body, 200, "OK", contentTypeFor(asset->path));
  }

 private:
  struct Entry {
    GBytes* ahead = nullptr;  // decoded before it was asked for
    bool served = false;
  };

  Entry& entryOf(const EmbeddedAsset& asset) {
    return entries_[static_cast<std::size_t>(&asset - table_.entries().data())];
  }

  // The decoded file, or nothing when the table's entry is damaged.
  static GBytes* decode(const EmbeddedAsset& asset) {
    try {
      return bytesOf(brotliDecompress(asset.compressed, asset.size));
    } catch (const std::exception& error) {
      g_warning("%s", error.what());
      return nullptr;
    }
  }

  // One file per idle turn: the page, then its style sheets; none that was asked for meanwhile.
  static gboolean decodeAhead(gpointer data) {
    auto* server = static_cast<AssetServer*>(data);
    const EmbeddedAsset* asset = server->ahead_.front();
    server->ahead_.erase(server->ahead_.begin());
    Entry& entry = server->entryOf(*asset);
    if (!entry.served) entry.ahead = decode(*asset);
    if (asset == server->page_ && entry.ahead != nullptr) {
      gsize size = 0;
      const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(entry.ahead, &size));
      for (const EmbeddedAsset* named : server->table_.namedIn({bytes, size})) {
        if (contentTypeFor(named->path) == "text/css") server->ahead_.push_back(named);
      }
    }
    return server->ahead_.empty() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }

  AssetTable table_;
  std::vector<Entry> entries_;
  std::vector<const EmbeddedAsset*> ahead_;
  const EmbeddedAsset* page_ = nullptr;
};

}  // namespace

void registerAppScheme(WebKitWebContext* context) {
  // One table for the whole run, shared by every context the process registers.
  static AssetServer server(embeddedAssets());
  const std::string scheme(kScheme), start(kStartUri);
  g_autoptr(GUri) startUri = g_uri_parse(start.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (startUri != nullptr) server.prepareStart(g_uri_get_path(startUri));
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) { static_cast<AssetServer*>(data)->serve(request); }, &server,
      nullptr);
  // Secure and CORS-enabled, so module scripts and the module worker get a real origin.
  // Never "local": the worker would then fail with a SecurityError.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ql::host
