/*
 * Builds the tray icon with its GTK menu from kTrayMenu and turns a chosen entry into one of the
 * two callbacks given to the constructor. Each entry's item carries its id, which the shared
 * handler reads back and passes to dispatch_, while the quit entry calls quit_. The signal
 * handlers hold the plain address of the Tray, which is why it must stay where it was built.
 */
#include "shell/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <cstring>
#include <stdexcept>

#include "shell/tray_menu.h"

namespace calmora::shell {

Tray::Tray(const std::string& icon_folder, Dispatch dispatch, std::function<void()> quit)
    : dispatch_(std::move(dispatch)), quit_(std::move(quit)) {
  GtkWidget* menu = gtk_menu_new();
  if (menu == nullptr) throw std::runtime_error("cannot create the tray menu");

  auto add_item = [&](const char* id, const char* text, GCallback callback) {
    GtkWidget* item = gtk_menu_item_new_with_label(text);
    // The item owns this copy of the id and frees it with g_free when it is destroyed.
    g_object_set_data_full(G_OBJECT(item), "calmora-id", g_strdup(id), g_free);
    g_signal_connect(item, "activate", callback, this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
  };
  auto on_entry = G_CALLBACK(+[](GtkMenuItem* item, gpointer self) {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "calmora-id"));
    static_cast<Tray*>(self)->dispatch_(id);
  });
  auto on_quit = G_CALLBACK(+[](GtkMenuItem*, gpointer self) { static_cast<Tray*>(self)->quit_(); });
  GtkWidget* show = nullptr;
  for (const auto& entry : kTrayMenu) {
    if (entry.id == nullptr) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    GtkWidget* item = add_item(entry.id, entry.text, std::strcmp(entry.id, kTrayQuit) == 0 ? on_quit : on_entry);
    if (std::strcmp(entry.id, "show") == 0) show = item;
  }
  gtk_widget_show_all(menu);

  indicator_ = app_indicator_new("calmora", "calmora", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (indicator_ == nullptr) {
    // Nobody has taken the menu's floating reference yet, so it is sunk first; the unref then
    // destroys the menu with its items.
    g_object_ref_sink(menu);
    g_object_unref(menu);
    throw std::runtime_error("cannot create the tray icon");
  }
  app_indicator_set_icon_theme_path(indicator_, icon_folder.c_str());
  app_indicator_set_icon_full(indicator_, "calmora", "Calmora");
  app_indicator_set_menu(indicator_, GTK_MENU(menu));
  // Indicators have no double click; the middle click opens the window instead.
  app_indicator_set_secondary_activate_target(indicator_, show);
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
}

Tray::~Tray() {
  if (indicator_ != nullptr) {
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
  }
}

void Tray::set_title(const std::string& text) {
  app_indicator_set_title(indicator_, text.c_str());
  // The second text is the width guide: the panel reserves room for exactly the label shown.
  app_indicator_set_label(indicator_, text.c_str(), text.c_str());
}

}  // namespace calmora::shell
