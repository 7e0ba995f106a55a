#include <string>
#include <vector>

#include "host_parts.h"

namespace ql::host {

namespace {

std::vector<ChosenFile> lastChosen;

void answer(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* request = static_cast<WebKitFileChooserRequest*>(data);
  std::vector<std::string> paths;
  lastChosen.clear();
  if (response == GTK_RESPONSE_ACCEPT) {
    GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    for (guint i = 0, n = g_list_model_get_n_items(files); i < n; ++i) {
      g_autoptr(GFile) file = G_FILE(g_list_model_get_item(files, i));
      g_autofree char* path = g_file_get_path(file);
      if (path == nullptr) continue;
      paths.emplace_back(path);
      // The page pairs these with its File objects (same order, same names) to reopen them later.
      g_autofree char* base = g_file_get_basename(file);
      g_autofree char* name = g_filename_display_name(base != nullptr ? base : "");
      lastChosen.push_back({name, rememberFile(file)});
    }
    g_object_unref(files);
  }
  g_debug("open dialog: response %d, %zu file(s)", response, paths.size());
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(request);
  } else {
    std::vector<const char*> list;
    for (const std::string& path : paths) list.push_back(path.c_str());
    list.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, list.data());
  }
  g_object_unref(request);
  g_object_unref(dialog);
}

gboolean runFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  // No filter: WebKit's own dialog applies only the MIME half of `accept` and would hide
  // .docx files; the page copes with any file it is given.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new("打开", GTK_WINDOW(data), GTK_FILE_CHOOSER_ACTION_OPEN,
                                                              "打开", "取消");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                       webkit_file_chooser_request_get_select_multiple(request));
  g_signal_connect(dialog, "response", G_CALLBACK(answer), g_object_ref(request));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;
}

}  // namespace

const std::vector<ChosenFile>& lastChosenFiles() { return lastChosen; }

void installFileChooser(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(runFileChooser), window);
}

}  // namespace ql::host
