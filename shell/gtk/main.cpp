// 青岚办公 desktop host: one window, one web view, the page served from the executable.
#include <adwaita.h>

#include <string>

#include "app_identity.h"
#include "host_parts.h"

namespace {

using namespace ql::host;

void activate(GtkApplication* app, gpointer) {
  if (GtkWindow* existing = gtk_application_get_active_window(app)) {
    gtk_window_present(existing);
    return;
  }
  WebKitWebView* view = createAppWebView();
  installDownloads(webkit_web_view_get_network_session(view));
  gtk_widget_set_size_request(GTK_WIDGET(view), kMinimumWidth, kMinimumHeight);
  installNavigationGuard(view);
  installTestHooks(view);
  // Loading starts the web process; everything else is set up while it comes up.
  const std::string start(kStartUri);
  webkit_web_view_load_uri(view, start.c_str());
  adw_init();  // follows the system's light or dark setting; styles the alert panel

  GtkWidget* window = gtk_application_window_new(app);
  const std::string title(kWindowTitle);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kInitialWidth, kInitialHeight);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);

  installAppMenu(app, GTK_WINDOW(window), view);
  installUndoKeys(GTK_WINDOW(window), view);
  installFileChooser(view, GTK_WINDOW(window));
  installAlerts(view, GTK_WINDOW(window));

  gtk_window_present(GTK_WINDOW(window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

}  // namespace

int main(int argc, char** argv) {
  applyRuntimeDefaults();
  const std::string id(kApplicationId), name(kProductName);
  g_set_application_name(name.c_str());
  GtkApplication* app = gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "activate", G_CALLBACK(activate), nullptr);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
