/*
 * Holds the rules by which process names, words and sites are matched with what is blocked.
 * Executable names are reduced to lower-case keys without ".exe", free text is split into runs of
 * ASCII letters and digits, and a domain is reduced to the label before its last dot. The
 * comparisons are exact and do not change case, so callers must pass both sides already
 * lower-cased.
 */
#include "blocker/process_names.h"

#include <algorithm>
#include <array>

#include "platform/text_case.h"

namespace calmora::blocker {

namespace {

// Entries are compared with finished keys, so each must be in lower case and without ".exe";
// "NetworkManager" written with its capitals would never match. The array takes its size from the
// list, so a new name needs only its own line.
constexpr auto kProtected = std::to_array<std::string_view>({
    // Windows system processes, for names given by a Windows-minded user or a mirrored phone session.
    "system",
    "idle",
    "smss",
    "csrss",
    "wininit",
    "winlogon",
    "services",
    "lsass",
    "svchost",
    "dwm",
    "explorer",
    "sihost",
    "fontdrvhost",
    "ctfmon",
    "taskmgr",
    "conhost",
    "runtimebroker",
    "searchhost",
    "startmenuexperiencehost",
    "shellexperiencehost",
    "textinputhost",
    "lockapp",
    // init and the system manager
    "init",
    "systemd",
    "systemd-journald",
    "systemd-logind",
    "systemd-udevd",
    "systemd-resolved",
    "systemd-timesyncd",
    "systemd-networkd",
    "systemd-oomd",
    "systemd-userdbd",
    "(sd-pam)",
    // display servers
    "x",
    "xorg",
    "xserver",
    "xvfb",
    "xwayland",
    "xephyr",
    "xvnc",
    "xdummy",
    // window managers and desktop shells
    "gnome-shell",
    "mutter",
    "kwin",
    "kwin_x11",
    "kwin_wayland",
    "plasmashell",
    "xfwm4",
    "xfce4-panel",
    "xfdesktop",
    "xfce4-session",
    "openbox",
    "metacity",
    "marco",
    "muffin",
    "cinnamon",
    "mate-panel",
    "mate-session",
    "lxpanel",
    "lxsession",
    "lxqt-panel",
    "lxqt-session",
    "budgie-wm",
    "budgie-panel",
    "i3",
    "sway",
    "awesome",
    "bspwm",
    "fluxbox",
    "icewm",
    "enlightenment",
    "compiz",
    "weston",
    "xmonad",
    "dwm-x11",
    "herbstluftwm",
    "fvwm",
    "twm",
    "matchbox-window-manager",
    // D-Bus
    "dbus-daemon",
    "dbus-broker",
    "dbus-broker-launch",
    "dbus-launch",
    "dbus-run-session",
    // audio
    "pulseaudio",
    "pipewire",
    "pipewire-pulse",
    "wireplumber",
    // session services
    "gnome-session",
    "gnome-session-binary",
    "gnome-session-service",
    "ksmserver",
    "polkitd",
    "gnome-keyring-daemon",
    "at-spi-bus-launcher",
    "at-spi2-registryd",
    "xdg-desktop-portal",
    "xdg-desktop-portal-gtk",
    "xdg-desktop-portal-gnome",
    "xdg-desktop-portal-kde",
    "xdg-document-portal",
    "xdg-permission-store",
    "gvfsd",
    "upowerd",
    "accounts-daemon",
    "networkmanager",
    "udisksd",
    "status-notifier-watcher",
    // display managers
    "gdm",
    "gdm3",
    "gdm-session-worker",
    "gdm-x-session",
    "gdm-wayland-session",
    "sddm",
    "sddm-helper",
    "lightdm",
    "xdm",
    "lxdm",
    "slim",
    // logins
    "sshd",
    "login",
    "agetty",
    "getty",
    "su",
    "sudo",
    "pkexec",
});

// The whole key has to match: "systemd" in the list does not cover "systemd-other".
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view key) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

// Bytes of multi-byte UTF-8 characters fall outside these ranges and so act as separators: "café"
// gives the run "caf".
bool is_ascii_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool is_protected_process(std::string_view key) { return listed(kProtected, key); }

// Repeated suffixes all go, so "tool.exe.exe" becomes "tool", and ".exe" alone becomes empty. Only
// the lower-case form is recognised.
std::string strip_exe_suffix(std::string text) {
  while (text.ends_with(".exe")) text.resize(text.size() - 4);
  return text;
}

std::string process_key(std::string_view executable_file_name) {
  // Lower-casing has to come first, or "Tool.EXE" would keep its suffix.
  return strip_exe_suffix(platform::lowercase_unicode(executable_file_name));
}

// The runs point into `text` and are valid only as long as it is. "Foo - bar.com" gives "Foo",
// "bar" and "com", with the case kept.
std::vector<std::string_view> alphanumeric_runs(std::string_view text) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && !is_ascii_alphanumeric(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && is_ascii_alphanumeric(text[end])) ++end;
    // Separators at the end of the text leave an empty run, which is not added.
    if (end > start) runs.push_back(text.substr(start, end - start));
    start = end;
  }
  return runs;
}

bool word_names_app(std::string_view word, std::string_view app) {
  // The whole word is tried first because a name with a separator in it can match only here:
  // "my-app" splits into "my" and "app", and neither equals it.
  if (word == app) return true;
  std::size_t start = 0;
  while (start < word.size()) {
    while (start < word.size() && !is_ascii_alphanumeric(word[start])) ++start;
    std::size_t end = start;
    while (end < word.size() && is_ascii_alphanumeric(word[end])) ++end;
    // A run must equal the name completely: "firefox-esr" names "firefox", but "firefoxes" does
    // not. The length check keeps an empty run from matching an empty name.
    if (end > start && word.substr(start, end - start) == app) return true;
    start = end;
  }
  return false;
}

std::string domain_keyword(std::string_view domain) {
  auto last_dot = domain.rfind('.');
  std::string_view label;
  if (last_dot == std::string_view::npos) {
    label = domain;
  } else {
    std::string_view before = domain.substr(0, last_dot);
    auto previous_dot = before.rfind('.');
    label = previous_dot == std::string_view::npos ? before : before.substr(previous_dot + 1);
  }
  // A label under four bytes gives an empty string, as with "abc.com". Callers must take that as
  // no keyword, not as text to search for.
  return label.size() >= 4 ? std::string(label) : std::string();
}

}  // namespace calmora::blocker
