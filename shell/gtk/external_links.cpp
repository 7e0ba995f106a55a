// Links in a document open in the desktop's browser or mail program, never in the page: only
// addresses a browser or mail program is meant for (http, https, mailto) leave the application;
// a file, script or any other address is refused, since the document, not the user, wrote it.
#include <string>

#include "host_parts.h"

namespace ql::host {

namespace {

// Longer than any address a document link needs; a longer one is refused unread.
constexpr std::size_t kLongestLink = 32 * 1024;

struct Launch {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

void launched(GObject*, GAsyncResult* result, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  g_autoptr(GError) error = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri_finish(result, &error);
  if (!ok) g_warning("no program opened the link: %s", error->message);
  g_autoptr(JSCValue) answer = jsc_value_new_boolean(launch->context, ok);
  webkit_script_message_reply_return_value(launch->reply, answer);
  webkit_script_message_reply_unref(launch->reply);
  g_object_unref(launch->context);
  g_free(launch);
}

}  // namespace

std::string externalLink(const std::string& url) {
  if (url.empty() || url.size() > kLongestLink) return {};
  g_autoptr(GUri) uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr) return {};
  const std::string scheme = g_uri_get_scheme(uri);  // always lower case
  const char* host = g_uri_get_host(uri);
  const bool web = (scheme == "http" || scheme == "https") && host != nullptr && *host != '\0';
  const bool mail = scheme == "mailto" && *g_uri_get_path(uri) != '\0';
  if (!web && !mail) return {};
  g_autofree char* text = g_uri_to_string(uri);
  return text;
}

void openExternalLink(WebKitWebView* view, const std::string& url, WebKitScriptMessageReply* reply, JSCContext* context) {
  const std::string link = externalLink(url);
  if (link.empty()) {
    g_autoptr(JSCValue) refused = jsc_value_new_boolean(context, FALSE);
    webkit_script_message_reply_return_value(reply, refused);
    return;
  }
  auto* launch = g_new(Launch, 1);
  *launch = Launch{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))};
  g_autoptr(GdkAppLaunchContext) startup = gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(view)));
  g_app_info_launch_default_for_uri_async(link.c_str(), G_APP_LAUNCH_CONTEXT(startup), nullptr, launched, launch);
}

}  // namespace ql::host
