// The host's own files in its data folder ($XDG_DATA_HOME/qinglan-office, beside the web view's
// data): where the files the page opened lie, and the window's size. Neither is ever shown to
// the page.
#include <string>

#include "app_identity.h"
#include "host_parts.h"
#include "remembered_files.h"
#include "window_state.h"

namespace ql::host {

namespace {

constexpr char kRememberedFilesName[] = "remembered-files";
constexpr char kWindowStateName[] = "window-state";

std::string dataFile(const char* name) {
  const std::string folder(kDataFolderName);
  g_autofree char* path = g_build_filename(g_get_user_data_dir(), folder.c_str(), name, nullptr);
  return path;
}

std::string readDataFile(const char* name) {
  g_autofree char* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(dataFile(name).c_str(), &text, &length, nullptr)) return {};
  return std::string(text, length);
}

// Written whole through a temporary file, so a crash never leaves half a list.
void writeDataFile(const char* name, const std::string& text) {
  const std::string path = dataFile(name);
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  g_mkdir_with_parents(folder, 0700);
  g_autoptr(GError) error = nullptr;
  if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    g_warning("could not write %s: %s", path.c_str(), error->message);
  }
}

RememberedFiles& remembered() {
  static RememberedFiles files = RememberedFiles::fromText(readDataFile(kRememberedFilesName));
  return files;
}

}  // namespace

std::string rememberFile(GFile* file) {
  g_autofree char* location = g_file_get_uri(file);
  std::string id = remembered().remember(location);
  writeDataFile(kRememberedFilesName, remembered().text());
  return id;
}

GFile* rememberedFile(const std::string& id) {
  const std::optional<std::string> location = remembered().locationOf(id);
  return location ? g_file_new_for_uri(location->c_str()) : nullptr;
}

void forgetFile(const std::string& id) {
  if (remembered().forget(id)) writeDataFile(kRememberedFilesName, remembered().text());
}

void restoreWindowState(GtkWindow* window) {
  const WindowState state = WindowState::fromText(readDataFile(kWindowStateName));
  gtk_window_set_default_size(window, state.width, state.height);
  if (state.maximized) gtk_window_maximize(window);
}

void keepWindowState(GtkWindow* window) {
  WindowState state{kInitialWidth, kInitialHeight, gtk_window_is_maximized(window) != FALSE};
  // The default size follows the window while it is neither maximised nor full screen: the size
  // to come back to.
  gtk_window_get_default_size(window, &state.width, &state.height);
  if (state.width <= 0 || state.height <= 0) {
    state.width = gtk_widget_get_width(GTK_WIDGET(window));
    state.height = gtk_widget_get_height(GTK_WIDGET(window));
  }
  writeDataFile(kWindowStateName, WindowState::fromText(state.text()).text());
}

}  // namespace ql::host
