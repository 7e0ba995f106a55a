/*
 * Builds the WebKit network session with persistent storage in per-user data and cache folders,
 * both named by kDataFolderName.
 */
#include <string>

#include "app_identity.h"
#include "host_parts.h"

namespace ql::host {

WebKitNetworkSession* createPersistentSession() {
  const std::string folder(kDataFolderName);
  g_autofree char* data = g_build_filename(g_get_user_data_dir(), folder.c_str(), nullptr);
  g_autofree char* cache = g_build_filename(g_get_user_cache_dir(), folder.c_str(), nullptr);
  return webkit_network_session_new(data, cache);
}

}  // namespace ql::host
