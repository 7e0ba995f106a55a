// Files the user names to the application reach the page the way a chosen file does: the page
// fetches each once from a one-time address and opens it. The exchange is described in
// shell/CONTRACT.md.
#include <memory>
#include <string>
#include <vector>

#include "handed_files.h"
#include "host_parts.h"

namespace ql::host {

namespace {

struct PageFile {
  std::string name;
  std::string address;
  std::string file;  // the remembered file's opaque id
};

struct HandOver {
  HandedFiles registry;
  std::vector<PageFile> waiting;  // named before the page had loaded
  bool pageLoaded = false;
};

constexpr char kHandOverKey[] = "ql-hand-over";

HandOver* handOverOf(WebKitWebView* view) {
  return view != nullptr ? static_cast<HandOver*>(g_object_get_data(G_OBJECT(view), kHandOverKey)) : nullptr;
}

// Appends the records to a list the page empties, then tells it to look. The page may not be
// listening yet (its script still starting); it empties the list when it starts.
constexpr char kDeliver[] =
    "(window.qlHandedFiles || (window.qlHandedFiles = [])).push(...Object.values(files));"
    "window.dispatchEvent(new Event('ql-handed-files'));";

void delivered(GObject* source, GAsyncResult* result, gpointer) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) g_warning("handing files to the page failed: %s", error->message);
}

GVariant* pageRecord(const PageFile& file) {
  GVariantBuilder record;
  g_variant_builder_init(&record, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&record, "{sv}", "name", g_variant_new_string(file.name.c_str()));
  g_variant_builder_add(&record, "{sv}", "url", g_variant_new_string(file.address.c_str()));
  g_variant_builder_add(&record, "{sv}", "file", g_variant_new_string(file.file.c_str()));
  return g_variant_builder_end(&record);
}

void deliver(WebKitWebView* view, HandOver& handOver) {
  if (!handOver.pageLoaded || handOver.waiting.empty()) return;
  // Script arguments take numbers, strings and dictionaries only: the list goes as a
  // dictionary keyed "0", "1", …, which JavaScript enumerates in numeric order.
  GVariantBuilder files;
  g_variant_builder_init(&files, G_VARIANT_TYPE_VARDICT);
  for (std::size_t i = 0; i < handOver.waiting.size(); ++i) {
    g_variant_builder_add(&files, "{sv}", std::to_string(i).c_str(), pageRecord(handOver.waiting[i]));
  }
  handOver.waiting.clear();
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "files", g_variant_builder_end(&files));
  webkit_web_view_call_async_javascript_function(view, kDeliver, -1, g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, delivered, nullptr);
}

void pageLoaded(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  HandOver* handOver = handOverOf(view);
  handOver->pageLoaded = true;
  deliver(view, *handOver);
}

void streamOpened(GObject* source, GAsyncResult* result, gpointer data) {
  g_autoptr(WebKitURISchemeRequest) request = static_cast<WebKitURISchemeRequest*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GFileInputStream) stream = g_file_read_finish(G_FILE(source), result, &error);
  if (stream == nullptr) {
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  // The length stays open: the file may change between the look and the read.
  webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, "application/octet-stream");
}

void infoQueried(GObject* source, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GFileInfo) info = g_file_query_info_finish(G_FILE(source), result, &error);
  // Only regular files: a named pipe would block the read, a device would never end.
  if (info != nullptr && g_file_info_get_file_type(info) != G_FILE_TYPE_REGULAR) {
    error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_REGULAR_FILE, "not a regular file");
  }
  if (error != nullptr) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_object_unref(request);
    return;
  }
  g_file_read_async(G_FILE(source), G_PRIORITY_DEFAULT, nullptr, streamOpened, request);
}

}  // namespace

void installFileHandOver(WebKitWebView* view) {
  auto handOver = std::make_unique<HandOver>();
  g_object_set_data_full(G_OBJECT(view), kHandOverKey, handOver.release(),
                         [](gpointer owned) { delete static_cast<HandOver*>(owned); });
  g_signal_connect(view, "load-changed", G_CALLBACK(pageLoaded), nullptr);
}

void handFilesToPage(WebKitWebView* view, GFile** files, int count) {
  HandOver* handOver = handOverOf(view);
  for (int i = 0; i < count; ++i) {
    g_autofree char* location = g_file_get_uri(files[i]);
    g_autofree char* base = g_file_get_basename(files[i]);
    // The name as a chosen file would carry it: the last component, shown as UTF-8.
    g_autofree char* name = g_filename_display_name(base != nullptr ? base : "");
    handOver->waiting.push_back({name, handOver->registry.add(location), rememberFile(files[i])});
  }
  deliver(view, *handOver);
}

bool serveHandedFile(WebKitURISchemeRequest* request, const char* path) {
  if (path == nullptr || !HandedFiles::isHandedPath(path)) return false;
  HandOver* handOver = handOverOf(webkit_uri_scheme_request_get_web_view(request));
  const std::optional<std::string> location = handOver != nullptr ? handOver->registry.take(path) : std::nullopt;
  if (!location) {
    g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such handed file");
    webkit_uri_scheme_request_finish_error(request, error);
    return true;
  }
  g_autoptr(GFile) file = g_file_new_for_uri(location->c_str());
  g_file_query_info_async(file, G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE, G_PRIORITY_DEFAULT, nullptr,
                          infoQueried, g_object_ref(request));
  return true;
}

}  // namespace ql::host
