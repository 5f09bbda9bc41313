// A desktop notification server for the end-to-end tests: owns
// org.freedesktop.Notifications on the session bus, prints each Notify call as
// one JSON line on stdout, and on a stdin line "invoke ID ACTION" emits
// ActionInvoked, as a click on the notification would.
#include <gio/gio.h>

#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// GDBus checks incoming calls against this description before on_call sees them, so a method or
// signature not listed here is answered with an error by the library.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kName = "org.freedesktop.Notifications";

struct Server {
  GDBusConnection* connection = nullptr;
  // Starts at 1 because a zero in the replaces argument of Notify means "a new notification".
  guint next_id = 1;
};

// Answers the four methods of kInterface. The last branch needs no name check, since only
// GetServerInformation is left to reach it.
void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer data) {
  auto* server = static_cast<Server*>(data);
  std::string name = method;
  if (name == "Notify") {
    const char *app_name, *icon, *summary, *body;
    guint replaces;
    GVariant* actions;
    GVariant* hints;
    gint timeout;
    // The &s strings point into parameters and are not freed here, while the @ formats hand over
    // new references to actions and hints that must be released below.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app_name, &replaces, &icon, &summary, &body, &actions, &hints,
                  &timeout);
    // Two new notifications get 1 and 2; a later call that replaces 1 is answered with 1 and
    // leaves next_id at 3.
    guint id = replaces != 0 ? replaces : server->next_id++;
    nlohmann::json line{{"id", id}, {"appName", app_name}, {"summary", summary}, {"body", body}};
    line["actions"] = nlohmann::json::array();
    gsize count = 0;
    // Only the array is allocated. Its strings still belong to actions, so they are copied into
    // the JSON before actions is released.
    const char** list = g_variant_get_strv(actions, &count);
    for (gsize i = 0; i < count; ++i) line["actions"].push_back(list[i]);
    g_free(list);
    const char* entry = nullptr;
    if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) line["desktopEntry"] = entry;
    g_variant_unref(actions);
    g_variant_unref(hints);
    // std::endl flushes, so a test reading through a pipe sees the line at once.
    std::cout << line.dump() << std::endl;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (name == "CloseNotification") {
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "GetCapabilities") {
    const char* capabilities[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "calmora-tests", "calmora", "1", "1.2"));
  }
}

// Handles one line of stdin per call. Returning TRUE keeps the watch installed, and lines that
// don't match the invoke form are ignored.
gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
  auto* server = static_cast<Server*>(data);
  char* text = nullptr;
  gsize length = 0;
  // End of input lands here too, so closing stdin is how a test stops the server.
  if (g_io_channel_read_line(channel, &text, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(static_cast<GMainLoop*>(g_object_get_data(G_OBJECT(server->connection), "loop")));
    return FALSE;
  }
  unsigned id = 0;
  char action[128] = {};
  // "invoke 3 default" yields id 3 and action "default". The width 127 leaves room for the
  // terminating zero in the 128 bytes.
  if (std::sscanf(text, "invoke %u %127s", &id, action) == 2) {
    g_dbus_connection_emit_signal(server->connection, nullptr, kPath, kName, "ActionInvoked",
                                  g_variant_new("(us)", id, action), nullptr);
    // Waits until the signal has been written to the bus instead of leaving it queued.
    g_dbus_connection_flush_sync(server->connection, nullptr, nullptr);
  }
  g_free(text);
  return TRUE;
}

}  // namespace

int main() {
  GError* error = nullptr;
  Server server;
  server.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (server.connection == nullptr) {
    std::cerr << "no session bus: " << error->message << std::endl;
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  GDBusInterfaceVTable table{on_call, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so whoever finds the name also finds
  // the object. The server lives on main's stack, which outlasts the loop that dispatches the
  // calls.
  g_dbus_connection_register_object(server.connection, kPath, node->interfaces[0], &table, &server, nullptr, nullptr);
  GVariant* reply = g_dbus_connection_call_sync(server.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", kName, 4u /* DBUS_NAME_FLAG_DO_NOT_QUEUE */),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  guint result = 0;
  if (reply != nullptr) g_variant_get(reply, "(u)", &result);
  // The bus answers 1 for the primary owner. A failed call leaves result at 0, so this covers both
  // an error and a name that is already taken.
  if (result != 1) {
    std::cerr << "could not own " << kName << std::endl;
    return 1;
  }
  g_variant_unref(reply);
  // Printed only once the name is owned; calls that arrive before the loop runs wait in its queue.
  std::cout << R"({"ready":true})" << std::endl;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // on_input receives only the server, so it fetches the loop to quit from the connection.
  g_object_set_data(G_OBJECT(server.connection), "loop", loop);
  GIOChannel* input = g_io_channel_unix_new(0);
  // G_IO_HUP wakes on_input when the other end closes the pipe, so that the failing read can end
  // the loop.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, &server);
  g_main_loop_run(loop);
  g_dbus_node_info_unref(node);
  return 0;
}
