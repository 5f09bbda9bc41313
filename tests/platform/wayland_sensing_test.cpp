// Sensing and enforcement against a real Wayland compositor, started headless
// once for the suite with its own runtime folder and home, as an unprivileged
// user (sway refuses root). The cases are one table over the compositors;
// what a compositor does not offer must read as unsupported, never as data.

#include <fcntl.h>
#include <gio/gio.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake-input-client-protocol.h"
#include "platform/desktop.h"
#include "platform/key_injection.h"
#include "platform/linux/gnome_shell_extension.h"
#include "temp_folder.h"

namespace calmora::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// start_sway spells the same number out in its setpriv command. The two must stay equal, or sway
// would run as a user who does not own the folders handed over to it.
constexpr uid_t unprivileged_user = 65534;  // nobody

// Asks the predicate every 25 ms until it holds or the limit has passed, so the predicate must
// bear being called many times. Negated, as in EXPECT_FALSE(eventually(..., 500ms)), it watches
// that something does not happen for that long.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = 5000ms) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (predicate()) return true;
    std::this_thread::sleep_for(25ms);
  }
  // One last look after the deadline: a condition that came true during the final sleep still
  // counts, and a limit of zero still asks once.
  return predicate();
}

// A child process with the given environment added to ours; ended (TERM, then
// KILL) with the object. With `with_input`, its standard input is a pipe.
class Child {
 public:
  // A constructor cannot answer a failure, so it shows later: without a pipe or a fork pid_ stays
  // -1, running() is false and exit_code() is -1. A program that cannot be executed ends with code
  // 127.
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
        bool with_input = false, const std::optional<fs::path>& log = std::nullopt) {
    int input[2] = {-1, -1};
    // Close-on-exec keeps the child from holding the write end of its own input, which would stop
    // it from ever seeing the end of that input. Children started later do not inherit the pipe
    // either. The copy that dup2 puts on descriptor 0 does not carry the flag, so it survives the
    // exec.
    if (with_input && pipe2(input, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (with_input) dup2(input[0], 0);
      if (log) {
        // Output and errors share this one open file and so one write position, which keeps them
        // in order instead of overwriting each other. Truncating gives each start a log of its
        // own.
        int out = open(log->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
      }
      // This runs after the fork, so only the child's environment changes. Variables that are not
      // named here are inherited, which means a map can override a value but cannot take a
      // variable away.
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> args;
      for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      // execvp finds the end of the arguments by this null pointer. The other pointers refer to
      // the strings in argv, which live until the exec replaces the process.
      args.push_back(nullptr);
      execvp(args[0], args.data());
      // Reached only when execvp failed. _exit skips the exit handlers and the buffered output
      // that the fork copied from the test program, which would otherwise run and be printed
      // twice.
      _exit(127);
    }
    if (with_input) {
      // The parent keeps the write end only. Closing that one later is what the child sees as the
      // end of its input.
      close(input[0]);
      input_ = input[1];
    }
  }
  // Closing the input comes first, because a probe window quits by itself when its input ends.
  // TERM follows, then up to 100 waits of 20 ms, about 2 seconds, before KILL. The last waitpid
  // blocks so that no zombie is left.
  ~Child() {
    if (input_ >= 0) close(input_);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // A copy would hold the same process and descriptor, and both objects would signal, reap and
  // close them.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // With WNOHANG waitpid answers 0 only while the child is still going; the call does not wait.
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Waits for the end and answers the exit code; -1 when it did not exit by itself.
  int exit_code() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    // The process is reaped and the system may give its number to another one, so the destructor
    // must find nothing left to signal.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The newline is what completes a line for the probe window, which strips it again before using
  // the text as its title. Needs a child made with with_input; otherwise input_ is -1 and the
  // assertion reports the failed write.
  void send_line(const std::string& line) const {
    std::string text = line + "\n";
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// One headless compositor and what it is expected to offer.
struct Compositor {
  // Used as the key of the running compositors and as the suffix of the test names, so it must be
  // unique and hold only characters GoogleTest allows there.
  const char* name;
  // SetUp looks this up on the PATH and skips the compositor's cases when it is not there.
  const char* program;
  // Compared field by field in ReportsWhatItOffers. idle_time and close_tabs also choose which
  // half of their own cases runs.
  DesktopCapabilities expected;
  // Starts it and what it needs, the compositor last; answers the environment
  // a client of it needs, or an error text.
  std::map<std::string, std::string> (*start)(const fs::path& folder, std::vector<std::unique_ptr<Child>>& processes,
                                              std::string& error);
  // Gives the keyboard focus to no window at all.
  void (*focus_nothing)(const std::map<std::string, std::string>& environment);
  // Input as the user would give it, seen by the compositor's idle tracking.
  void (*user_input)(const std::map<std::string, std::string>& environment);
  // The variable that leads sensing to the compositor's window list, to point elsewhere; null for none.
  const char* window_list_variable;
  // Turns off (and back on) what the compositor needs from the user to tell the window list; null for none.
  void (*turn_window_list_grant)(const std::map<std::string, std::string>& environment, bool on) = nullptr;
  // Takes away what the app sets up for that grant, as for a user who never ran it, and tells
  // whether it is set up again; null where the app sets up nothing.
  void (*remove_grant)(const std::map<std::string, std::string>& environment) = nullptr;
  // Goes together with remove_grant and turn_window_list_grant: the case for a missing grant tests
  // only remove_grant for null and then calls all three.
  bool (*grant_is_set_up)(const std::map<std::string, std::string>& environment) = nullptr;
  // Whether a program other than this one is told the focused window; null where nothing answers by program.
  bool (*another_program_is_told)(const std::map<std::string, std::string>& environment) = nullptr;
  // Whether typing keys is granted to a program by the desktop entry that names it.
  bool grants_keys_by_desktop_entry = false;
};

// The socket in `folder` whose name starts with `prefix`.
fs::path socket_named(const fs::path& folder, const std::string& prefix) {
  // With an error code, a folder that cannot be opened yields an empty walk instead of an
  // exception, so this can be polled while the compositor is still starting.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    // The type check matters because libwayland puts a lock file beside its socket:
    // "wayland-1.lock" has the same prefix as "wayland-1" but is a plain file.
    if (name.starts_with(prefix) && entry.is_socket()) return entry.path();
  }
  // An empty path means not there yet; start_sway keeps asking until both of its sockets are
  // found.
  return {};
}

// The command is wrapped in single quotes for the shell, so it must not contain one itself. The
// socket is passed explicitly, so the call does not depend on the SWAYSOCK of this process.
void swaymsg(const std::map<std::string, std::string>& environment, const std::string& command) {
  std::string line = "swaymsg -s '" + environment.at("SWAYSOCK") + "' '" + command + "' >/dev/null";
  ASSERT_EQ(std::system(line.c_str()), 0) << command;
}

// Prepares the folders and a config, starts sway and waits for its two sockets. A failure is told
// through error, which SetUp asserts to be empty.
std::map<std::string, std::string> start_sway(const fs::path& folder, std::vector<std::unique_ptr<Child>>& processes,
                                              std::string& error) {
  fs::path runtime = folder / "runtime", home = folder / "home", config = folder / "config";
  fs::create_directories(runtime);
  fs::create_directories(home);
  // Without Xwayland no X server is started beside sway. Passing this file with -c also keeps a
  // config of the machine's user out of the tests.
  std::ofstream(config) << "xwayland disable\n";
  // Sway creates its sockets in these folders as the unprivileged user, so they must belong to
  // that user before it starts. The enclosing folder is included because the paths lead through
  // it.
  for (const fs::path& path : {folder, runtime, home, config}) {
    if (chown(path.c_str(), unprivileged_user, unprivileged_user) != 0) error = "cannot hand the folders over";
  }
  // The XDG specification wants the runtime folder open to its owner alone.
  fs::permissions(runtime, fs::perms::owner_all);
  std::vector<std::string> command = {"sway", "-c", config.string()};
  // Only root can change to another user, so the prefix is added just then: "sway -c config"
  // becomes "setpriv --reuid=65534 ... sway -c config". setpriv executes sway in its own place, so
  // the pid that Child holds is sway's.
  if (getuid() == 0) {
    command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  // The variables let wlroots run without hardware: outputs exist in memory only, missing input
  // devices are accepted, and pixman draws in software.
  processes.push_back(std::make_unique<Child>(command,
                                              std::map<std::string, std::string>{{"HOME", home.string()},
                                                                                 {"XDG_RUNTIME_DIR", runtime.string()},
                                                                                 {"WLR_BACKENDS", "headless"},
                                                                                 {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                                                 {"WLR_RENDERER", "pixman"}},
                                              false, folder / "sway.log"));
  // Sway chooses both names itself, so they are found by prefix. After a timeout the two paths
  // keep what the last look found, and that is what the check below goes by.
  fs::path socket, display;
  eventually([&] {
    socket = socket_named(runtime, "sway-ipc.");
    display = socket_named(runtime, "wayland-");
    return !socket.empty() && !display.empty();
  });
  if (socket.empty() || display.empty()) {
    error = "sway did not start (see " + (folder / "sway.log").string() + ")";
    return {};
  }
  // WAYLAND_DISPLAY is only the file name because clients resolve it against XDG_RUNTIME_DIR. HOME
  // is left out, so the test process keeps its own.
  return {{"XDG_RUNTIME_DIR", runtime.string()},
          {"WAYLAND_DISPLAY", display.filename().string()},
          {"SWAYSOCK", socket.string()},
          {"XDG_SESSION_TYPE", "wayland"},
          {"XDG_CURRENT_DESKTOP", "sway"}};
}

// Runs a piece of JavaScript inside KWin: the source goes to a file, KWin loads it under a fixed
// name and answers a number, and the script object of that number is told to run.
void kwin_script(const std::map<std::string, std::string>& environment, const std::string& source) {
  fs::path file = fs::path(environment.at("XDG_RUNTIME_DIR")) / "test-script.js";
  std::ofstream(file) << source;
  std::string call = "DBUS_SESSION_BUS_ADDRESS='" + environment.at("DBUS_SESSION_BUS_ADDRESS") +
                     "' dbus-send --session --print-reply=literal --dest=org.kde.KWin ";
  // Every call uses the name test-script, and KWin keeps a script loaded after it has run. The
  // name has to be freed before it can be loaded again.
  std::string unload = call + "/Scripting org.kde.kwin.Scripting.unloadScript string:test-script >/dev/null";
  ASSERT_EQ(std::system(unload.c_str()), 0);
  // dbus-send prints the reply as a type and a value, such as "int32 3"; awk keeps the second
  // word, "3".
  std::string load = call + "/Scripting org.kde.kwin.Scripting.loadScript string:" + file.string() +
                     " string:test-script | awk '{print $2}'";
  FILE* output = popen(load.c_str(), "r");
  ASSERT_NE(output, nullptr);
  char id[32] = {};
  // The status of the pipeline is awk's and says nothing about dbus-send. A load that failed is
  // noticed here, by the number that does not come.
  ASSERT_NE(fgets(id, sizeof id, output), nullptr);
  pclose(output);
  // stoi drops the line break that fgets kept, so "3\n" becomes the object path "/3".
  std::string run = call + "/" + std::to_string(std::stoi(id)) + " org.kde.kwin.Script.run >/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0);
}

// Tells the copied test program that it is the ungranted client. In an ordinary run the variable
// is not set and UngrantedKWinClient skips itself.
constexpr const char* ungranted_client_variable = "CALMORA_TEST_UNGRANTED_KWIN_CLIENT";

// KWin offers fake input to a program that a desktop entry names by its real
// path and asks it for; this test program gets one in KWin's home.
void grant_fake_input_to_this_program(const fs::path& data_home) {
  // The folder must be the XDG_DATA_HOME that KWin is started with. The entry holds the resolved
  // path of the running binary, so a copy at another path is not covered by it;
  // AProgramNoDesktopEntryNamesClosesNoTab rests on that.
  fs::create_directories(data_home / "applications");
  std::ofstream(data_home / "applications/calmora-sensing-tests.desktop")
      << "[Desktop Entry]\nType=Application\nName=Calmora sensing tests\nExec="
      << fs::canonical("/proc/self/exe").string()
      << "\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
}

// A key pressed and released through KWin's fake input, on a connection of
// its own, as a granted program may.
void press_shift_through_fake_input(const std::map<std::string, std::string>&) {
  // Connecting to nullptr takes the display from WAYLAND_DISPLAY and XDG_RUNTIME_DIR, which SetUp
  // has put into this process. The environment parameter is therefore unnamed and only there to
  // fit Compositor::user_input.
  wl_display* display = wl_display_connect(nullptr);
  ASSERT_NE(display, nullptr);
  org_kde_kwin_fake_input* fake_input = nullptr;
  wl_registry* registry = wl_display_get_registry(display);
  // libwayland keeps the pointer to the listener instead of copying it, hence static. The data
  // pointer handed to the callbacks is the address of fake_input.
  static constexpr wl_registry_listener listener{
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        // The registry announces each global the compositor offers to this client; all but fake
        // input are passed over. For a program without the grant it is not announced, and
        // fake_input stays null.
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
        *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry, &listener, &fake_input);
  // When the roundtrip returns, the announcements have been delivered, so a null fake_input now
  // means not offered rather than not yet seen.
  EXPECT_GE(wl_display_roundtrip(display), 0);
  EXPECT_NE(fake_input, nullptr) << "KWin offers this program fake input";
  if (fake_input != nullptr) {
    // KWin ignores key requests on a fake input that has not authenticated, so this request has to
    // come first.
    org_kde_kwin_fake_input_authenticate(fake_input, "Calmora tests", "user input");
    org_kde_kwin_fake_input_keyboard_key(fake_input, KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(fake_input, KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Requests are only buffered until they are flushed. The roundtrip sends them and waits until
    // KWin has handled them; disconnecting straight away could lose the key press.
    EXPECT_GE(wl_display_roundtrip(display), 0);
    org_kde_kwin_fake_input_destroy(fake_input);
  }
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
}

// The order matters: the desktop entry is in place before KWin runs, and the session bus listens
// before KWin wants to register on it. KWin is pushed last, since SetUp takes the last process for
// the compositor.
std::map<std::string, std::string> start_kwin(const fs::path& folder, std::vector<std::unique_ptr<Child>>& processes,
                                              std::string& error) {
  fs::path runtime = folder / "runtime", bus = folder / "bus";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  grant_fake_input_to_this_program(folder / ".local/share");
  // The packaged binary carries a file capability that this sandbox refuses to execute; a plain copy runs.
  fs::copy_file("/usr/bin/kwin_wayland", folder / "kwin_wayland");
  processes.push_back(
      std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf",
                                                       "--address=unix:path=" + bus.string(), "--nofork"},
                              std::map<std::string, std::string>{}, false, folder / "dbus.log"));
  // The socket file appears once the daemon listens, so it serves as the sign that clients can
  // connect.
  if (!eventually([&] { return fs::exists(bus); })) {
    error = "the session bus did not start";
    return {};
  }
  std::map<std::string, std::string> environment = {{"XDG_RUNTIME_DIR", runtime.string()},
                                                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.string()},
                                                    {"WAYLAND_DISPLAY", "calmora-kwin"},
                                                    {"XDG_SESSION_TYPE", "wayland"},
                                                    {"XDG_CURRENT_DESKTOP", "KDE"}};
  // KWin alone gets its home, data and cache inside the test folder. It thus finds the desktop
  // entry written above and no settings of the machine's user.
  std::map<std::string, std::string> kwin_environment = environment;
  kwin_environment["HOME"] = folder.string();
  kwin_environment["XDG_DATA_HOME"] = (folder / ".local/share").string();
  kwin_environment["XDG_CACHE_HOME"] = (folder / ".cache").string();
  kwin_environment["QT_QPA_PLATFORM"] = "offscreen";
  // Erasing it from the map only stops this value from being set. A value inherited from the test
  // process is removed by "env -u" in the command below.
  kwin_environment.erase("WAYLAND_DISPLAY");
  processes.push_back(std::make_unique<Child>(
      std::vector<std::string>{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", (folder / "kwin_wayland").string(),
                               "--virtual", "--width", "1280", "--height", "800", "--no-lockscreen", "--socket",
                               "calmora-kwin"},
      kwin_environment, false, folder / "kwin.log"));
  // The Wayland socket alone is not enough, since kwin_script needs the scripting object.
  // Introspection shows loadScript once that object is on the bus.
  std::string ready = "DBUS_SESSION_BUS_ADDRESS='unix:path=" + bus.string() +
                      "' dbus-send --session --print-reply --dest=org.kde.KWin /Scripting "
                      "org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -q loadScript";
  if (!eventually([&] { return fs::exists(runtime / "calmora-kwin") && std::system(ready.c_str()) == 0; }, 15000ms)) {
    error = "KWin did not start (see " + (folder / "kwin.log").string() + ")";
    return {};
  }
  return environment;
}

// A call into the test's own shell extension, which hides the overview the
// shell starts in (it holds the keyboard focus), takes the focus from every
// window and gives input as a user would.
void test_extension(const std::map<std::string, std::string>& environment, const std::string& method) {
  // With --print-reply dbus-send waits for the answer, so the method has run in the shell when
  // this returns. The method name must be one that the extension's interface declares,
  // FocusNothing or PressShift.
  std::string call = "DBUS_SESSION_BUS_ADDRESS='" + environment.at("DBUS_SESSION_BUS_ADDRESS") +
                     "' dbus-send --session --print-reply --dest=org.gnome.Shell /app/calmora/TestShell "
                     "app.calmora.TestShell." +
                     method + " >/dev/null";
  ASSERT_EQ(std::system(call.c_str()), 0) << method;
}

// GNOME Shell requires an extension's folder to be named like the uuid in its metadata, so this
// constant is used for both.
constexpr const char* gnome_test_extension_uuid = "calmora-test-shell@calmora.app";

void write_gnome_test_extension(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream(folder / "metadata.json") << R"({"uuid": ")" << gnome_test_extension_uuid
                                          << R"(", "name": "Calmora test shell", "description": "For the tests",
 "shell-version": ["43", "44"]})";
  // The XML and the class must agree, because wrapJSObject calls the method of the same name. The
  // overview is hidden at once or after startup-complete, depending on whether the shell is still
  // starting when it enables the extension. Event times are in microseconds, so the release comes
  // one microsecond after the press.
  std::ofstream(folder / "extension.js") << R"JS(const { Clutter, Gio, GLib } = imports.gi;
const Main = imports.ui.main;
const XML = `<node><interface name="app.calmora.TestShell">
  <method name="FocusNothing"/><method name="PressShift"/></interface></node>`;
class TestShell {
  enable() {
    const seat = Clutter.get_default_backend().get_default_seat();
    this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    this._object = Gio.DBusExportedObject.wrapJSObject(XML, this);
    this._object.export(Gio.DBus.session, '/app/calmora/TestShell');
    if (Main.layoutManager._startingUp)
      Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    else
      Main.overview.hide();
  }
  disable() { this._object.unexport(); }
  FocusNothing() { global.display.unset_input_focus(global.display.get_current_time_roundtrip()); }
  PressShift() {
    const time = GLib.get_monotonic_time();
    this._keyboard.notify_keyval(time, Clutter.KEY_Shift_L, Clutter.KeyState.PRESSED);
    this._keyboard.notify_keyval(time + 1, Clutter.KEY_Shift_L, Clutter.KeyState.RELEASED);
  }
}
function init() { return new TestShell(); }
)JS";
}

// Only builds the command line; the callers run it and look at the exit status, as the output is
// thrown away. The arguments are the object path, the method and then typed values, as in
// "/org/gnome/Shell org.gnome.Shell.Extensions.EnableExtension string:...".
std::string shell_call(const std::map<std::string, std::string>& environment, const std::string& arguments) {
  return "DBUS_SESSION_BUS_ADDRESS='" + environment.at("DBUS_SESSION_BUS_ADDRESS") +
         "' dbus-send --session --print-reply --dest=org.gnome.Shell " + arguments + " >/dev/null 2>&1";
}

// Leads to the same folder that start_gnome installs into, because it sets XDG_DATA_HOME to
// .local/share in the test's home.
fs::path gnome_extension_folder(const std::map<std::string, std::string>& environment) {
  return fs::path(environment.at("XDG_DATA_HOME")) / "gnome-shell/extensions" / gnome::extension_uuid;
}

// Whether org.gnome.shell enabled-extensions lists Calmora's extension.
bool gnome_extension_listed() {
  // gsettings inherits this process's environment and so reads the settings of the tested session.
  // It prints a list such as ['a', 'b']; searching with the quotes matches a whole entry and not
  // part of a longer one.
  std::string listed =
      "gsettings get org.gnome.shell enabled-extensions | grep -q \"'" + std::string(gnome::extension_uuid) + "'\"";
  return std::system(listed.c_str()) == 0;
}

// Starts two buses, installs and enables both extensions, and then starts the shell. From the
// settings on, it also changes the environment of the test process itself, since gsettings and
// enable_extension take the session from there.
std::map<std::string, std::string> start_gnome(const fs::path& folder, std::vector<std::unique_ptr<Child>>& processes,
                                               std::string& error) {
  fs::path runtime = folder / "runtime", home = folder / "home", bus = folder / "bus",
           system_bus = folder / "system_bus", system_config = folder / "system.conf";
  fs::create_directories(runtime);
  fs::create_directories(home);
  fs::permissions(runtime, fs::perms::owner_all);
  // The shell asks the system bus for logins, power and more; the machine's
  // own has no seats for it, so it gets a stand-in that answers nothing.
  std::ofstream(system_config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=)"
                               << system_bus.string() << R"(</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
</busconfig>
)";
  // dconf is named as the backend because the settings must reach other processes: they are
  // written by children of this one and read by the shell. The config home keeps the database
  // inside the test folder.
  std::map<std::string, std::string> environment = {{"XDG_RUNTIME_DIR", runtime.string()},
                                                    {"HOME", home.string()},
                                                    {"XDG_CONFIG_HOME", (home / ".config").string()},
                                                    {"XDG_DATA_HOME", (home / ".local/share").string()},
                                                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.string()},
                                                    {"GSETTINGS_BACKEND", "dconf"},
                                                    {"XDG_SESSION_TYPE", "wayland"},
                                                    {"XDG_CURRENT_DESKTOP", "GNOME"}};
  processes.push_back(std::make_unique<Child>(
      std::vector<std::string>{"dbus-daemon", "--config-file=" + system_config.string(), "--nofork"},
      std::map<std::string, std::string>{}, false, folder / "system-bus.log"));
  // The session bus gets the whole environment because the services it launches inherit it, among
  // them the one that writes dconf's database.
  processes.push_back(
      std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf",
                                                       "--address=unix:path=" + bus.string(), "--nofork"},
                              environment, false, folder / "session-bus.log"));
  if (!eventually([&] { return fs::exists(bus) && fs::exists(system_bus); })) {
    error = "the buses did not start";
    return {};
  }
  // Installed and turned on as the app does it for a user, before the shell
  // starts: it loads new extensions only then. The settings are written from a
  // child process, so this one keeps no shared bus connection that would end
  // it when the bus stops.
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  fs::path extensions = home / ".local/share/gnome-shell/extensions";
  write_gnome_test_extension(extensions / gnome_test_extension_uuid);
  // Sets the list to the test's extension alone; enable_extension then has to add Calmora's and
  // keep this one, as the readiness check below waits for both.
  std::string keep_test_extension =
      "gsettings set org.gnome.shell enabled-extensions \"['" + std::string(gnome_test_extension_uuid) + "']\"";
  // 43 picks the form of the extension that serves 43 and 44, the versions the test's extension
  // lists too. The program path is that of this test binary, since the extension answers only the
  // program it was written for.
  bool written = gnome::write_extension(extensions / gnome::extension_uuid, 43, fs::read_symlink("/proc/self/exe")) &&
                 std::system(keep_test_extension.c_str()) == 0;
  // Starts as a failure, so a fork that did not happen is not taken for success. After waitpid, 0
  // means that the child exited by itself with code 0.
  int enabled = -1;
  pid_t enabling = written ? fork() : -1;
  if (enabling == 0) _exit(gnome::enable_extension() ? 0 : 1);
  if (enabling > 0) waitpid(enabling, &enabled, 0);
  if (!written || enabled != 0) {
    error = "the extensions could not be installed";
    return {};
  }
  // Sensing in this process writes the shell's settings when it sets the extension up again,
  // through the process's shared bus connection; that must not end the process when the bus stops.
  GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (shared != nullptr) g_dbus_connection_set_exit_on_close(shared, FALSE);
  std::map<std::string, std::string> shell_environment = environment;
  shell_environment["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + system_bus.string();
  processes.push_back(std::make_unique<Child>(
      std::vector<std::string>{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "gnome-shell", "--headless",
                               "--wayland", "--no-x11", "--virtual-monitor", "1280x800"},
      shell_environment, false, folder / "gnome-shell.log"));
  // Both extensions are there once the shell has started and loaded them.
  auto exported = [&](const std::string& path, const std::string& interface) {
    // True once the object at that path lists the interface, which it does only after the shell
    // has loaded and enabled the extension.
    std::string introspect = "DBUS_SESSION_BUS_ADDRESS='" + environment.at("DBUS_SESSION_BUS_ADDRESS") +
                             "' dbus-send --session --print-reply --dest=org.gnome.Shell " + path +
                             " org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -q " + interface;
    return std::system(introspect.c_str()) == 0;
  };
  if (!eventually(
          [&] {
            // The runtime folder is new, so the shell's socket gets the first free name,
            // wayland-0. It can exist before the extensions are loaded, hence all three
            // conditions.
            return fs::exists(runtime / "wayland-0") && exported("/app/calmora/TestShell", "app.calmora.TestShell") &&
                   exported(gnome::extension_object_path, gnome::extension_interface);
          },
          30000ms)) {
    error = "GNOME Shell did not start with the extensions (see " + (folder / "gnome-shell.log").string() + ")";
    return {};
  }
  // Added only now, so the shell's own environment, copied earlier, never names the display it is
  // itself to create.
  environment["WAYLAND_DISPLAY"] = "wayland-0";
  return environment;
}

// Fields left out of an entry are null or false, and the cases that need them skip themselves for
// that compositor. A new compositor is added as one more entry, without a change to the cases.
const Compositor compositors[] = {
    {.name = "sway",
     .program = "sway",
     .expected = {.desktop = "sway",
                  .foreground_window = true,
                  .window_titles = true,
                  .idle_time = true,
                  .close_tabs = false,
                  .minimize = true},
     .start = start_sway,
     .focus_nothing = [](const auto& environment) { swaymsg(environment, "workspace empty-9"); },
     .user_input = [](const auto& environment) { swaymsg(environment, "seat seat0 cursor move 3 3"); },
     .window_list_variable = "SWAYSOCK"},
    {.name = "kde",
     .program = "kwin_wayland",
     .expected = {.desktop = "kde",
                  .foreground_window = true,
                  .window_titles = true,
                  .idle_time = true,
                  .close_tabs = true,
                  .minimize = true},
     .start = start_kwin,
     .focus_nothing =
         [](const auto& environment) {
           // KWin offers the windows as clientList() or windowList(), depending on its version, so
           // the script takes the one that exists. With every normal window minimised none is left
           // to hold the focus.
           kwin_script(environment,
                       "var all = workspace.clientList ? workspace.clientList() : workspace.windowList();\n"
                       "for (var i = 0; i < all.length; ++i) if (all[i].normalWindow) all[i].minimized = true;\n");
         },
     .user_input = press_shift_through_fake_input,
     .window_list_variable = nullptr,
     .grants_keys_by_desktop_entry = true},
    {.name = "gnome",
     .program = "gnome-shell",
     .expected = {.desktop = "gnome",
                  .foreground_window = true,
                  .window_titles = true,
                  .idle_time = true,
                  .close_tabs = true,
                  .minimize = true},
     .start = start_gnome,
     .focus_nothing = [](const auto& environment) { test_extension(environment, "FocusNothing"); },
     .user_input = [](const auto& environment) { test_extension(environment, "PressShift"); },
     .window_list_variable = nullptr,
     .turn_window_list_grant =
         [](const auto& environment, bool on) {
           // The same call serves both ways: on = false asks for DisableExtension, on = true for
           // EnableExtension.
           std::string call = shell_call(environment, std::string("/org/gnome/Shell org.gnome.Shell.Extensions.") +
                                                          (on ? "EnableExtension" : "DisableExtension") +
                                                          " string:" + gnome::extension_uuid);
           ASSERT_EQ(std::system(call.c_str()), 0);
         },
     .remove_grant =
         [](const auto& environment) {
           std::string disable = shell_call(environment, std::string("/org/gnome/Shell "
                                                                     "org.gnome.Shell.Extensions.DisableExtension "
                                                                     "string:") +
                                                             gnome::extension_uuid);
           ASSERT_EQ(std::system(disable.c_str()), 0);
           // The shell writes the setting after it answers.
           ASSERT_TRUE(eventually([] { return !gnome_extension_listed(); }));
           // The files go only after the setting is seen without the extension. grant_is_set_up is
           // then false on all its counts, and sensing has to restore both the files and the
           // entry.
           fs::remove_all(gnome_extension_folder(environment));
         },
     .grant_is_set_up =
         [](const auto& environment) {
           // Half a setup does not count: the shell needs both files and the entry in the list of
           // enabled extensions.
           fs::path folder = gnome_extension_folder(environment);
           return fs::exists(folder / "metadata.json") && fs::exists(folder / "extension.js") &&
                  gnome_extension_listed();
         },
     .another_program_is_told =
         [](const auto& environment) {
           // The asking program is dbus-send, not the one named in the extension. It ends with 0
           // only if it gets a proper answer, and with another code on an error reply.
           std::string ask = shell_call(environment, std::string(gnome::extension_object_path) + " " +
                                                         gnome::extension_interface + ".FocusedWindow");
           return std::system(ask.c_str()) == 0;
         }},
};

// Every case runs once per compositor, against a session that the cases share. A case that changes
// the session or its variables therefore has to put them back.
class WaylandDesktop : public ::testing::TestWithParam<Compositor> {
 protected:
  struct Running {
    // Declared first and so destroyed last: the sockets, logs and settings in it must outlast the
    // processes that use them.
    std::unique_ptr<calmora::testing::TempFolder> folder;
    std::vector<std::unique_ptr<Child>> processes;
    std::map<std::string, std::string> environment;
    std::string error;
    // A vector does not promise the order in which it destroys its elements, so they are taken off
    // the back one at a time.
    ~Running() {
      while (!processes.empty()) processes.pop_back();  // the compositor first, what it needs after
    }
  };

  // Started once per compositor for the whole suite.
  static Running& running(const Compositor& compositor) {
    static std::map<std::string, Running> started;
    // Only the first call for a name gets fresh = true and starts anything. A start that failed is
    // not tried again; its error stays and fails each later case at once. References into a
    // std::map stay valid when other compositors are added.
    auto [entry, fresh] = started.try_emplace(compositor.name);
    Running& run = entry->second;
    if (fresh) {
      run.folder = std::make_unique<calmora::testing::TempFolder>();
      run.environment = compositor.start(run.folder->path(), run.processes, run.error);
    }
    return run;
  }

  void SetUp() override {
    const Compositor& compositor = GetParam();
    // "command -v" is part of the shell that std::system uses, so the check needs no extra
    // program.
    std::string binary = std::string("command -v ") + compositor.program + " >/dev/null";
    if (std::system(binary.c_str()) != 0) GTEST_SKIP() << compositor.name << " is not installed";
    Running& run = running(compositor);
    ASSERT_TRUE(run.error.empty()) << run.error;
    // The last process is the compositor, because each start function pushes it after what it
    // needs. This catches one that ended during an earlier case.
    ASSERT_TRUE(!run.processes.empty() && run.processes.back()->running()) << compositor.name << " has ended";
    // The process's own session is the compositor's, whatever X display is around.
    for (const char* name : {"SWAYSOCK", "XDG_CURRENT_DESKTOP"}) unsetenv(name);
    // Done before every case because one process tests several compositors in turn:
    // WAYLAND_DISPLAY is calmora-kwin for kde and wayland-0 for gnome. Children and the sensing
    // code both read it from here.
    for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
    environment_ = run.environment;
    folder_ = run.folder->path();
  }

  // Returns once sensing itself reports the new window in front, by pid and title, so a case can
  // act on it directly. The window lives as long as the returned pointer. The options follow the
  // title, which puts --two-tabs where the probe looks for it, in argv[2].
  std::unique_ptr<Child> open_window(const std::string& title, const std::vector<std::string>& options = {}) {
    std::vector<std::string> command = {PROBE_WINDOW, title};
    command.insert(command.end(), options.begin(), options.end());
    // The backend is fixed so that GTK cannot choose an X display that is around. The final true
    // gives the window an input pipe; without it the probe would read the test's own input and end
    // when that ends.
    auto window = std::make_unique<Child>(
        command, std::map<std::string, std::string>{{"GDK_BACKEND", "wayland"}, {"NO_AT_BRIDGE", "1"}}, true);
    EXPECT_TRUE(eventually([&] {
      auto front = foreground_window();
      return front && front->pid == window->pid() && front->title == title;
    })) << "the window \""
        << title << "\" never came to the front";
    return window;
  }

  std::map<std::string, std::string> environment_;
  fs::path folder_;
};

TEST_P(WaylandDesktop, ReportsWhatItOffers) {
  DesktopCapabilities actual = desktop_capabilities();
  const DesktopCapabilities& expected = GetParam().expected;
  EXPECT_EQ(actual.desktop, expected.desktop);
  EXPECT_EQ(actual.foreground_window, expected.foreground_window);
  EXPECT_EQ(actual.window_titles, expected.window_titles);
  EXPECT_EQ(actual.idle_time, expected.idle_time);
  EXPECT_EQ(actual.close_tabs, expected.close_tabs);
  EXPECT_EQ(actual.minimize, expected.minimize);
  // The short question must give the same answer as the full report.
  EXPECT_EQ(can_read_foreground(), expected.foreground_window);
}

TEST_P(WaylandDesktop, ReadsTheFocusedWindowTitleAndProcess) {
  auto window = open_window("Quarterly plan — Draft");
  auto front = foreground_window();
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->pid, window->pid());
  EXPECT_EQ(front->title, "Quarterly plan — Draft");
  EXPECT_EQ(fs::path(front->image_path).filename(), "probe_window");
  // The name comes from the probe's g_set_prgname and differs from its file name, probe_window, so
  // the two checks cannot be satisfied by the same value.
  EXPECT_EQ(front->app_name, "calmora-probe-window");
  EXPECT_NE(front->window, 0u);
}

TEST_P(WaylandDesktop, SeesATitleChangeWithinOneTick) {
  auto window = open_window("Inbox");
  window->send_line("YouTube — Watch later");
  // The limit is 1 second here instead of the usual 5: a change seen only later fails the case.
  EXPECT_TRUE(eventually(
      [&] {
        auto front = foreground_window();
        return front && front->title == "YouTube — Watch later";
      },
      1000ms));
}

TEST_P(WaylandDesktop, FollowsTheFocusToASecondWindow) {
  auto first = open_window("First window");
  // The first window stays open behind it, so the answer has to follow the focus and not merely
  // name the one window there is.
  auto second = open_window("Second window");
  auto front = foreground_window();
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->pid, second->pid());
  EXPECT_EQ(front->title, "Second window");
}

TEST_P(WaylandDesktop, NoFocusedWindowReadsAsNone) {
  auto window = open_window("Left behind");
  GetParam().focus_nothing(environment_);
  // The compositor may handle the change after the call has returned, so the result is awaited.
  EXPECT_TRUE(eventually([] { return !foreground_window().has_value(); }));
  minimize_foreground_window_unless_own();  // nothing to act on
  EXPECT_TRUE(window->running());
}

TEST_P(WaylandDesktop, IdleTimeGrowsAndInputResetsIt) {
  if (!GetParam().expected.idle_time) {
    EXPECT_EQ(idle_seconds(), 0.0);
    return;
  }
  GetParam().user_input(environment_);
  EXPECT_TRUE(eventually([] { return idle_seconds() < 1.0; }));
  // The input just brought the idle time below 1 second, so 2 seconds are reached after about 2
  // more; the 4 second limit leaves room for slow sensing.
  EXPECT_TRUE(eventually([] { return idle_seconds() >= 2.0; }, 4000ms)) << "idle " << idle_seconds();
  double before = idle_seconds();
  std::this_thread::sleep_for(300ms);
  // A strict comparison over 300 ms demands more than whole seconds: a reading of 2.0 both times
  // would fail.
  EXPECT_GT(idle_seconds(), before) << "idle time keeps growing";
  GetParam().user_input(environment_);
  EXPECT_TRUE(eventually([] { return idle_seconds() < 1.0; }, 1000ms)) << "idle " << idle_seconds();
}

TEST_P(WaylandDesktop, ClosesATabOnlyWhereTheCompositorLetsIt) {
  auto window = open_window("Two tabs — Browser", {"--two-tabs"});
  auto front = foreground_window();
  ASSERT_TRUE(front.has_value());
  if (!GetParam().expected.close_tabs) {
    EXPECT_FALSE(send_close_tab_keys(front->window)) << "no keys can reach another client here";
    return;
  }
  // Flipping the lowest bit gives a number that is certain to differ from the window in front. Had
  // this refused call typed as well, two tabs would be closed and the title would go on to "0 tabs
  // open".
  EXPECT_FALSE(send_close_tab_keys(front->window ^ 1)) << "keys only while the matched window is in front";
  EXPECT_TRUE(send_close_tab_keys(front->window));
  EXPECT_TRUE(eventually([] {
    auto now = foreground_window();
    return now && now->title == "1 tab open";
  })) << "one of the two tabs is closed";
  EXPECT_TRUE(window->running()) << "the window itself stays";
}

TEST_P(WaylandDesktop, AProgramNoDesktopEntryNamesClosesNoTab) {
  if (!GetParam().grants_keys_by_desktop_entry) GTEST_SKIP() << GetParam().name << " grants no program by its entry";
  auto window = open_window("Two tabs — Browser", {"--two-tabs"});
  // The same program from another path: a second client that no entry names.
  fs::path copy = folder_ / "elsewhere" / "wayland_sensing_tests";
  fs::create_directories(copy.parent_path());
  // /proc/self/exe leads to the running binary. Overwriting is allowed because the folder is
  // shared by the compositor's whole suite, so a repeated run finds the earlier copy.
  fs::copy_file("/proc/self/exe", copy, fs::copy_options::overwrite_existing);
  // The filter limits the copy to the one case meant for it. KWin's session reaches it through the
  // environment it inherits from this process.
  Child client({copy.string(), "--gtest_filter=UngrantedKWinClient.*"}, {{ungranted_client_variable, "1"}}, false,
               folder_ / "ungranted-client.log");
  EXPECT_EQ(client.exit_code(), 0) << "see " << (folder_ / "ungranted-client.log").string();
  std::stringstream log;
  log << std::ifstream(folder_ / "ungranted-client.log").rdbuf();
  // The exit code is not proof enough, as GoogleTest also ends with 0 when a case was skipped or
  // no name matched the filter. Only the OK line shows that it ran.
  EXPECT_NE(log.str().find("[       OK ] UngrantedKWinClient."), std::string::npos) << "its case ran: " << log.str();
  // Passes when half a second goes by without the title changing; a key that arrived late would
  // still be noticed in that time.
  EXPECT_FALSE(eventually(
      [] {
        auto front = foreground_window();
        return front && front->title != "Two tabs — Browser";
      },
      500ms))
      << "no tab was closed";
}

TEST_P(WaylandDesktop, MinimisesTheFocusedWindow) {
  auto window = open_window("Blocked site — Browser");
  minimize_foreground_window_unless_own();
  // Either outcome will do: no window in front, or another one, whichever the compositor focuses
  // next.
  EXPECT_TRUE(eventually([&] {
    auto front = foreground_window();
    return !front || front->pid != window->pid();
  })) << "the window is still in front";
  EXPECT_TRUE(window->running()) << "minimised, not closed";
}

TEST_P(WaylandDesktop, AnUnreachableCompositorIsUnsupportedNotWrongData) {
  const char* variable = GetParam().window_list_variable;
  if (variable == nullptr) GTEST_SKIP() << "no variable leads sensing to " << GetParam().name << "'s window list";
  std::string kept = environment_.at(variable);
  // A path in the real socket's folder at which nothing listens. The case relies on sensing
  // reading the variable anew on each call and not holding on to the working socket.
  setenv(variable, (fs::path(kept).parent_path() / "gone.sock").c_str(), 1);
  DesktopCapabilities capabilities = desktop_capabilities();
  EXPECT_FALSE(capabilities.foreground_window);
  EXPECT_FALSE(capabilities.window_titles);
  EXPECT_FALSE(capabilities.minimize);
  EXPECT_FALSE(foreground_window().has_value());
  // The session is shared, so the real socket is put back.
  setenv(variable, kept.c_str(), 1);
}

TEST_P(WaylandDesktop, TellsNoOtherProgramWhatIsInFront) {
  auto another_program_is_told = GetParam().another_program_is_told;
  if (another_program_is_told == nullptr) GTEST_SKIP() << GetParam().name << " is asked by no program of ours";
  auto window = open_window("Private — Mail");
  EXPECT_FALSE(another_program_is_told(environment_)) << "dbus-send is not Calmora";
  // The counterpart to the refusal: there is a focused window to tell of, and the program named in
  // the extension does learn it.
  EXPECT_TRUE(foreground_window().has_value()) << "this program is";
}

TEST_P(WaylandDesktop, SetsUpAMissingGrantForTheNextLogin) {
  const Compositor& compositor = GetParam();
  if (compositor.remove_grant == nullptr) GTEST_SKIP() << "the app sets up nothing on " << compositor.name;
  compositor.remove_grant(environment_);
  // Makes sure the removal worked; otherwise the later check would pass on the old setup.
  ASSERT_FALSE(compositor.grant_is_set_up(environment_));
  // Asking for the capabilities is also what writes the missing extension and its setting. The
  // answer is still no, because the running shell has not loaded the new files.
  DesktopCapabilities capabilities = desktop_capabilities();
  EXPECT_FALSE(capabilities.foreground_window) << "what is set up now works from the next login";
  EXPECT_FALSE(capabilities.minimize);
  EXPECT_TRUE(compositor.grant_is_set_up(environment_));
  compositor.turn_window_list_grant(environment_, true);  // as the next login does
  EXPECT_TRUE(eventually([] { return desktop_capabilities().foreground_window; }));
}

TEST_P(WaylandDesktop, WithoutTheUsersGrantSensingIsUnsupportedNotWrongData) {
  auto grant = GetParam().turn_window_list_grant;
  if (grant == nullptr) GTEST_SKIP() << GetParam().name << " needs no grant from the user";
  // With a window known to be in front, an empty answer below can only come from the missing
  // grant.
  auto window = open_window("Granted — Browser");
  grant(environment_, false);
  DesktopCapabilities capabilities = desktop_capabilities();
  EXPECT_FALSE(capabilities.foreground_window);
  EXPECT_FALSE(capabilities.window_titles);
  EXPECT_FALSE(capabilities.close_tabs);
  EXPECT_FALSE(capabilities.minimize);
  EXPECT_FALSE(can_read_foreground());
  EXPECT_FALSE(foreground_window().has_value());
  // The number is arbitrary: without the grant no window may be accepted.
  EXPECT_FALSE(send_close_tab_keys(1));
  grant(environment_, true);
  // Turning the grant on again also restores the session for the cases that follow, so the wait
  // covers them too.
  EXPECT_TRUE(eventually([] { return foreground_window().has_value(); })) << "sensing is back once granted";
}

// The name function ends each case in the compositor's name, as in
// Compositors/WaylandDesktop.ReportsWhatItOffers/sway, which lets a filter pick one compositor.
INSTANTIATE_TEST_SUITE_P(Compositors, WaylandDesktop, ::testing::ValuesIn(compositors),
                         [](const auto& info) { return std::string(info.param.name); });

// Run only by the KDE suite, from a copy of this program at a path no desktop
// entry names, with KWin's session set and a two-tab window in front.
TEST(UngrantedKWinClient, ReportsClosingTabsUnsupportedAndTypesNothing) {
  if (std::getenv(ungranted_client_variable) == nullptr) GTEST_SKIP() << "run by the KDE suite as another program";
  // Declared outside the lambda so that the answer that ended the wait is kept for the checks
  // below.
  std::optional<RawForeground> front;
  ASSERT_TRUE(eventually([&] {
    front = foreground_window();
    return front.has_value();
  }));
  // Shows that the copy senses the same session and the window the KDE case opened, so the
  // refusals below are not due to a lost connection.
  EXPECT_EQ(front->title, "Two tabs — Browser");
  DesktopCapabilities capabilities = desktop_capabilities();
  EXPECT_TRUE(capabilities.foreground_window);
  EXPECT_FALSE(capabilities.close_tabs) << "KWin does not offer this program fake input";
  // The window passed is the one really in front, so the refusal comes from the missing fake input
  // and not from a window that does not match.
  EXPECT_FALSE(send_close_tab_keys(front->window));
}

}  // namespace
}  // namespace calmora::platform
