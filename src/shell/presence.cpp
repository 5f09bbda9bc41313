/*
 * Shows the session-end notification and reports whether the desktop has a tray. The constructor
 * installs an application action, which opening the notification activates, and a watch on the
 * session bus. Both callbacks use a raw pointer to the object, so it must stay at one address, and
 * the destructor takes the watch and the action away again.
 */
#include "shell/presence.h"

#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "bridge/arguments.h"

namespace calmora::shell {

namespace {

// Sending under this one fixed id is what makes a new notification replace the one before.
constexpr const char* kNotificationId = "session-end";
constexpr const char* kShowDoneAction = "show-done";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

bool xembed_tray_present() {
  GdkDisplay* display = gdk_display_get_default();
  // Without an X11 display, as on Wayland, there is no selection to ask about, and the bus watch
  // alone decides.
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  // A tray manager owns a selection named after its screen, _NET_SYSTEM_TRAY_S0 for screen 0; no
  // owner means no tray.
  std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(xdisplay));
  Atom atom = gdk_x11_get_xatom_by_name_for_display(display, selection.c_str());
  return XGetSelectionOwner(xdisplay, atom) != None;
}

}  // namespace

Presence::Presence(GApplication* app, std::function<void()> show_done) : app_(app), show_done_(std::move(show_done)) {
  g_autoptr(GSimpleAction) action = g_simple_action_new(kShowDoneAction, nullptr);
  g_signal_connect(
      action, "activate",
      G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) { static_cast<Presence*>(self)->show_done_(); }), this);
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));
  // GLib reports the name's state later, through the main loop. Until then watcher_present_ stays
  // false, even if the watcher is already running.
  watch_ = g_bus_watch_name(
      G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const char*, const char*, gpointer self) {
        static_cast<Presence*>(self)->watcher_present_ = true;
      },
      +[](GDBusConnection*, const char*, gpointer self) { static_cast<Presence*>(self)->watcher_present_ = false; },
      this, nullptr);
}

Presence::~Presence() {
  if (watch_ != 0) g_bus_unwatch_name(watch_);
  g_action_map_remove_action(G_ACTION_MAP(app_), kShowDoneAction);
}

void Presence::notify_session_end(const std::string& title, const std::string& body) {
  g_autoptr(GNotification) notification = g_notification_new(title.c_str());
  if (!body.empty()) g_notification_set_body(notification, body.c_str());
  // The "app." prefix points to the application's own action map, and the rest has to match
  // kShowDoneAction or opening the notification would not reach show_done_.
  g_notification_set_default_action(notification, "app.show-done");
  g_application_send_notification(app_, kNotificationId, notification);
}

// The bus state is remembered from the callbacks, while the X selection is asked for anew on each
// call that gets that far.
bool Presence::tray_shown() const { return watcher_present_ || xembed_tray_present(); }

void register_presence_commands(bridge::Registry& registry, Presence& presence) {
  using bridge::Body;
  using bridge::CallContext;
  using bridge::Json;
  registry.add(
      {"notify_session_end", bridge::RunsOn::EventLoop, [&presence](const Json& args, const CallContext&) -> Body {
         bridge::Arguments read("notify_session_end", args);
         std::string title = read.text("title");
         std::string body = read.text("body");
         // An empty title is refused before any body is made; an empty text is accepted and left
         // out later.
         if (title.empty()) throw bridge::CommandError("notify_session_end: the title is empty");
         return [&presence, title, body] {
           presence.notify_session_end(title, body);
           return Json(nullptr);
         };
       }});
  registry.add({"tray_available", bridge::RunsOn::EventLoop, [&presence](const Json&, const CallContext&) -> Body {
                  return [&presence] { return Json(presence.tray_shown()); };
                }});
}

}  // namespace calmora::shell
