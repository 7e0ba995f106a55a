// The floor of the host's stack, for the start-up benchmark: one GTK window holding one web
// view made exactly as the host makes it (same runtime defaults, session, cache model and
// scheme serving), showing a static page of a few hundred bytes, with the test host's paint
// report. Whatever the host takes beyond this is its own page and wiring. Never shipped.
#include <gtk/gtk.h>

#include <string>

#include "app_identity.h"
#include "host_parts.h"

namespace {

using namespace ql::host;

void activate(GtkApplication* app, gpointer) {
  WebKitWebView* view = createAppWebView();
  installTestHooks(view);
  const std::string start(kStartUri);
  webkit_web_view_load_uri(view, start.c_str());

  GtkWidget* window = gtk_application_window_new(app);
  const std::string title(kWindowTitle);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kInitialWidth, kInitialHeight);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

}  // namespace

int main(int argc, char** argv) {
  applyRuntimeDefaults();
  // An id of its own, so that a host running on the same bus is never asked to open instead.
  GtkApplication* app = gtk_application_new("cn.qinglan.Office.StartFloor", G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "activate", G_CALLBACK(activate), nullptr);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
