// The page may ask the window to cover the screen (a slide show) and hears whenever the window
// enters or leaves full screen, whoever asked (the page, F11, the desktop).
#include "host_parts.h"

namespace ql::host {

namespace {

void fullscreenChanged(GtkWindow* window, GParamSpec*, gpointer data) {
  static const char kEntered[] = "window.dispatchEvent(new CustomEvent('ql-fullscreen', { detail: true }))";
  static const char kLeft[] = "window.dispatchEvent(new CustomEvent('ql-fullscreen', { detail: false }))";
  const char* script = gtk_window_is_fullscreen(window) ? kEntered : kLeft;
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(data), script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void installWindowFullscreen(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(window, "notify::fullscreened", G_CALLBACK(fullscreenChanged), view);
}

bool setWindowFullscreen(WebKitWebView* view, bool on) {
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(root)) return false;
  auto* window = GTK_WINDOW(root);
  if (on) gtk_window_fullscreen(window);
  else gtk_window_unfullscreen(window);
  return true;
}

}  // namespace ql::host
