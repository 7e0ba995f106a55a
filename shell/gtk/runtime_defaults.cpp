#include <malloc.h>

#include "host_parts.h"

namespace ql::host {

void applyRuntimeDefaults() {
  // Measured on this class of machine: the cairo renderer and WebKit's non-composited
  // mode start faster and use about half the memory, with identical rendering of the page.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
}

namespace {

constexpr guint kSettleSeconds = 1;

void trimWhenSettled(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(trimWhenSettled), nullptr);
  g_timeout_add_seconds(kSettleSeconds, [](gpointer) -> gboolean {
    malloc_trim(0);
    return G_SOURCE_REMOVE;
  }, nullptr);
}

}  // namespace

void releaseStartupMemoryWhenLoaded(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(trimWhenSettled), nullptr);
}

}  // namespace ql::host
