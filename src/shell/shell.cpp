#include "shell/shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "blocker/policy_control.h"
#include "blocker/recovery.h"
#include "bridge/arguments.h"
#include "bridge/dispatch.h"
#include "common/log.h"
#include "platform/data_folder.h"
#include "desktop/desktop_host.h"
#include "desktop/sleep_inhibitor.h"
#include "lan/lan_commands.h"
#include "shell/app_icon.h"
#include "shell/asset_scheme.h"
#include "shell/assets.h"
#include "shell/command_message.h"
#include "shell/executor.h"
#include "shell/file_plugin.h"
#include "shell/heap_scavenger.h"
#include "shell/immediate_tasks.h"
#include "shell/message_garbage.h"
#include "shell/migrations.h"
#include "shell/page_extension_folder.h"
#include "shell/page_script.h"
#include "shell/plugin_commands.h"
#include "shell/presence.h"
#include "shell/script_engine_settings.h"
#include "shell/shortcuts.h"
#include "shell/software_painting.h"
#include "shell/sql_plugin.h"
#include "shell/tray.h"
#include "shell/tray_command.h"

namespace calmora::shell {

namespace {

using bridge::Json;

constexpr const char* kMain = "main";
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kProductName = "Calmora";
constexpr double kPageMemoryPollSeconds = 300;

// Invalid UTF-8 in a string is replaced by U+FFFD, where the default handler would throw. The
// indent of -1 keeps the text compact, on one line.
std::string dump_json(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// WebKitGTK treats a page as hidden only while its window is hidden or minimised. A window that
// others cover completely (X11 tells this where no compositing manager redirects windows) shows
// nothing either: its view is unmapped meanwhile, so that the page is hidden too and stops its
// animations and painting timers until a part of the window shows again.
gboolean on_window_visibility(GtkWidget* widget, GdkEventVisibility* event, gpointer data) {
  GtkWidget* view = GTK_WIDGET(data);
  // A partly covered window still counts as showing.
  const bool covered = event->state == GDK_VISIBILITY_FULLY_OBSCURED;
  // Differing values mean that the view is already in the right state: covered and unmapped, or
  // showing and mapped. Only a change goes further.
  if (covered != static_cast<bool>(gtk_widget_get_child_visible(view))) return FALSE;
  if (covered) {
    // The focus is read before the view is unmapped, since unmapping takes it away. A stored 0 is
    // a null pointer, so the test for null below tells whether the view had the focus.
    const bool focused = gtk_window_get_focus(GTK_WINDOW(widget)) == view;
    g_object_set_data(G_OBJECT(view), "calmora-focus-when-shown", GINT_TO_POINTER(focused ? 1 : 0));
    gtk_widget_set_child_visible(view, FALSE);
  } else {
    gtk_widget_set_child_visible(view, TRUE);
    // Unmapping took the keyboard focus from the view; give it back.
    if (g_object_get_data(G_OBJECT(view), "calmora-focus-when-shown") != nullptr) gtk_widget_grab_focus(view);
  }
  // FALSE lets the event go on to other handlers.
  return FALSE;
}

// Runs `source` in the page's top frame before the page's own scripts.
void add_page_script(WebKitUserContentManager* content, const std::string& source) {
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
}

// The pointers are borrowed: GTK owns the window, and the window holds the view. They stay valid
// while the application runs because both delete-event handlers keep GTK from destroying the
// window.
struct ShellWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// Callbacks of GTK, the tray, the shortcuts and the command registry hold a plain pointer to this
// object, so it must stay at one address and outlive the main loop. run_application sees to both
// by keeping it in a unique_ptr until the loop has returned.
class Shell final : public desktop::DesktopHost, public TrayCommandTarget {
 public:
  Shell(GtkApplication* app, bool automation)
      : app_(app),
        automation_(automation),
        inhibitor_([this](bool inhibited) { apply_sleep_inhibit(inhibited); }),
        sql_(data_folder, {{"sqlite:calmora.db", calmora_db_migrations()}}) {}

  ~Shell() override {
    // The listener goes first: it captures this object and posts to executor_, so it must not be
    // called once the executor is shut down.
    blocker::set_close_listener({});
    executor_.shutdown();
  }

  // Builds everything in the order plugins, commands, setup; then shows the
  // main window. Throws ShellError when the setup fails.
  void start();

  void hand_over(const std::vector<std::string>& arguments);

  // DesktopHost
  void set_tray_title(const std::string& text) override {
    // There is no tray until setup() has made it; a title set earlier is dropped.
    if (tray_) tray_->set_title(text);
  }
  void show_interstitial() override;
  void hide_interstitial() override {
    if (ShellWindow* window = find_window(kInterstitial)) gtk_widget_hide(GTK_WIDGET(window->window));
  }
  void set_sleep_inhibited(bool inhibited) override { inhibitor_.set(inhibited); }
  void quit(int) override { g_application_quit(G_APPLICATION(app_)); }

 private:
  void register_plugin_commands();
  void create_web_context();
  ShellWindow& create_window(const std::string& label, WebKitWebView* related);
  void setup();
  void apply_sleep_inhibit(bool inhibited);
  // TrayCommandTarget
  bool has_main_window() override { return find_window(kMain) != nullptr; }
  void bring_main_forward() override;
  void emit_event(const std::string& event, const Json& payload) override;

  ShellWindow* find_window(const std::string& label);
  ShellWindow* window_of(WebKitWebView* view);
  std::string write_icon();
  std::optional<std::string> save_dialog(const std::string& label, const std::string& default_name,
                                         const std::string& title);

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer data);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data);

  GtkApplication* app_;
  bool automation_;
  WebKitWebContext* context_ = nullptr;
  // Held by pointer so that a ShellWindow keeps its address when the vector grows: start() still
  // uses the reference to the main window after the second one is added.
  std::vector<std::unique_ptr<ShellWindow>> windows_;
  // Set once the driver has received the main view, so that it is handed out a single time.
  bool main_handed_to_automation_ = false;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<Presence> presence_;
  // Zero means that no inhibition is held.
  guint inhibit_cookie_ = 0;
  desktop::SleepInhibitor inhibitor_;
  SqlPlugin sql_;
  FilePlugin files_;
  bridge::Registry registry_;
  MainLoopExecutor executor_;  // last: joined first, while everything it uses still lives
};

// Answers null for an unknown label, also before the window is created; the callers turn that into
// doing nothing or into a dialog without a parent.
ShellWindow* Shell::find_window(const std::string& label) {
  for (auto& window : windows_) {
    if (window->label == label) return window.get();
  }
  return nullptr;
}

ShellWindow* Shell::window_of(WebKitWebView* view) {
  for (auto& window : windows_) {
    if (window->view == view) return window.get();
  }
  return nullptr;
}

// The event goes to both pages, whichever of them it concerns, and nothing waits for the scripts
// or reads their result. WebKit views belong to the main thread, so other threads must come here
// through the executor's event loop.
void Shell::emit_event(const std::string& event, const Json& payload) {
  std::string script = event_delivery_script(event, dump_json(payload));
  for (auto& window : windows_) {
    webkit_web_view_evaluate_javascript(window->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

void Shell::bring_main_forward() {
  ShellWindow* main = find_window(kMain);
  if (main == nullptr) return;
  // Hidden and minimised are separate states: showing ends the first, deiconifying the second, and
  // presenting then raises the window and asks for the focus.
  gtk_widget_show(GTK_WIDGET(main->window));
  gtk_window_deiconify(main->window);
  gtk_window_present(main->window);
}

void Shell::show_interstitial() {
  ShellWindow* window = find_window(kInterstitial);
  if (window == nullptr) return;
  gtk_widget_show(GTK_WIDGET(window->window));
  // Full screen and keep-above were already requested when the window was created; they are
  // requested again at each showing, before the window is presented.
  gtk_window_fullscreen(window->window);
  gtk_window_set_keep_above(window->window, TRUE);
  gtk_window_present(window->window);
}

void Shell::apply_sleep_inhibit(bool inhibited) {
  if (inhibited) {
    ShellWindow* main = find_window(kMain);
    // One cookie stands for both flags, so a single uninhibit call releases idle and suspend
    // together. GTK answers 0 where it cannot inhibit, and the release below then has nothing to
    // do.
    inhibit_cookie_ = gtk_application_inhibit(
        app_, main ? main->window : nullptr,
        static_cast<GtkApplicationInhibitFlags>(GTK_APPLICATION_INHIBIT_IDLE | GTK_APPLICATION_INHIBIT_SUSPEND),
        "A focus session is running");
  } else if (inhibit_cookie_ != 0) {
    gtk_application_uninhibit(app_, inhibit_cookie_);
    inhibit_cookie_ = 0;
  }
}

// Blocks its caller in a nested main loop until the user answers, while other events are still
// handled. Cancelling gives an empty result, and so does a choice that has no local path.
std::optional<std::string> Shell::save_dialog(const std::string& label, const std::string& default_name,
                                              const std::string& title) {
  ShellWindow* parent = find_window(label);
  g_autoptr(GtkFileChooserNative) dialog =
      gtk_file_chooser_native_new(title.empty() ? "Save" : title.c_str(), parent ? parent->window : nullptr,
                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!default_name.empty()) gtk_file_chooser_set_current_name(chooser, default_name.c_str());
  // The chooser takes over the new filter, so it is not released here. The filter narrows the
  // files listed; the chosen path is returned as it is, with no extension added.
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "PDF");
  gtk_file_filter_add_pattern(filter, "*.pdf");
  gtk_file_chooser_add_filter(chooser, filter);
  std::optional<std::string> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    g_autofree char* path = gtk_file_chooser_get_filename(chooser);
    if (path != nullptr) chosen = path;
  }
  return chosen;
}

// The callbacks given to the registry capture this object. That holds because the registry is a
// member too and cannot outlive it.
void Shell::register_plugin_commands() {
  register_sql_commands(registry_, sql_);
  register_save_dialog_command(
      registry_, files_, [this](const std::string& label, const std::string& default_name, const std::string& title) {
        return save_dialog(label, default_name, title);
      });
  register_file_commands(registry_, files_);
  register_event_emit_command(registry_,
                              [this](const std::string& event, const Json& payload) { emit_event(event, payload); });
  register_window_commands(registry_, [this](const std::string& label, WindowStep step) {
    // The label comes from the caller of the command; one that names no window is ignored without
    // an error.
    ShellWindow* window = find_window(label);
    if (window == nullptr) return;
    switch (step) {
      case WindowStep::Show:
        gtk_widget_show(GTK_WIDGET(window->window));
        break;
      case WindowStep::Hide:
        gtk_widget_hide(GTK_WIDGET(window->window));
        break;
      case WindowStep::Unminimize:
        gtk_window_deiconify(window->window);
        break;
      case WindowStep::Focus:
        gtk_window_present(window->window);
        break;
      case WindowStep::RequestAttention:
        gtk_window_set_urgency_hint(window->window, TRUE);
        break;
    }
  });
}

gboolean Shell::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<Shell*>(g_object_get_data(G_OBJECT(data), "calmora-shell"));
  ShellWindow* window = self ? self->window_of(WEBKIT_WEB_VIEW(data)) : nullptr;
  if (window == nullptr || !is_page_address(webkit_web_view_get_uri(window->view))) {
    webkit_script_message_reply_return_error_message(reply, "commands are only served to Calmora's own pages");
    return TRUE;
  }
  std::optional<CommandMessage> message;
  if (jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    message = parse_command_message(text);
  }
  if (!message) {
    webkit_script_message_reply_return_error_message(reply, kMalformedCommandMessage);
    return TRUE;
  }

  JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  collect_message_garbage_now_and_then(js);
  webkit_script_message_reply_ref(reply);
  bridge::dispatch(self->registry_, self->executor_, message->command, message->args, {window->label},
                   [js, reply](bridge::Outcome outcome) {
                     if (outcome.ok) {
                       g_autoptr(JSCValue) answer = jsc_value_new_string(js, dump_json(outcome.value).c_str());
                       webkit_script_message_reply_return_value(reply, answer);
                     } else {
                       webkit_script_message_reply_return_error_message(reply, outcome.error.c_str());
                     }
                     webkit_script_message_reply_unref(reply);
                     g_object_unref(js);
                   });
  return TRUE;
}

// TRUE means that the decision is made here; FALSE leaves it to WebKit's default. New windows are
// refused whatever their address, and navigation is confined to page addresses. Decisions about
// responses fall through to the default.
gboolean Shell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitURIRequest* request =
        webkit_navigation_action_get_request(webkit_navigation_policy_decision_get_navigation_action(navigation));
    if (!is_page_address(webkit_uri_request_get_uri(request))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, kProductName);
  webkit_application_info_set_version(info, 3, 2, 0);
  webkit_automation_session_set_application_info(session, info);
  // WebKit asks here for a view whenever the driver wants a browsing context. The first request
  // gets the main view, and a second gets null, since no further window is made for it.
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                     // The driver's browsing context is the main window itself.
                     auto* self = static_cast<Shell*>(data);
                     ShellWindow* main = self->find_window(kMain);
                     if (main == nullptr || self->main_handed_to_automation_) return nullptr;
                     self->main_handed_to_automation_ = true;
                     return main->view;
                   }),
                   data);
}

void Shell::create_web_context() {
  // The page's process measures its own memory at each poll by reading all of
  // /proc/self/smaps (about 10 ms of CPU for its 1,400 mappings), by default
  // every 30 s. The app's few pages stay far below WebKit's limits, and the
  // system's own memory pressure reaches the process apart from this poll.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(pressure, kPageMemoryPollSeconds);
  context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  std::optional<std::filesystem::path> extensions = page_extension_folder();
  if (extensions && std::filesystem::is_directory(*extensions)) {
    webkit_web_context_set_web_extensions_directory(context_, extensions->c_str());
  } else {
    log_warning("the page extension's folder " + (extensions ? extensions->string() : std::string("(unknown)")) +
                " is missing: the page's process keeps WebKit's own settings");
  }
  give_opengl_back();
  register_asset_scheme(context_);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
}

// `related` is a view whose web process the new view shares, or null for a process of its own.
ShellWindow& Shell::create_window(const std::string& label, WebKitWebView* related) {
  auto window = std::make_unique<ShellWindow>();
  window->label = label;
  bool is_main = label == kMain;

  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  add_page_script(content, page_bridge_script(label));
  add_page_script(content, immediate_task_script());
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "calmora", nullptr);

  g_autoptr(WebKitSettings) settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  if (paints_without_compositing()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  // A related view takes its web context from the view it shares a process with; WebKit refuses both.
  const char* origin_property = related != nullptr ? "related-view" : "web-context";
  gpointer origin = related != nullptr ? static_cast<gpointer>(related) : static_cast<gpointer>(context_);
  window->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, origin_property, origin, "user-content-manager",
                                              content, "settings", settings, "is-controlled-by-automation",
                                              automation_ ? TRUE : FALSE, nullptr));
  g_object_set_data(G_OBJECT(window->view), "calmora-shell", this);
  g_signal_connect(content, "script-message-with-reply-received::calmora", G_CALLBACK(on_message), window->view);
  g_signal_connect(window->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

  GtkWidget* widget = gtk_application_window_new(app_);
  window->window = GTK_WINDOW(widget);
  gtk_window_set_title(window->window, kProductName);
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(window->view));
  gtk_widget_add_events(widget, GDK_VISIBILITY_NOTIFY_MASK);
  g_signal_connect(widget, "visibility-notify-event", G_CALLBACK(on_window_visibility), window->view);
  if (is_main) {
    gtk_window_set_default_size(window->window, 960, 680);
    GdkGeometry minimum{};
    minimum.min_width = 720;
    minimum.min_height = 560;
    gtk_window_set_geometry_hints(window->window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window->window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window->window, TRUE);
    // The page's title (the time left while a session runs) is the window's.
    g_signal_connect(window->view, "notify::title", G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer widget) {
                       const char* title = webkit_web_view_get_title(view);
                       gtk_window_set_title(GTK_WINDOW(widget),
                                            title != nullptr && *title != '\0' ? title : kProductName);
                     }),
                     widget);
    g_signal_connect(widget, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       static_cast<Shell*>(data)->emit_event("calmora://close-requested", nullptr);
                       return TRUE;
                     }),
                     this);
  } else {
    gtk_window_set_default_size(window->window, 800, 600);
    // Not resizable by the user (see the window functions below), but it must
    // stay resizable for the window manager to make it full screen.
    gtk_window_set_decorated(window->window, FALSE);
    gtk_window_set_deletable(window->window, FALSE);
    gtk_window_set_keep_above(window->window, TRUE);
    gtk_window_set_skip_taskbar_hint(window->window, TRUE);
    gtk_window_set_skip_pager_hint(window->window, TRUE);
    gtk_window_set_focus_on_map(window->window, FALSE);
    gtk_window_fullscreen(window->window);
    g_signal_connect(widget, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                       gdk_window_set_functions(gtk_widget_get_window(w), GDK_FUNC_MOVE);
                     }),
                     nullptr);
    g_signal_connect(widget, "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean { return TRUE; }), nullptr);
  }
  gtk_widget_show(GTK_WIDGET(window->view));
  windows_.push_back(std::move(window));
  return *windows_.back();
}

// Writes the embedded icon to a file for the tray, sets it as the default icon of the windows, and
// returns the folder. Problems with the folder or the image do not stop the start; the image's
// failure is logged.
std::string Shell::write_icon() {
  const std::string_view png(reinterpret_cast<const char*>(embedded::app_icon_png), embedded::app_icon_png_size);
  std::filesystem::path folder = std::filesystem::path(g_get_user_runtime_dir()) / "app.calmora.desktop" / "icons";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Earlier versions left the icon there as SVG, which the tray would prefer.
  std::filesystem::remove(folder / "calmora.svg", error);
  std::ofstream(folder / "calmora.png", std::ios::binary | std::ios::trunc) << png;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader != nullptr &&
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    // The loader owns the pixbuf; GTK takes its own reference before the loader is released.
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_default_icon(pixbuf);
  } else {
    g_warning("the app's icon could not be loaded");
    // A loader must be closed before its last reference goes, also after a failed write.
    if (loader != nullptr) gdk_pixbuf_loader_close(loader, nullptr);
  }
  return folder.string();
}

// Needs both windows to exist: tray commands and shortcuts act on the main one, and
// hide_interstitial() looks up the other. A tray that cannot be made ends the start with a
// ShellError.
void Shell::setup() {
  try {
    tray_ = std::make_unique<Tray>(
        write_icon(), [this](const std::string& id) { dispatch_tray_command(*this, id); },
        [this] { g_application_quit(G_APPLICATION(app_)); });
  } catch (const std::exception& error) {
    throw ShellError(error.what());
  }
  // Closes count as block hits of the session that runs; the page hears of each one.
  blocker::set_close_listener([this](const std::string& name, const std::string& matched) {
    // The names are copied into the task because it runs later, on the event loop, where the views
    // may be used.
    executor_.on_event_loop([this, name, matched] {
      emit_event("calmora://blocked-closed", Json{{"name", name}, {"matched", matched}});
    });
  });
  blocker::restore_at_startup();
  register_global_shortcuts([this](const std::string& id) { dispatch_tray_command(*this, id); });
  hide_interstitial();
  lan::autostart();
}

// The commands are registered before the pages are loaded, so a page's first call already finds
// them. The windows come before setup(), which looks them up, and stay hidden until it has
// succeeded.
void Shell::start() {
  register_plugin_commands();
  app::register_app_commands(registry_, *this, inhibitor_);
  // The window comes forward first, and the event then tells the pages that this has been done.
  presence_ = std::make_unique<Presence>(G_APPLICATION(app_), [this] {
    bring_main_forward();
    emit_event("calmora://show-done", nullptr);
  });
  register_presence_commands(registry_, *presence_);
  create_web_context();
  ShellWindow& main = create_window(kMain, nullptr);
  // The block screen's page lives in the main page's web process: one process fewer for the whole
  // run, and the block screen is loaded and ready long before it is first needed.
  ShellWindow& interstitial = create_window(kInterstitial, main.view);
  setup();
  webkit_web_view_load_uri(main.view, kPageUrl);
  webkit_web_view_load_uri(interstitial.view, kPageUrl);
  gtk_widget_show(GTK_WIDGET(main.window));
  gtk_window_present(main.window);
  // The hold keeps the application running whatever its windows do; it ends through
  // g_application_quit(), called by quit() or from the tray.
  g_application_hold(G_APPLICATION(app_));
}

void Shell::hand_over(const std::vector<std::string>& arguments) {
  // A second start with this argument leaves the running instance's window as it is, hidden or
  // not.
  if (std::find(arguments.begin(), arguments.end(), "--resume") != arguments.end()) return;
  bring_main_forward();
}

// `owned` is filled before start() runs, `shell` after it has succeeded. A null `shell` therefore
// marks a start that is unfinished or failed, even when `owned` holds an object.
struct RunState {
  Shell* shell = nullptr;
  std::unique_ptr<Shell> owned;
  bool automation = false;
  std::string failure;
};

}  // namespace

int run_application(int argc, char** argv) {
  g_set_prgname("calmora");
  g_set_application_name(kProductName);
  gdk_set_program_class(kProductName);
  hide_opengl_while_starting();
  configure_page_script_engine();
  if (!pace_heap_scavenger())
    log_info("WebKit's allocator keeps its own scavenger period: none that the app knows how to set");
  if (!gtk_init_check(&argc, &argv)) throw ShellError("cannot open the display");

  RunState state;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") state.automation = true;
  }

  g_autoptr(GtkApplication) app = gtk_application_new("app.calmora.desktop", G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(app, "startup", G_CALLBACK(+[](GApplication* application, gpointer data) {
                     auto* run = static_cast<RunState*>(data);
                     try {
                       run->owned = std::make_unique<Shell>(GTK_APPLICATION(application), run->automation);
                       run->owned->start();
                       run->shell = run->owned.get();
                     } catch (const std::exception& error) {
                       run->failure = error.what();
                       g_application_quit(application);
                     }
                   }),
                   &state);
  g_signal_connect(app, "command-line",
                   G_CALLBACK(+[](GApplication*, GApplicationCommandLine* command_line, gpointer data) -> int {
                     auto* run = static_cast<RunState*>(data);
                     if (!g_application_command_line_get_is_remote(command_line) || run->shell == nullptr) return 0;
                     int count = 0;
                     g_auto(GStrv) arguments = g_application_command_line_get_arguments(command_line, &count);
                     std::vector<std::string> list(arguments, arguments + count);
                     run->shell->hand_over(list);
                     return 0;
                   }),
                   &state);
  int status = g_application_run(G_APPLICATION(app), argc, argv);
  state.owned.reset();  // the shell's windows go before the application that holds them
  if (!state.failure.empty()) throw ShellError(state.failure);
  return status;
}

}  // namespace calmora::shell
