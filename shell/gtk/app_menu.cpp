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
  if (command == "select-all") command = WEBKIT_EDITING_COMMAND_SELECT_ALL;
  else command[0] = static_cast<char>(g_ascii_toupper(command[0]));
  webkit_web_view_execute_editing_command(static_cast<MenuContext*>(data)->view, command.c_str());
}

void about(GSimpleAction*, GVariant*, gpointer data) {
  const std::string name(kProductName), version(kVersion), description(kDescription);
  gtk_show_about_dialog(static_cast<MenuContext*>(data)->window, "program-name", name.c_str(), "version",
                        version.c_str(), "comments", description.c_str(), "logo-icon-name", "x-office-document",
                        nullptr);
}

void quit(GSimpleAction*, GVariant*, gpointer data) { g_application_quit(G_APPLICATION(static_cast<MenuContext*>(data)->app)); }

void closeWindow(GSimpleAction*, GVariant*, gpointer data) { gtk_window_close(static_cast<MenuContext*>(data)->window); }

void minimize(GSimpleAction*, GVariant*, gpointer data) { gtk_window_minimize(static_cast<MenuContext*>(data)->window); }

void zoom(GSimpleAction*, GVariant*, gpointer data) {
  GtkWindow* window = static_cast<MenuContext*>(data)->window;
  if (gtk_window_is_maximized(window)) gtk_window_unmaximize(window);
  else gtk_window_maximize(window);
}

void fullscreen(GSimpleAction*, GVariant*, gpointer data) {
  GtkWindow* window = static_cast<MenuContext*>(data)->window;
  if (gtk_window_is_fullscreen(window)) gtk_window_unfullscreen(window);
  else gtk_window_fullscreen(window);
}

GMenu* section(std::initializer_list<std::pair<const char*, const char*>> items) {
  GMenu* menu = g_menu_new();
  for (const auto& [label, action] : items) g_menu_append(menu, label, action);
  return menu;
}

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
  auto* context = g_new(MenuContext, 1);
  *context = MenuContext{app, window, view};
  g_object_set_data_full(G_OBJECT(window), "ql-menu-context", context, g_free);

  const GActionEntry actions[] = {
      {"about", about, nullptr, nullptr, nullptr, {}},
      {"quit", quit, nullptr, nullptr, nullptr, {}},
      {"close-window", closeWindow, nullptr, nullptr, nullptr, {}},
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
  g_action_map_add_action_entries(G_ACTION_MAP(app), actions, G_N_ELEMENTS(actions), context);

  struct Accel {
    const char* action;
    const char* keys[3];
  };
  // WebKitGTK binds cut, copy, paste and select-all itself but has no undo/redo keys;
  // the menu gives all six their usual shortcuts.
  const Accel accels[] = {
      {"app.quit", {"<Control>q", nullptr}},       {"app.close-window", {"<Control>w", nullptr}},
      {"app.undo", {"<Control>z", nullptr}},       {"app.redo", {"<Control><Shift>z", "<Control>y", nullptr}},
      {"app.cut", {"<Control>x", nullptr}},        {"app.copy", {"<Control>c", nullptr}},
      {"app.paste", {"<Control>v", nullptr}},      {"app.select-all", {"<Control>a", nullptr}},
      {"app.fullscreen", {"F11", nullptr}},        {"app.minimize", {"<Control>m", nullptr}},
  };
  for (const Accel& accel : accels) gtk_application_set_accels_for_action(app, accel.action, accel.keys);

  GMenu* bar = g_menu_new();
  const std::string product(kProductName);
  const std::string aboutLabel = "关于" + product, quitLabel = "退出" + product;
  addSubmenu(bar, product.c_str(),
             {section({{aboutLabel.c_str(), "app.about"}}), section({{quitLabel.c_str(), "app.quit"}})});
  addSubmenu(bar, "文件", {section({{"关闭窗口", "app.close-window"}})});
  addSubmenu(bar, "编辑",
             {section({{"撤销", "app.undo"}, {"重做", "app.redo"}}),
              section({{"剪切", "app.cut"}, {"复制", "app.copy"}, {"粘贴", "app.paste"}, {"全选", "app.select-all"}})});
  addSubmenu(bar, "视图", {section({{"全屏幕", "app.fullscreen"}})});
  addSubmenu(bar, "窗口", {section({{"最小化", "app.minimize"}, {"缩放", "app.zoom"}})});
  addSubmenu(bar, "帮助", {section({{aboutLabel.c_str(), "app.about"}})});
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  g_object_unref(bar);
}

}  // namespace ql::host
