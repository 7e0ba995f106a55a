// Hooks for the integration test and the start-up benchmark. Compiled only into the
// separate test host (QL_TEST_HOOKS); the executable users run has none of this.
#include <cstdio>
#include <cstring>
#include <string>

#include "host_parts.h"

#ifndef QL_TEST_HOOKS
#error "test hooks belong to the test host only"
#endif

namespace ql::host {

namespace {

struct Hooks {
  WebKitWebView* view;
  bool paintReported = false;
};

void emit(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void scriptDone(GObject* source, GAsyncResult* result, gpointer data) {
  g_autofree char* id = static_cast<char*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    g_autofree char* message = g_strescape(error->message, nullptr);
    emit(std::string(id) + " error " + message);
    return;
  }
  g_autofree char* json = jsc_value_is_undefined(value) ? g_strdup("null") : jsc_value_to_json(value, 0);
  emit(std::string(id) + " ok " + (json != nullptr ? json : "null"));
}

// Files dropped on the window: the window's own drop target receives them as from a drag (the
// test display has no drag source to drag from). Answers whether the drop was taken.
bool dropFiles(WebKitWebView* view, const char* paths) {
  auto* target = static_cast<GtkDropTarget*>(g_object_get_data(G_OBJECT(view), "ql-drop-target"));
  if (target == nullptr) return false;
  g_auto(GStrv) list = g_strsplit(paths, "\t", -1);
  GSList* files = nullptr;
  for (char** path = list; *path != nullptr; ++path) files = g_slist_append(files, g_file_new_for_path(*path));
  GdkFileList* fileList = gdk_file_list_new_from_list(files);
  g_slist_free_full(files, g_object_unref);
  g_auto(GValue) value = G_VALUE_INIT;
  g_value_init(&value, GDK_TYPE_FILE_LIST);
  g_value_take_boxed(&value, fileList);
  gboolean taken = FALSE;
  g_signal_emit_by_name(target, "drop", &value, 10.0, 10.0, &taken);
  return taken != FALSE;
}

// One command per line on stdin: "<id> <body of an async JavaScript function>"; the answer
// "<id> ok <json>" or "<id> error <message>" goes to stdout. Evaluated from the host side,
// a script may open the file chooser as a user gesture would. "<id> !drop <path>\t<path>…"
// drops files on the window instead.
gboolean readCommand(GIOChannel* channel, GIOCondition condition, gpointer data) {
  auto* hooks = static_cast<Hooks*>(data);
  g_autofree char* line = nullptr;
  gsize length = 0;
  GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF || ((condition & (G_IO_HUP | G_IO_ERR)) != 0 && line == nullptr)) return FALSE;
  if (status != G_IO_STATUS_NORMAL || line == nullptr) return TRUE;
  g_strchomp(line);
  char* space = std::strchr(line, ' ');
  if (space == nullptr) return TRUE;
  *space = '\0';
  if (g_str_has_prefix(space + 1, "!drop ")) {
    emit(std::string(line) + (dropFiles(hooks->view, space + 7) ? " ok true" : " ok false"));
    return TRUE;
  }
  webkit_web_view_call_async_javascript_function(hooks->view, space + 1, -1, nullptr, nullptr, nullptr, nullptr,
                                                 scriptDone, g_strdup(line));
  return TRUE;
}

void afterPaint(GdkFrameClock* clock, gpointer data) {
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(afterPaint), data);
  emit("painted " + std::to_string(g_get_real_time()));
}

void welcomeShown(GObject* source, GAsyncResult* result, gpointer data) {
  auto* hooks = static_cast<Hooks*>(data);
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  if (value == nullptr || hooks->paintReported) return;
  hooks->paintReported = true;
  // The page has drawn its frame; the next frame of the window puts it on screen.
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(hooks->view));
  g_signal_connect(clock, "after-paint", G_CALLBACK(afterPaint), hooks);
  gtk_widget_queue_draw(GTK_WIDGET(hooks->view));
}

void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  static const char* const kNames[] = {"load-started", "load-redirected", "load-committed", "load-finished"};
  emit(std::string(kNames[event]) + " " + std::to_string(g_get_real_time()));
  if (event != WEBKIT_LOAD_FINISHED) return;
  // Waits for the welcome pane by watching the document, not by polling on a timer, so that the
  // report is not late by up to a timer's period.
  static const char kWaitForWelcome[] =
      "const shown = () => !!document.querySelector('[data-testid=welcome]');"
      "if (!shown()) await new Promise(r => {"
      "  const watch = new MutationObserver(() => { if (shown()) { watch.disconnect(); r(); } });"
      "  watch.observe(document, { childList: true, subtree: true });"
      "  setTimeout(() => { watch.disconnect(); r(); }, 6000);"
      "});"
      "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));"
      "return shown();";
  webkit_web_view_call_async_javascript_function(view, kWaitForWelcome, -1, nullptr, nullptr, nullptr, nullptr,
                                                 welcomeShown, data);
}

}  // namespace

void installTestHooks(WebKitWebView* view) {
  auto* hooks = g_new0(Hooks, 1);
  hooks->view = view;
  g_object_set_data_full(G_OBJECT(view), "ql-test-hooks", hooks, g_free);
  g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), hooks);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), readCommand, hooks);
  g_io_channel_unref(input);
  emit("ready " + std::to_string(g_get_real_time()));
}

}  // namespace ql::host
