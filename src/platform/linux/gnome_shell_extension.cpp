/*
 * Generates the JavaScript extension through which GNOME Shell answers Calmora's window requests,
 * writes it to disk and turns it on in the user's settings. write_extension joins a header, the
 * constant CALMORA_PROGRAM, the shared FocusService source and a footer, choosing header and
 * footer by whether the shell is older than 45. Inside the shell, each D-Bus request passes
 * through _answer, which compares the caller's executable with that constant before it runs the
 * requested work. Turning the extension on is a separate step, so files can be refreshed without
 * touching the user's setting.
 */
#include "platform/linux/gnome_shell_extension.h"

#include <gio/gio.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/log.h"

namespace calmora::platform::gnome {

namespace {

// The part both forms share: the D-Bus object the app asks, exported on the
// shell's own connection while the extension is enabled.
constexpr const char* service_source = R"JS(
const FOCUS_XML = `<node><interface name="app.calmora.GnomeFocus">
  <method name="FocusedWindow">
    <arg type="b" name="present" direction="out"/><arg type="s" name="title" direction="out"/>
    <arg type="s" name="appId" direction="out"/><arg type="s" name="wmClass" direction="out"/>
    <arg type="i" name="pid" direction="out"/><arg type="t" name="id" direction="out"/>
  </method>
  <method name="Minimize">
    <arg type="t" name="id" direction="in"/><arg type="i" name="pid" direction="in"/>
    <arg type="b" name="done" direction="out"/>
  </method>
  <method name="CloseTab">
    <arg type="t" name="id" direction="in"/><arg type="b" name="sent" direction="out"/>
  </method>
</interface></node>`;

class FocusService {
  enable() {
    // A fresh virtual device loses its first key, so it is made here, well before any key is sent.
    const seat = Clutter.get_default_backend().get_default_seat();
    this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    this._object = Gio.DBusExportedObject.wrapJSObject(FOCUS_XML, this);
    this._object.export(Gio.DBus.session, '/app/calmora/GnomeFocus');
  }

  disable() {
    this._object.unexport();
    this._object = null;
    this._keyboard = null;
  }

  _focused(id) {
    const window = global.display.get_focus_window();
    if (!window || (id !== undefined && window.get_id() !== id)) return null;
    return window;
  }

  // Only the Calmora program the extension was written for may ask: the
  // answers say what the user looks at and the keys reach any window.
  _fromCalmora(invocation) {
    try {
      const reply = Gio.DBus.session.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [invocation.get_sender()]),
        new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, 1000, null);
      const [pid] = reply.deepUnpack();
      return GLib.file_read_link(`/proc/${pid}/exe`).replace(/ \(deleted\)$/, '') === CALMORA_PROGRAM;
    } catch (e) {
      return false;
    }
  }

  _answer(invocation, type, values) {
    if (!this._fromCalmora(invocation)) {
      invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied', 'only Calmora may ask');
      return;
    }
    invocation.return_value(new GLib.Variant(type, values()));
  }

  FocusedWindowAsync(parameters, invocation) {
    this._answer(invocation, '(bsssit)', () => this._focusedWindow());
  }

  MinimizeAsync([id, pid], invocation) {
    this._answer(invocation, '(b)', () => [this._minimize(id, pid)]);
  }

  CloseTabAsync([id], invocation) {
    this._answer(invocation, '(b)', () => [this._closeTab(id)]);
  }

  _focusedWindow() {
    const window = this._focused();
    if (!window) return [false, '', '', '', 0, 0];
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    return [true, window.get_title() || '', app ? app.get_id() || '' : '', window.get_wm_class() || '',
      window.get_pid(), window.get_id()];
  }

  _minimize(id, pid) {
    const window = this._focused(id);
    if (!window || window.get_pid() !== pid || !window.can_minimize()) return false;
    window.minimize();
    return true;
  }

  _closeTab(id) {
    if (!this._focused(id) || !this._keyboard) return false;
    const time = GLib.get_monotonic_time();
    this._keyboard.notify_keyval(time, Clutter.KEY_Control_L, Clutter.KeyState.PRESSED);
    this._keyboard.notify_keyval(time + 1, Clutter.KEY_w, Clutter.KeyState.PRESSED);
    this._keyboard.notify_keyval(time + 2, Clutter.KEY_w, Clutter.KeyState.RELEASED);
    this._keyboard.notify_keyval(time + 3, Clutter.KEY_Control_L, Clutter.KeyState.RELEASED);
    return true;
  }
}
)JS";

// GNOME Shell 43 and 44: the imports.* form, with init() answering the extension object.
constexpr const char* imports_header = "const { Clutter, Gio, GLib, Shell } = imports.gi;\n";
// FocusService can be returned directly because it has the enable() and disable() methods that the
// shell calls on the object from init().
constexpr const char* imports_footer = "\nfunction init() {\n  return new FocusService();\n}\n";

// GNOME Shell 45 on: an ES module whose default export is the extension.
constexpr const char* module_header = R"JS(import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
)JS";
// Here the shell constructs the exported class itself, so this wrapper makes the service in
// enable() and drops it in disable(), keeping nothing while the extension is off.
constexpr const char* module_footer = R"JS(
export default class CalmoraFocusExtension extends Extension {
  enable() {
    this._service = new FocusService();
    this._service.enable();
  }

  disable() {
    this._service.disable();
    this._service = null;
  }
}
)JS";

// The shell loads an extension only if its own version is listed, so the list has to reach the
// running one. Versions below 45 get 43 and 44, which share one source form; 47 gives "45", "46",
// "47". After a shell upgrade the metadata must be written again.
std::string metadata(int shell_major_version) {
  std::vector<int> versions = shell_major_version < 45 ? std::vector<int>{43, 44} : std::vector<int>{};
  if (shell_major_version >= 45) {
    for (int version = 45; version <= shell_major_version; ++version) versions.push_back(version);
  }
  std::ostringstream out;
  // The uuid has to equal the name of the folder holding the extension; extension_folder() uses
  // the same constant.
  out << "{\n  \"uuid\": \"" << extension_uuid << "\",\n  \"name\": \"Calmora focus\",\n"
      << "  \"description\": \"Tells Calmora which window is in front, so focus sessions can block apps and sites "
         "on GNOME (Wayland).\",\n  \"shell-version\": [";
  for (std::size_t i = 0; i < versions.size(); ++i) out << (i ? ", " : "") << '"' << versions[i] << '"';
  out << "]\n}\n";
  return out.str();
}

// A JavaScript string literal holding `text` (UTF-8), with quotes, backslashes and control characters escaped.
std::string quoted_for_javascript(const std::string& text) {
  // Works byte by byte, and bytes from 0x80 up pass through unchanged, which keeps UTF-8 sequences
  // whole. The loop variable must be unsigned: as a negative char such a byte would fail the 0x20
  // test and be escaped. The path /opt/it's becomes '/opt/it\x27s'.
  std::string out = "'";
  // An escape takes four characters and the terminator, which fits in eight.
  char escaped[8];
  for (unsigned char c : text) {
    if (c >= 0x20 && c != 0x7f && c != '\'' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out + "'";
}

// A file that is missing or cannot be opened reads as empty, so write_if_different sees a
// difference from its non-empty text and writes.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool write_if_different(const std::filesystem::path& path, const std::string& text) {
  // An identical file counts as success without being opened for writing, so repeated calls leave
  // it and its modification time alone.
  if (read_file(path) == text) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// Built on GLib's user data directory, so it follows XDG_DATA_HOME when that is set.
std::filesystem::path extension_folder() {
  return std::filesystem::path(g_get_user_data_dir()) / "gnome-shell" / "extensions" / extension_uuid;
}

bool write_extension(const std::filesystem::path& folder, int shell_major_version,
                     const std::filesystem::path& calmora_program) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The extension compares this string with the caller's /proc/<pid>/exe link, so it must be the
  // resolved path of the executable; a path through a symbolic link would never match. If the
  // program moves, the file has to be written again.
  std::string program = "const CALMORA_PROGRAM = " + quoted_for_javascript(calmora_program.string()) + ";\n";
  std::string source = shell_major_version < 45
                           ? std::string(imports_header) + program + service_source + imports_footer
                           : std::string(module_header) + program + service_source + module_footer;
  // The folder error is checked first, and the chain stops at the first failure: without the
  // folder no file is tried, and without the metadata extension.js is not written.
  if (error || !write_if_different(folder / "metadata.json", metadata(shell_major_version)) ||
      !write_if_different(folder / "extension.js", source)) {
    log_warning("could not write Calmora's GNOME Shell extension into " + folder.string());
    return false;
  }
  return true;
}

bool enable_extension() {
  GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
  // g_settings_new aborts the whole process when the schema is not installed, so its presence is
  // checked beforehand. TRUE extends the search to the parent schema sources.
  GSettingsSchema* schema =
      schemas != nullptr ? g_settings_schema_source_lookup(schemas, "org.gnome.shell", TRUE) : nullptr;
  if (schema == nullptr) {
    log_warning("GNOME Shell's settings are missing: Calmora's extension cannot be turned on");
    return false;
  }
  // The lookup only had to prove that the schema exists; g_settings_new finds it again by name.
  g_settings_schema_unref(schema);
  GSettings* settings = g_settings_new("org.gnome.shell");
  gchar** enabled = g_settings_get_strv(settings, "enabled-extensions");
  bool ok = true;
  // An extension already listed is left as it is and counts as success, so no duplicate entry
  // arises.
  if (!g_strv_contains(enabled, extension_uuid)) {
    // The vector copies only the pointers; the strings still belong to `enabled`, which may be
    // freed only after the new list is set. Entries of other extensions stay in the list, in their
    // order.
    std::vector<const gchar*> names(enabled, enabled + g_strv_length(enabled));
    names.push_back(extension_uuid);
    // g_settings_set_strv finds the end of the array by this null pointer.
    names.push_back(nullptr);
    ok = g_settings_set_strv(settings, "enabled-extensions", names.data());
    // GSettings writes are carried out asynchronously; this waits until they are done, so the
    // change is not lost if the process ends soon after.
    g_settings_sync();
    if (!ok) log_warning("could not turn on Calmora's GNOME Shell extension");
  }
  g_strfreev(enabled);
  g_object_unref(settings);
  return ok;
}

}  // namespace calmora::platform::gnome
