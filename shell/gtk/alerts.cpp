/*
 * Routes the page's alert() calls to a modal Adwaita panel instead of WebKit's own dialog.
 * scriptDialog passes a reference to the WebKit dialog to the panel's response handler, and
 * dismissed closes the dialog and drops that reference, so the page's alert stays pending until
 * the panel is answered.
 */
#include <adwaita.h>

#include "host_parts.h"

namespace ql::host {

namespace {

void dismissed(AdwMessageDialog*, const char*, gpointer data) {
  auto* dialog = static_cast<WebKitScriptDialog*>(data);
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
}

gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  // The page only ever calls alert(); other kinds keep WebKit's own dialogs.
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_ALERT) return FALSE;
  GtkWidget* panel = showMessagePanel(GTK_WINDOW(data), webkit_script_dialog_get_message(dialog));
  g_signal_connect(panel, "response", G_CALLBACK(dismissed), webkit_script_dialog_ref(dialog));
  return TRUE;
}

}  // namespace

GtkWidget* showMessagePanel(GtkWindow* window, const char* message) {
  GtkWidget* panel = adw_message_dialog_new(window, nullptr, message);
  adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(panel), "ok", "确定");
  adw_message_dialog_set_default_response(ADW_MESSAGE_DIALOG(panel), "ok");
  // Escape and the panel's close button also answer "ok", so every way of dismissing the panel
  // reaches dismissed.
  adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(panel), "ok");
  gtk_window_set_modal(GTK_WINDOW(panel), TRUE);
  gtk_window_present(GTK_WINDOW(panel));
  return panel;
}

void installAlerts(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(scriptDialog), window);
}

}  // namespace ql::host
