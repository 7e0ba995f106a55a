#include <cstdio>
#include <vector>

#include "host_parts.h"
#include "navigation_rule.h"

namespace ql::host {

namespace {

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || !isAllowedNavigation(uri)) {
#ifdef QL_TEST_HOOKS
      std::printf("refused %s\n", uri != nullptr ? uri : "");  // the test waits for the decision, not for a while
      std::fflush(stdout);
#endif
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;  // the web view's own handling (an <a download> then becomes a download)
}

// Files dragged onto the window are taken here, before the web view would navigate to them, and
// handed to the page as files named on the command line are.
gboolean dropFiles(GtkDropTarget* target, const GValue* value, double, double, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(target)));
  if (!G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return TRUE;
  GSList* list = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(value)));
  std::vector<GFile*> files;
  for (GSList* item = list; item != nullptr; item = item->next) files.push_back(G_FILE(item->data));
  if (!files.empty()) handFilesToPage(view, files.data(), static_cast<int>(files.size()));
  g_slist_free(list);
  return TRUE;
}

}  // namespace

void installNavigationGuard(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  GtkDropTarget* drop = gtk_drop_target_new(
      GDK_TYPE_FILE_LIST, static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(drop), GTK_PHASE_CAPTURE);
  g_signal_connect(drop, "drop", G_CALLBACK(dropFiles), nullptr);
  gtk_widget_add_controller(GTK_WIDGET(view), GTK_EVENT_CONTROLLER(drop));
  g_object_set_data(G_OBJECT(view), "ql-drop-target", drop);  // the test host drops through it
}

}  // namespace ql::host
