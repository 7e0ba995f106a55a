#include "host_parts.h"

namespace ql::host {

namespace {

gboolean runEditingCommand(GtkWidget*, GVariant* command, gpointer view) {
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), g_variant_get_string(command, nullptr));
  return TRUE;
}

}  // namespace

void installUndoKeys(GtkWindow* window, WebKitWebView* view) {
  // Bubble phase: the page sees the key first (a viewer may have its own undo); only a key
  // the web view hands back unhandled reaches these shortcuts.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_BUBBLE);
  const std::pair<const char*, const char*> bindings[] = {
      {"<Control>z", WEBKIT_EDITING_COMMAND_UNDO},
      {"<Control><Shift>z", WEBKIT_EDITING_COMMAND_REDO},
      {"<Control>y", WEBKIT_EDITING_COMMAND_REDO},
  };
  for (const auto& [trigger, command] : bindings) {
    GtkShortcutAction* action = gtk_callback_action_new(runEditingCommand, view, nullptr);
    GtkShortcut* shortcut = gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger), action);
    gtk_shortcut_set_arguments(shortcut, g_variant_new_string(command));
    gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys), shortcut);
  }
  gtk_widget_add_controller(GTK_WIDGET(window), keys);
}

}  // namespace ql::host
