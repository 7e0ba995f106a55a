// Before the window closes (its close button, Ctrl+Q, the menu's quit) the page is asked, since
// only it knows whether edits are unsaved (shell/CONTRACT.md, service 10). The window closes
// when the page answers true, and also when there is no page left to ask.
#include "host_parts.h"

namespace ql::host {

namespace {

struct Closing {
  WebKitWebView* view;
  bool asking = false;
  bool allowed = false;
};

// The page's answer; a page without the function (not loaded, another page) lets the window go.
constexpr char kAsk[] =
    "const ask = window.qlBeforeClose;"
    "return typeof ask === 'function' ? (await ask()) === true : true;";

void answered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* window = GTK_WINDOW(data);
  auto* closing = static_cast<Closing*>(g_object_get_data(G_OBJECT(window), "ql-closing"));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  closing->asking = false;
  // An error means the page is gone (its process ended, it was reloaded): nothing left to lose.
  if (value == nullptr || jsc_value_to_boolean(value)) {
    closing->allowed = true;
    gtk_window_close(window);
  }
  g_object_unref(window);
}

gboolean closeRequested(GtkWindow* window, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  if (closing->allowed) {
    keepWindowState(window);
    return FALSE;
  }
  if (closing->asking) {
    // Asked already and the page has stopped answering anything: closing is the way out.
    if (!webkit_web_view_get_is_web_process_responsive(closing->view)) {
      closing->allowed = true;
      keepWindowState(window);
      return FALSE;
    }
    return TRUE;
  }
  closing->asking = true;
  webkit_web_view_call_async_javascript_function(closing->view, kAsk, -1, nullptr, nullptr, nullptr, nullptr, answered,
                                                 g_object_ref(window));
  return TRUE;
}

}  // namespace

void installCloseQuestion(GtkWindow* window, WebKitWebView* view) {
  auto* closing = g_new0(Closing, 1);
  closing->view = view;
  g_object_set_data_full(G_OBJECT(window), "ql-closing", closing, g_free);
  g_signal_connect(window, "close-request", G_CALLBACK(closeRequested), closing);
}

}  // namespace ql::host
