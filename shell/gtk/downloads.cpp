#include <filesystem>
#include <map>
#include <string>

#include "download_naming.h"
#include "handed_files.h"
#include "home_folder.h"
#include "host_parts.h"

namespace ql::host {

namespace {

// Written downloads the page may ask to see in the file manager, by opaque id; a long session's
// oldest are forgotten.
constexpr std::size_t kKeptDownloads = 64;
std::map<std::string, std::pair<guint64, std::string>> written;  // id → (order, path)
guint64 writtenCount = 0;

std::string keepWritten(const std::string& path) {
  std::string id = randomToken();
  written[id] = {++writtenCount, path};
  if (written.size() > kKeptDownloads) {
    auto oldest = written.begin();
    for (auto it = written.begin(); it != written.end(); ++it)
      if (it->second.first < oldest->second.first) oldest = it;
    written.erase(oldest);
  }
  return id;
}

struct Report {
  std::string url;   // what the page clicked
  std::string name;  // the name as suggested, then as written
  bool failed = false;
};

gboolean decideDestination(WebKitDownload* download, const char* suggested, gpointer data) {
  const std::filesystem::path folder = downloadsFolder(systemHomeSources());
  std::error_code error;
  std::filesystem::create_directories(folder, error);  // if this fails, so does the download
  std::filesystem::path target =
      freeDownloadPath(folder, suggested != nullptr ? suggested : "", [](const std::filesystem::path& p) {
        std::error_code missing;
        return std::filesystem::exists(std::filesystem::symlink_status(p, missing));
      });
  // The web view wants an absolute path; a relative one (no home found) is taken from here.
  if (std::filesystem::path absolute = std::filesystem::absolute(target, error); !error) target = absolute;
  static_cast<Report*>(data)->name = target.filename().string();
  // Even if the name is taken between our check and the write, nothing is overwritten.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, target.c_str());
  return TRUE;
}

void failed(WebKitDownload*, GError* error, gpointer data) {
  auto* report = static_cast<Report*>(data);
  report->failed = true;
  g_warning("download of %s failed: %s", report->name.c_str(), error->message);
}

// Tells the page what became of the download it started: the name written, or that it failed.
void finished(WebKitDownload* download, gpointer data) {
  auto* report = static_cast<Report*>(data);
  WebKitWebView* view = webkit_download_get_web_view(download);
  const char* destination = webkit_download_get_destination(download);
  GVariantBuilder detail;
  g_variant_builder_init(&detail, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&detail, "{sv}", "url", g_variant_new_string(report->url.c_str()));
  // Script arguments take numbers, strings and dictionaries only: whether it was written is 1 or 0.
  g_variant_builder_add(&detail, "{sv}", "ok", g_variant_new_int32(!report->failed && destination != nullptr ? 1 : 0));
  g_variant_builder_add(&detail, "{sv}", "name", g_variant_new_string(report->name.c_str()));
  if (!report->failed && destination != nullptr) {
    g_variant_builder_add(&detail, "{sv}", "download", g_variant_new_string(keepWritten(destination).c_str()));
  }
  if (view != nullptr) tellPage(view, "ql-download", g_variant_builder_end(&detail));
  else g_variant_builder_clear(&detail);
}

void downloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  auto* report = new Report;
  const char* url = webkit_uri_request_get_uri(webkit_download_get_request(download));
  report->url = url != nullptr ? url : "";
  g_object_set_data_full(G_OBJECT(download), "ql-download-report", report,
                         [](gpointer owned) { delete static_cast<Report*>(owned); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), report);
  g_signal_connect(download, "failed", G_CALLBACK(failed), report);
  g_signal_connect(download, "finished", G_CALLBACK(finished), report);
}

// Without a file manager on the bus: the folder opens with whatever the desktop opens folders with.
void openFolder(const char* folder) {
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(folder, nullptr, &error)) {
    g_warning("could not show the download folder: %s", error->message);
  }
}

void fileManagerAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  g_autofree char* folder = static_cast<char*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (answer == nullptr) openFolder(folder);
}

}  // namespace

void installDownloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(downloadStarted), nullptr);
}

bool revealDownload(const std::string& id) {
  const auto found = written.find(id);
  if (found == written.end()) return false;
  g_autoptr(GFile) file = g_file_new_for_path(found->second.second.c_str());
  g_autoptr(GFile) parent = g_file_get_parent(file);
  g_autofree char* uri = g_file_get_uri(file);
  g_autofree char* folder = parent != nullptr ? g_file_get_uri(parent) : g_strdup(uri);
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    openFolder(folder);
    return true;
  }
  const char* uris[] = {uri, nullptr};
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, fileManagerAnswered, g_steal_pointer(&folder));
  return true;
}

}  // namespace ql::host
