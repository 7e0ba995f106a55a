/*
 * Creates the host's web view on a persistent network session and a new web context with the app
 * scheme registered, then turns off developer tools, swipe navigation, the page cache and hardware
 * acceleration.
 */
#include "host_parts.h"

namespace ql::host {

WebKitWebView* createAppWebView() {
  WebKitNetworkSession* session = createPersistentSession();
  WebKitWebContext* context = webkit_web_context_new();
  // One local page and no browsing: no memory cache and no back-forward page cache.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  registerAppScheme(context);

  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "web-context", context, nullptr));
  g_object_unref(context);
  // The session reference from createPersistentSession is tied to the view and released when the
  // view is finalized.
  g_object_set_data_full(G_OBJECT(view), "ql-session", session, g_object_unref);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  releaseStartupMemoryWhenLoaded(view);
  return view;
}

}  // namespace ql::host
