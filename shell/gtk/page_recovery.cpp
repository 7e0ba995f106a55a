#include <string>

#include "app_identity.h"
#include "host_parts.h"

namespace ql::host {

namespace {

// A page that dies again this soon after being reloaded is not reloaded once more: the
// window would otherwise flicker between a dead page and a new one for ever.
constexpr gint64 kReloadQuietMicroseconds = 10 * G_USEC_PER_SEC;

struct Recovery {
  GtkWindow* window;
  gint64 lastReload = 0;
};

void webProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  // The host itself never ends the web process; an ending asked through the API is someone else's plan.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* recovery = static_cast<Recovery*>(data);
  const gint64 now = g_get_monotonic_time();
  if (recovery->lastReload != 0 && now - recovery->lastReload < kReloadQuietMicroseconds) {
    showMessagePanel(recovery->window, "页面再次意外停止。请关闭并重新启动青岚办公。");
    return;
  }
  recovery->lastReload = now;
  const std::string start(kStartUri);
  webkit_web_view_load_uri(view, start.c_str());
  showMessagePanel(recovery->window, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                             ? "页面占用内存过多而停止，已重新载入。未保存的修改已丢失。"
                             : "页面意外停止，已重新载入。未保存的修改已丢失。");
}

}  // namespace

void installPageRecovery(WebKitWebView* view, GtkWindow* window) {
  auto* recovery = g_new0(Recovery, 1);
  recovery->window = window;
  g_object_set_data_full(G_OBJECT(view), "ql-page-recovery", recovery, g_free);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(webProcessTerminated), recovery);
}

}  // namespace ql::host
