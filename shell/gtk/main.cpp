// 青岚办公 desktop host: one window, one web view, the page served from the executable.
#include <adwaita.h>

#include <string>

#include "app_identity.h"
#include "host_parts.h"

namespace {

using namespace ql::host;

constexpr char kMainViewKey[] = "ql-main-view";

struct MainWindow {
  GtkWindow* window;
  WebKitWebView* view;
};

// The one window, created on first use: by a plain start or by files to open.
MainWindow mainWindow(GtkApplication* app) {
  if (auto* view = static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(app), kMainViewKey))) {
    return {GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view))), view};
  }
  WebKitWebView* view = createAppWebView();
  installDownloads(webkit_web_view_get_network_session(view));
  gtk_widget_set_size_request(GTK_WIDGET(view), kMinimumWidth, kMinimumHeight);
  installPlatformFonts(view);
  installNavigationGuard(view);
  installFileHandOver(view);
  installPageConversation(view);
  installTestHooks(view);
  // Loading starts the web process; everything else is set up while it comes up.
  const std::string start(kStartUri);
  webkit_web_view_load_uri(view, start.c_str());
  adw_init();  // follows the system's light or dark setting; styles the alert panel
  const std::string icon(kApplicationId);  // the installed icon bears the application id
  gtk_window_set_default_icon_name(icon.c_str());

  GtkWidget* window = gtk_application_window_new(app);
  const std::string title(kWindowTitle);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kInitialWidth, kInitialHeight);
  restoreWindowState(GTK_WINDOW(window));
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);

  installAppMenu(app, GTK_WINDOW(window), view);
  installUndoKeys(GTK_WINDOW(window), view);
  installFileChooser(view, GTK_WINDOW(window));
  installAlerts(view, GTK_WINDOW(window));
  installPrinting(view, GTK_WINDOW(window));
  installPagePrint(view, GTK_WINDOW(window));
  installPageRecovery(view, GTK_WINDOW(window));
  installCloseQuestion(GTK_WINDOW(window), view);
  installWindowFullscreen(GTK_WINDOW(window), view);

  g_object_set_data(G_OBJECT(app), kMainViewKey, view);
  // Forgotten with the window, so files arriving while the application ends find no stale view.
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](GObject* owner) {
                             g_object_set_data(owner, kMainViewKey, nullptr);
                           }), app);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  return {GTK_WINDOW(window), view};
}

void activate(GtkApplication* app, gpointer) { gtk_window_present(mainWindow(app).window); }

// Files named on the command line or handed over by the desktop, also those of a second
// launch, which GApplication forwards here; the window comes to the front with them.
void openFiles(GApplication* app, GFile** files, int count, const char*, gpointer) {
  const MainWindow main = mainWindow(GTK_APPLICATION(app));
  handFilesToPage(main.view, files, count);
  gtk_window_present(main.window);
}

}  // namespace

int main(int argc, char** argv) {
  applyRuntimeDefaults();
  const std::string id(kApplicationId), name(kProductName);
  g_set_application_name(name.c_str());
  GtkApplication* app = gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_OPEN);
  g_signal_connect(app, "activate", G_CALLBACK(activate), nullptr);
  g_signal_connect(app, "open", G_CALLBACK(openFiles), nullptr);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
