#include <filesystem>
#include <string>

#include "download_naming.h"
#include "home_folder.h"
#include "host_parts.h"

namespace ql::host {

namespace {

gboolean decideDestination(WebKitDownload* download, const char* suggested, gpointer) {
  const std::filesystem::path folder = downloadsFolder(systemHomeSources());
  std::error_code error;
  std::filesystem::create_directories(folder, error);  // if this fails, so does the download, unreported
  std::filesystem::path target =
      freeDownloadPath(folder, suggested != nullptr ? suggested : "", [](const std::filesystem::path& p) {
        std::error_code missing;
        return std::filesystem::exists(std::filesystem::symlink_status(p, missing));
      });
  // The web view wants an absolute path; a relative one (no home found) is taken from here.
  if (std::filesystem::path absolute = std::filesystem::absolute(target, error); !error) target = absolute;
  // Even if the name is taken between our check and the write, nothing is overwritten.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, target.c_str());
  return TRUE;
}

void downloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), nullptr);
}

}  // namespace

void installDownloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(downloadStarted), nullptr);
}

}  // namespace ql::host
