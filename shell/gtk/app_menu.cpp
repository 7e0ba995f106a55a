/*
 * Builds the application's menu bar and the app actions behind it. installAppMenu stores one
 * MenuContext holding the application, window and web view on the window, to be freed with it, and
 * passes it to every action as user data, so each handler reaches the window or view through it.
 * Edit actions become WebKit editing commands, page actions go to the page as ql-command messages,
 * print and PDF export go through requestPagePrint, and window actions act on the GtkWindow
 * directly. Only four window-level shortcuts are registered as accelerators; the other key labels
 * are only shown.
 */
#include <string>

#include "app_identity.h"
#include "host_parts.h"

namespace ql::host {

namespace {

struct MenuContext {
  GtkApplication* app;
  GtkWindow* window;
  WebKitWebView* view;
};

void editCommand(GSimpleAction* action, GVariant*, gpointer data) {
  // Action names are the editing command names in lower case ("undo" → "Undo").
  std::string command = g_action_get_name(G_ACTION(action));
  // Only the first character is raised, so "paste" becomes "Paste"; "select-all" would not map
  // that way and takes WebKit's select-all constant instead. A new hyphenated action needs its own
  // case here.
  if (command == "select-all") command = WEBKIT_EDITING_COMMAND_SELECT_ALL;
  else command[0] = static_cast<char>(g_ascii_toupper(command[0]));
  webkit_web_view_execute_editing_command(static_cast<MenuContext*>(data)->view, command.c_str());
}

// Both print and export-pdf go through requestPagePrint; the flag is false here and true for
// export-pdf.
void print(GSimpleAction*, GVariant*, gpointer data) { requestPagePrint(static_cast<MenuContext*>(data)->view, false); }

void exportPdf(GSimpleAction*, GVariant*, gpointer data) { requestPagePrint(static_cast<MenuContext*>(data)->view, true); }

void about(GSimpleAction*, GVariant*, gpointer data) {
  // The application id doubles as the icon name for the dialog's logo.
  const std::string name(kProductName), version(kVersion), description(kDescription), icon(kApplicationId);
  gtk_show_about_dialog(static_cast<MenuContext*>(data)->window, "program-name", name.c_str(), "version",
                        version.c_str(), "comments", description.c_str(), "logo-icon-name", icon.c_str(), nullptr);
}

// Quitting closes the window, which asks the page first when edits are unsaved.
void quit(GSimpleAction*, GVariant*, gpointer data) { gtk_window_close(static_cast<MenuContext*>(data)->window); }

// Commands the page runs exactly as it runs their keys; action names are the command names.
void pageCommand(GSimpleAction* action, GVariant*, gpointer data) {
  tellPage(static_cast<MenuContext*>(data)->view, "ql-command", g_variant_new_string(g_action_get_name(G_ACTION(action))));
}

// Does exactly what quit does, so it also goes through the window's close request; only the label
// and shortcut differ.
void closeWindow(GSimpleAction*, GVariant*, gpointer data) { gtk_window_close(static_cast<MenuContext*>(data)->window); }

void minimize(GSimpleAction*, GVariant*, gpointer data) { gtk_window_minimize(static_cast<MenuContext*>(data)->window); }

// Toggles between maximized and restored, so the menu's zoom entry works in both directions.
void zoom(GSimpleAction*, GVariant*, gpointer data) {
  GtkWindow* window = static_cast<MenuContext*>(data)->window;
  if (gtk_window_is_maximized(window)) gtk_window_unmaximize(window);
  else gtk_window_maximize(window);
}

// Also bound to F11, so the same key leaves full screen.
void fullscreen(GSimpleAction*, GVariant*, gpointer data) {
  GtkWindow* window = static_cast<MenuContext*>(data)->window;
  if (gtk_window_is_fullscreen(window)) gtk_window_unfullscreen(window);
  else gtk_window_fullscreen(window);
}

// One menu entry: its label and the detailed action name it fires, such as "app.save".
struct Item {
  const char* label;
  const char* action;
  const char* shownKeys = nullptr;  // shown beside the label only; the keys are handled elsewhere
};

// The menu copies each item's attributes when it is appended, so the local item is released at
// once; the caller owns the returned menu.
GMenu* section(std::initializer_list<Item> items) {
  GMenu* menu = g_menu_new();
  for (const Item& item : items) {
    GMenuItem* entry = g_menu_item_new(item.label, item.action);
    // A string-typed "accel" attribute makes the menu show the shortcut beside the label without
    // binding it.
    if (item.shownKeys != nullptr) g_menu_item_set_attribute(entry, "accel", "s", item.shownKeys);
    g_menu_append_item(menu, entry);
    g_object_unref(entry);
  }
  return menu;
}

// Takes over the sections passed in: each is unreferenced once appended, and the submenu likewise
// once the bar holds it. Sections get no label, so they appear as groups divided by separators.
void addSubmenu(GMenu* bar, const char* label, std::initializer_list<GMenu*> sections) {
  GMenu* menu = g_menu_new();
  for (GMenu* part : sections) {
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(part));
    g_object_unref(part);
  }
  g_menu_append_submenu(bar, label, G_MENU_MODEL(menu));
  g_object_unref(menu);
}

}  // namespace

void installAppMenu(GtkApplication* app, GtkWindow* window, WebKitWebView* view) {
  // Allocated with g_new so that the g_free passed below matches.
  auto* context = g_new(MenuContext, 1);
  *context = MenuContext{app, window, view};
  g_object_set_data_full(G_OBJECT(window), "ql-menu-context", context, g_free);

  const GActionEntry actions[] = {
      {"about", about, nullptr, nullptr, nullptr, {}},
      {"quit", quit, nullptr, nullptr, nullptr, {}},
      {"close-window", closeWindow, nullptr, nullptr, nullptr, {}},
      {"open", pageCommand, nullptr, nullptr, nullptr, {}},
      {"save", pageCommand, nullptr, nullptr, nullptr, {}},
      {"close-tab", pageCommand, nullptr, nullptr, nullptr, {}},
      {"find", pageCommand, nullptr, nullptr, nullptr, {}},
      {"next-tab", pageCommand, nullptr, nullptr, nullptr, {}},
      {"previous-tab", pageCommand, nullptr, nullptr, nullptr, {}},
      {"print", print, nullptr, nullptr, nullptr, {}},
      {"export-pdf", exportPdf, nullptr, nullptr, nullptr, {}},
      {"undo", editCommand, nullptr, nullptr, nullptr, {}},
      {"redo", editCommand, nullptr, nullptr, nullptr, {}},
      {"cut", editCommand, nullptr, nullptr, nullptr, {}},
      {"copy", editCommand, nullptr, nullptr, nullptr, {}},
      {"paste", editCommand, nullptr, nullptr, nullptr, {}},
      {"select-all", editCommand, nullptr, nullptr, nullptr, {}},
      {"fullscreen", fullscreen, nullptr, nullptr, nullptr, {}},
      {"minimize", minimize, nullptr, nullptr, nullptr, {}},
      {"zoom", zoom, nullptr, nullptr, nullptr, {}},
  };
  // The same context pointer is the user data of every action, which is how each handler finds the
  // window and view.
  g_action_map_add_action_entries(G_ACTION_MAP(app), actions, G_N_ELEMENTS(actions), context);

  // Only the window-level commands are bound here. Edit keys reach the page first, as in a
  // browser: WebKit runs cut, copy, paste and select-all itself when the page leaves them,
  // and installUndoKeys covers undo and redo, which WebKit has no binding for. The page's own
  // commands (open, save, close tab, find, tab cycling) are its keys; the menu only shows them.
  const std::pair<const char*, const char*> accels[] = {
      {"app.quit", "<Control>q"},     {"app.close-window", "<Control><Shift>w"},
      {"app.fullscreen", "F11"},      {"app.minimize", "<Control>m"},
  };
  // Each action gets a null-terminated list holding one shortcut, which replaces any accelerators
  // it had before.
  for (const auto& [action, keys] : accels) {
    const char* list[] = {keys, nullptr};
    gtk_application_set_accels_for_action(app, action, list);
  }

  GMenu* bar = g_menu_new();
  const std::string product(kProductName);
  // Built once, the about label serves both the product menu and the help menu.
  const std::string aboutLabel = "关于" + product, quitLabel = "退出" + product;
  addSubmenu(bar, product.c_str(),
             {section({{aboutLabel.c_str(), "app.about"}}), section({{quitLabel.c_str(), "app.quit"}})});
  addSubmenu(bar, "文件",
             {section({{"打开…", "app.open", "<Control>o"}, {"保存", "app.save", "<Control>s"}}),
              section({{"打印…", "app.print", "<Control>p"}, {"导出为 PDF…", "app.export-pdf"}}),
              section({{"关闭标签页", "app.close-tab", "<Control>w"}, {"关闭窗口", "app.close-window"}})});
  addSubmenu(bar, "编辑",
             {section({{"撤销", "app.undo", "<Control>z"}, {"重做", "app.redo", "<Control><Shift>z"}}),
              section({{"剪切", "app.cut", "<Control>x"},
                       {"复制", "app.copy", "<Control>c"},
                       {"粘贴", "app.paste", "<Control>v"},
                       {"全选", "app.select-all", "<Control>a"}}),
              section({{"查找", "app.find", "<Control>f"}})});
  addSubmenu(bar, "视图", {section({{"全屏幕", "app.fullscreen"}})});
  addSubmenu(bar, "窗口",
             {section({{"下一个标签页", "app.next-tab", "<Control>Tab"}, {"上一个标签页", "app.previous-tab", "<Control><Shift>Tab"}}),
              section({{"最小化", "app.minimize"}, {"缩放", "app.zoom"}})});
  addSubmenu(bar, "帮助", {section({{aboutLabel.c_str(), "app.about"}})});
  // The application keeps its own reference to the bar, so the local one is released right after.
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  g_object_unref(bar);
}

}  // namespace ql::host
