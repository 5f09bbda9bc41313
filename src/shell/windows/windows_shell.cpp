/*
 * Runs the desktop application on Windows: a first-instance check, a COM apartment, two windows
 * that each hold a WebView2 page, and one message loop. A page's message is checked for its
 * source, parsed and dispatched through the registry; the answer goes back as JSON to the window
 * with the recorded label. Shell owns the windows, the tray, the hotkeys and the executor, and its
 * callbacks hold plain pointers into it. The order in which it is built and torn down therefore
 * matters, and work from other threads reaches the web views through the executor's event loop.
 */
#include <windows.h>
#include <shlwapi.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "blocker/policy_control.h"
#include "blocker/recovery.h"
#include "bridge/arguments.h"
#include "bridge/dispatch.h"
#include "desktop/desktop_host.h"
#include "desktop/sleep_inhibitor.h"
#include "lan/lan_commands.h"
#include "platform/windows/utf16.h"
#include "shell/asset_response.h"
#include "shell/command_message.h"
#include "platform/data_folder.h"
#include "shell/file_plugin.h"
#include "shell/migrations.h"
#include "shell/page_script.h"
#include "shell/sql_plugin.h"
#include "shell/tray_command.h"
#include "shell/plugin_commands.h"
#include "shell/shell.h"
#include "shell/windows/app_window.h"
#include "shell/windows/global_shortcuts.h"
#include "shell/windows/handler.h"
#include "shell/windows/notify_tray.h"
#include "shell/windows/save_dialog.h"
#include "shell/windows/single_instance.h"
#include "shell/windows/start_failure.h"
#include "shell/windows/webview2_environment.h"
#include "shell/windows/window_executor.h"

namespace calmora::shell {

namespace {

using bridge::Json;
using platform::windows::to_utf16;
using platform::windows::to_utf8;
using windows::ComRef;
using windows::make_handler;

// The labels come from the same settings that create_window copies into ShellWindow, so lookups by
// these names match.
constexpr const char* kMain = windows::kMainWindow.label;
constexpr const char* kInterstitial = windows::kInterstitialWindow.label;
constexpr const wchar_t* kProductName = L"Calmora";

// Writes compact JSON. Bytes that are not valid UTF-8 become the replacement character; the
// library's default would throw in the middle of an event or an answer.
std::string dump_json(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A text the web view hands out (CoTaskMemAlloc'd), as UTF-8.
std::string take_text(LPWSTR text) {
  // Callers start from a null pointer, and on_web_message does not check its getter's result, so
  // null has to be accepted here. It becomes an empty text.
  if (text == nullptr) return {};
  std::string converted = to_utf8(text);
  CoTaskMemFree(text);
  return converted;
}

void log_failure(const char* what, HRESULT result) {
  // Success codes print nothing. In hex a negative HRESULT shows its bit pattern, so E_FAIL reads
  // 0x80004005; std::dec then keeps later numbers on the shared stream decimal.
  if (FAILED(result))
    std::cerr << "calmora: " << what << " failed (HRESULT 0x" << std::hex << result << std::dec << ")\n";
}

// One window with its web view. Callbacks keep its raw address, so it lives on the heap behind a
// unique_ptr and must not be moved. Between create_window and attach_web_view the controller and
// the view are empty, which is why code that uses them tests them first.
struct ShellWindow {
  std::string label;
  ComRef<ICoreWebView2Controller> controller;
  ComRef<ICoreWebView2> view;
  std::unique_ptr<windows::AppWindow> frame;  // last: destroyed first, before what its events use
  HWND handle() const { return frame->handle(); }
};

// Serves as the host that application commands act on and as the target of tray commands. Web view
// handlers, the close listener and registered commands capture its address, so it must stay in
// place from start() until its destructor has cut them off.
class Shell final : public desktop::DesktopHost, public TrayCommandTarget {
 public:
  explicit Shell(ComRef<ICoreWebView2Environment> environment)
      : environment_(std::move(environment)),
        inhibitor_([this](bool inhibited) { apply_sleep_inhibit(inhibited); }),
        sql_(data_folder, {{"sqlite:calmora.db", calmora_db_migrations()}}) {}

  ~Shell() override {
    // Replaces the listener from setup(), which captures this, before anything it uses is taken
    // down.
    blocker::set_close_listener({});
    // Joined before the windows go, so that no command body on a worker still runs while they are
    // closed and freed.
    executor_.shutdown();
    // Controllers are closed while their parent windows still exist; clear() then destroys the
    // frames. A controller is empty here when start() threw before attaching it.
    for (auto& window : windows_) {
      if (window->controller) window->controller->Close();
    }
    windows_.clear();
  }

  // Builds everything in the order plugins, commands, setup; then shows the
  // main window. Throws ShellError when the setup fails.
  void start(HWND instance_window);

  void hand_over(const std::vector<std::wstring>& arguments);

  // DesktopHost
  void set_tray_title(const std::string& text) override {
    // The tray exists only from setup() on; a title set earlier is dropped.
    if (tray_) tray_->set_tooltip(to_utf16(text));
  }
  void show_interstitial() override;
  void hide_interstitial() override {
    if (ShellWindow* window = find_window(kInterstitial)) ShowWindow(window->handle(), SW_HIDE);
  }
  void set_sleep_inhibited(bool inhibited) override { inhibitor_.set(inhibited); }
  // PostQuitMessage marks the calling thread's queue, so this ends the application only when
  // called on the UI thread. run_message_loop then returns exit_code.
  void quit(int exit_code) override { PostQuitMessage(exit_code); }

  // TrayCommandTarget
  bool has_main_window() override { return find_window(kMain) != nullptr; }
  void bring_main_forward() override;
  void emit_event(const std::string& event, const Json& payload) override;

 private:
  void register_plugin_commands();
  ShellWindow& create_window(const windows::WindowSettings& settings);
  void attach_web_view(ShellWindow& window);
  void setup();
  void apply_sleep_inhibit(bool inhibited);
  ShellWindow* find_window(const std::string& label);
  void on_web_message(ShellWindow& window, ICoreWebView2WebMessageReceivedEventArgs* args);
  void post_reply(const std::string& label, std::int64_t call_id, const bridge::Outcome& outcome);

  ComRef<ICoreWebView2Environment> environment_;
  // Pointers rather than values: start() holds a reference to the main window while the second one
  // is added, and growing the vector must not invalidate it.
  std::vector<std::unique_ptr<ShellWindow>> windows_;
  std::unique_ptr<windows::NotifyTray> tray_;
  std::unique_ptr<windows::GlobalShortcuts> shortcuts_;
  // Borrowed from run_application. It receives the executor's tasks and is the window handed to
  // GlobalShortcuts.
  HWND instance_window_ = nullptr;
  desktop::SleepInhibitor inhibitor_;
  SqlPlugin sql_;
  FilePlugin files_;
  bridge::Registry registry_;
  windows::WindowExecutor executor_;  // last: joined first, while everything it uses still lives
};

// Gives null for a label without a window, which callers have to handle. The pointer holds until
// the destructor clears windows_.
ShellWindow* Shell::find_window(const std::string& label) {
  for (auto& window : windows_) {
    if (window->label == label) return window.get();
  }
  return nullptr;
}

// Events go to every window; a page without a listener for the name ignores it.
void Shell::emit_event(const std::string& event, const Json& payload) {
  std::wstring message = to_utf16(dump_json(Json{{"event", event}, {"payload", payload}}));
  for (auto& window : windows_) {
    if (window->view) log_failure("delivering an event", window->view->PostWebMessageAsJson(message.c_str()));
  }
}

// Looks the window up by label because the answer may come long after the call; if the window or
// its view is gone, the answer is dropped. For call 7, a success carries reply 7, ok true and a
// value, and a failure carries ok false and an error instead of the value.
void Shell::post_reply(const std::string& label, std::int64_t call_id, const bridge::Outcome& outcome) {
  ShellWindow* window = find_window(label);
  if (window == nullptr || !window->view) return;
  Json reply{{"reply", call_id}, {"ok", outcome.ok}};
  if (outcome.ok) {
    reply["value"] = outcome.value;
  } else {
    reply["error"] = outcome.error;
  }
  log_failure("answering a command", window->view->PostWebMessageAsJson(to_utf16(dump_json(reply)).c_str()));
}

void Shell::bring_main_forward() {
  ShellWindow* main = find_window(kMain);
  if (main == nullptr) return;
  ShowWindow(main->handle(), SW_SHOW);
  // Restores only a minimized window: SW_RESTORE would also shrink a maximized one back to its
  // normal size.
  if (IsIconic(main->handle())) ShowWindow(main->handle(), SW_RESTORE);
  SetForegroundWindow(main->handle());
  // Activating the frame alone does not put the keyboard into the page; this passes the focus on
  // to the web view.
  if (main->controller) main->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void Shell::show_interstitial() {
  ShellWindow* window = find_window(kInterstitial);
  if (window == nullptr) return;
  // Over the whole monitor the main window is on.
  ShellWindow* main = find_window(kMain);
  // Without a main window the block screen's own position picks the monitor, and a window that
  // lies on no monitor falls back to the primary one.
  window->frame->cover_monitor(MonitorFromWindow((main ? main : window)->handle(), MONITOR_DEFAULTTOPRIMARY));
  if (window->controller) window->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void Shell::apply_sleep_inhibit(bool inhibited) {
  // ES_CONTINUOUS keeps the request in force until the next call, and passed alone it clears the
  // earlier one. Windows keeps this state per thread, so the release has to come from the thread
  // that made the request.
  SetThreadExecutionState(inhibited ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

// Fills the registry with commands that capture this. start() calls it before any page loads, so a
// page's first call already finds its command.
void Shell::register_plugin_commands() {
  register_sql_commands(registry_, sql_);
  register_save_dialog_command(
      registry_, files_, [this](const std::string& label, const std::string& default_name, const std::string& title) {
        ShellWindow* owner = find_window(label);
        // An unknown label still opens the dialog, only without an owner window.
        return windows::show_save_dialog(owner ? owner->handle() : nullptr, default_name, title);
      });
  register_file_commands(registry_, files_);
  register_event_emit_command(registry_,
                              [this](const std::string& event, const Json& payload) { emit_event(event, payload); });
  register_window_commands(registry_, [this](const std::string& label, WindowStep step) {
    ShellWindow* window = find_window(label);
    if (window == nullptr) return;
    HWND hwnd = window->handle();
    switch (step) {
      case WindowStep::Show:
        ShowWindow(hwnd, SW_SHOW);
        break;
      case WindowStep::Hide:
        ShowWindow(hwnd, SW_HIDE);
        break;
      case WindowStep::Unminimize:
        // Does nothing unless the window is minimized, so a maximized window keeps its size.
        if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
        break;
      case WindowStep::Focus:
        SetForegroundWindow(hwnd);
        if (window->controller) window->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        break;
      case WindowStep::RequestAttention: {
        // Flashes caption and taskbar button until the window comes to the foreground. With that
        // flag the count of 0 sets no limit, and the timeout of 0 means the default blink rate.
        FLASHWINFO flash{sizeof(FLASHWINFO), hwnd, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
        break;
      }
    }
  });
}

// Checks the source before it looks at the content. A message that is refused or malformed gets a
// log line and no reply; a well-formed one is answered through post_reply, possibly after this
// method has returned.
void Shell::on_web_message(ShellWindow& window, ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR source = nullptr;
  args->get_Source(&source);
  if (!is_page_address(take_text(source))) {
    std::cerr << "calmora: a command from outside Calmora's own pages was refused\n";
    return;
  }
  LPWSTR text = nullptr;
  std::optional<CommandMessage> message;
  // Commands have to be posted as strings. For any other kind of message the getter fails, message
  // stays empty and the check below rejects it.
  if (SUCCEEDED(args->TryGetWebMessageAsString(&text))) message = parse_command_message(take_text(text));
  if (!message || !message->call_id) {
    // Without an id there is no call to answer.
    std::cerr << "calmora: " << kMalformedCommandMessage << '\n';
    return;
  }
  // Copied because the answer may arrive after args and message are gone. The label is that of the
  // view the message came through, not something the page states.
  std::string label = window.label;
  std::int64_t call_id = *message->call_id;
  bridge::dispatch(registry_, executor_, message->command, message->args, {label},
                   [this, label, call_id](bridge::Outcome outcome) { post_reply(label, call_id, outcome); });
}

// Creates the frame and stores the window, still without a web view. The returned reference stays
// valid while the Shell keeps the window, even when more are added.
ShellWindow& Shell::create_window(const windows::WindowSettings& settings) {
  auto window = std::make_unique<ShellWindow>();
  window->label = settings.label;
  // The callbacks below keep this address. Moving the unique_ptr into windows_ later does not move
  // the object it points to.
  ShellWindow* target = window.get();
  windows::AppWindow::Events events;
  events.resized = [target] {
    // A resize can come while the frame is still being constructed, when handle() has no frame to
    // ask. The controller is empty at that time, so this return also protects the line below.
    if (!target->controller) return;
    RECT bounds{};
    GetClientRect(target->handle(), &bounds);
    target->controller->put_Bounds(bounds);
  };
  events.focused = [target] {
    if (target->controller) target->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  };
  // The block screen refuses a close request without a word.
  if (window->label == kMain) events.close_requested = [this] { emit_event("calmora://close-requested", nullptr); };
  window->frame = std::make_unique<windows::AppWindow>(settings, std::move(events));
  windows_.push_back(std::move(window));
  return *windows_.back();
}

// The web view of one window: its page script, the page's origin served from
// memory, commands in and answers out, and no way off the origin.
void Shell::attach_web_view(ShellWindow& window) {
  // Creation is asynchronous, and these locals turn it into a wait. They tell three endings apart:
  // no callback came, it brought a failure, or it brought a controller.
  bool answered = false;
  HRESULT outcome = E_FAIL;
  auto completed = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [&](HRESULT result, ICoreWebView2Controller* controller) {
        answered = true;
        outcome = result;
        window.controller = ComRef<ICoreWebView2Controller>::share(controller);
        return S_OK;
      });
  HRESULT started = environment_->CreateCoreWebView2Controller(window.handle(), completed.get());
  // When the request itself is refused there is nothing to wait for, so this leaves before the
  // loop.
  if (FAILED(started)) throw windows::start_failure_for(started);
  MSG message;
  // The runtime answers through this thread's message queue, so blocking without pumping would
  // wait forever. Other messages, posted tasks included, are handled meanwhile. WM_QUIT gives 0
  // and an error gives -1; both end the wait unanswered, which becomes E_ABORT below.
  while (!answered && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (!answered) throw windows::start_failure_for(E_ABORT);
  // A reported failure keeps its own code; success without a controller is turned into E_POINTER.
  if (FAILED(outcome) || !window.controller) throw windows::start_failure_for(FAILED(outcome) ? outcome : E_POINTER);
  log_failure("reading the web view", window.controller->get_CoreWebView2(window.view.put()));
  if (!window.view) throw windows::start_failure_for(E_POINTER);

  // Resizes before this point were ignored for want of a controller, so the first size is set by
  // hand.
  RECT bounds{};
  GetClientRect(window.handle(), &bounds);
  window.controller->put_Bounds(bounds);

  // Set before Navigate, because WebView2 applies changed settings from the next navigation on.
  // Web messages have to stay enabled, since the page's commands arrive through them.
  ComRef<ICoreWebView2Settings> settings;
  if (SUCCEEDED(window.view->get_Settings(settings.put())) && settings) {
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
  }

  std::wstring script = to_utf16(page_bridge_script_for_webview2(window.label));
  // Failure can show up twice: at once from the call, or later in the completion handler. Both are
  // logged and neither stops the start.
  log_failure(
      "adding the page script",
      window.view->AddScriptToExecuteOnDocumentCreated(
          script.c_str(),
          make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>([](HRESULT result, LPCWSTR) {
            log_failure("adding the page script", result);
            return S_OK;
          }).get()));

  // WebView2 raises WebResourceRequested only for addresses that match a filter; without this one
  // the handler below would never be asked.
  std::wstring filter = to_utf16(std::string(kPageOrigin) + "/*");
  log_failure("serving the page's origin",
              window.view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL));
  // Each registration overwrites this token. No handler is removed singly; they last as long as
  // the view.
  EventRegistrationToken token{};
  window.view->add_WebResourceRequested(
      make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            ComRef<ICoreWebView2WebResourceRequest> request;
            LPWSTR uri = nullptr;
            // Returning without put_Response leaves the request to WebView2's ordinary loading.
            if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(&uri))) return S_OK;
            AssetResponse answer = respond_to_page_request(take_text(uri));
            std::string headers;
            // One header per line, each ended by CRLF, as CreateWebResourceResponse expects, for
            // example "Content-Type: text/html\r\n".
            for (const auto& [name, value] : answer.headers) headers += name + ": " + value + "\r\n";
            ComRef<IStream> body;
            // The stream takes its own copy of the bytes, so it may be read after answer is gone.
            body = ComRef<IStream>(SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                                     static_cast<UINT>(answer.body.size())));
            ComRef<ICoreWebView2WebResourceResponse> response;
            HRESULT made = environment_->CreateWebResourceResponse(
                body.get(), answer.status, to_utf16(answer.reason).c_str(), to_utf16(headers).c_str(), response.put());
            log_failure("answering a page request", made);
            if (SUCCEEDED(made)) args->put_Response(response.get());
            return S_OK;
          })
          .get(),
      &token);

  ShellWindow* target = &window;
  window.view->add_WebMessageReceived(
      make_handler<ICoreWebView2WebMessageReceivedEventHandler>([this, target](
                                                                    ICoreWebView2*,
                                                                    ICoreWebView2WebMessageReceivedEventArgs* args) {
        on_web_message(*target, args);
        return S_OK;
      }).get(),
      &token);

  window.view->add_NavigationStarting(
      make_handler<ICoreWebView2NavigationStartingEventHandler>([](ICoreWebView2*,
                                                                   ICoreWebView2NavigationStartingEventArgs* args) {
        LPWSTR uri = nullptr;
        // An address that cannot be read cancels the navigation too. The getter is tested first,
        // so take_text only sees a text that was really handed out.
        if (FAILED(args->get_Uri(&uri)) || !is_page_address(take_text(uri))) args->put_Cancel(TRUE);
        return S_OK;
      }).get(),
      &token);
  // Handled without a new web view: no window opens.
  window.view->add_NewWindowRequested(
      make_handler<ICoreWebView2NewWindowRequestedEventHandler>([](ICoreWebView2*,
                                                                   ICoreWebView2NewWindowRequestedEventArgs* args) {
        args->put_Handled(TRUE);
        return S_OK;
      }).get(),
      &token);

  if (window.label == kMain) {
    // The page's title (the time left while a session runs) is the window's.
    window.view->add_DocumentTitleChanged(
        make_handler<ICoreWebView2DocumentTitleChangedEventHandler>([target](ICoreWebView2* view, IUnknown*) {
          LPWSTR title = nullptr;
          std::wstring text;
          if (SUCCEEDED(view->get_DocumentTitle(&title)) && title != nullptr) {
            text = title;
            CoTaskMemFree(title);
          }
          // A page without a title, or one whose title cannot be read, shows the product name.
          SetWindowTextW(target->handle(), text.empty() ? kProductName : text.c_str());
          return S_OK;
        }).get(),
        &token);
  }
  // Comes last: the script, the filter and the handlers have to be in place before the first
  // document is requested.
  log_failure("loading the page", window.view->Navigate(to_utf16(kPageUrl).c_str()));
}

void Shell::setup() {
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  // Falls back to the system's stock icon when the program carries no icon resource with id 1.
  if (icon == nullptr) icon = LoadIconW(nullptr, IDI_APPLICATION);
  tray_ = std::make_unique<windows::NotifyTray>(
      icon, [this](const std::string& id) { dispatch_tray_command(*this, id); }, [] { PostQuitMessage(0); });
  // Closes count as block hits of the session that runs; the page hears of each one.
  blocker::set_close_listener([this](const std::string& name, const std::string& matched) {
    // Goes through the event loop because web views may be used only on the thread that created
    // them. The texts are captured by value, since the references end with the listener's call.
    executor_.on_event_loop([this, name, matched] {
      emit_event("calmora://blocked-closed", Json{{"name", name}, {"matched", matched}});
    });
  });
  // Follows set_close_listener, so a close that results from the restored state can already be
  // reported.
  blocker::restore_at_startup();
  // The instance window's events in run_application turn each hotkey into a tray command.
  shortcuts_ = std::make_unique<windows::GlobalShortcuts>(instance_window_);
  hide_interstitial();
  lan::autostart();
}

// The order counts: the task target and the commands come before the pages that need them, and the
// main window is shown only after setup() has succeeded. A throw on the way leaves a partly built
// Shell, which its destructor can take down.
void Shell::start(HWND instance_window) {
  instance_window_ = instance_window;
  executor_.set_target(instance_window);
  register_plugin_commands();
  app::register_app_commands(registry_, *this, inhibitor_);
  ShellWindow& main = create_window(windows::kMainWindow);
  ShellWindow& interstitial = create_window(windows::kInterstitialWindow);
  attach_web_view(main);
  attach_web_view(interstitial);
  setup();
  ShowWindow(main.handle(), SW_SHOW);
  SetForegroundWindow(main.handle());
  main.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

// Acts on the arguments of a later start; those that do not call for the window change nothing.
void Shell::hand_over(const std::vector<std::wstring>& arguments) {
  if (windows::hand_over_brings_forward(arguments)) bring_main_forward();
}

int run_message_loop() {
  MSG message;
  BOOL got = 0;
  // The comparison with 0 matters: GetMessageW gives -1 on an error, which a plain truth test
  // would take for a message. WM_QUIT gives 0 and carries the exit code in wParam, so quit(3)
  // returns 3; an error returns 1.
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}

}  // namespace

int run_application(int, char**) {
  // Per-monitor scaling; Wine and older systems may refuse it, which only blurs.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  // Declared before shell, so it is destroyed after it. The check comes ahead of COM and all
  // windows, and a later start leaves before creating either.
  windows::SingleInstance instance;
  if (!instance.first()) {
    if (!windows::SingleInstance::hand_over(windows::process_arguments())) {
      std::cerr << "calmora: another Calmora runs but did not answer; this start ends without doing anything\n";
    }
    return 0;
  }

  // WebView2 and the save dialog want a single-threaded apartment.
  if (HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); FAILED(result)) {
    windows::report_start_failure(windows::start_failure_for(result));
    return 1;
  }
  // Declared before events, whose callbacks refer to it. Creating the environment pumps messages,
  // so a hand-over or a hotkey can arrive while this is still null; hence the tests in the
  // callbacks.
  std::unique_ptr<Shell> shell;
  windows::InstanceEvents events{[&shell](const std::vector<std::wstring>& arguments) {
                                   if (shell) shell->hand_over(arguments);
                                 },
                                 [] { PostQuitMessage(0); },
                                 [&shell](WPARAM hotkey) {
                                   if (auto id = windows::GlobalShortcuts::command_of(hotkey); id && shell) {
                                     dispatch_tray_command(*shell, *id);
                                   }
                                 }};
  // Created before the Shell, which needs it as the target for tasks and hotkeys.
  HWND instance_window = instance.create_window(&events);
  try {
    shell = std::make_unique<Shell>(windows::create_webview2_environment());
    shell->start(instance_window);
  } catch (const windows::StartFailure& failure) {
    windows::report_start_failure(failure);
    return 1;
  }
  int status = run_message_loop();
  // Ends the Shell here, while the instance window's events and the COM apartment are still in
  // place.
  shell.reset();
  return status;
}

}  // namespace calmora::shell
