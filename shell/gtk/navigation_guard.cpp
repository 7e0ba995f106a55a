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
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;  // the web view's own handling (an <a download> then becomes a download)
}

// Files dragged onto the window are taken here, before the web view sees them, and dropped
// on the floor; the page has no drop target.
gboolean swallowDrop(GtkDropTarget*, const GValue*, double, double, gpointer) { return TRUE; }

}  // namespace

void installNavigationGuard(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  GtkDropTarget* drop = gtk_drop_target_new(
      GDK_TYPE_FILE_LIST, static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(drop), GTK_PHASE_CAPTURE);
  g_signal_connect(drop, "drop", G_CALLBACK(swallowDrop), nullptr);
  gtk_widget_add_controller(GTK_WIDGET(view), GTK_EVENT_CONTROLLER(drop));
}

}  // namespace ql::host
