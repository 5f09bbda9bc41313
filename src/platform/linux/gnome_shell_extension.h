#pragma once

#include <filesystem>
#include <string>

// Calmora's GNOME Shell extension. GNOME Shell tells no app which window is in
// front; the extension runs inside the shell and answers that over D-Bus, on
// the shell's own bus name, along with minimising that window and typing
// Ctrl+W into it through a virtual keyboard of its own, to Calmora alone.
namespace calmora::platform::gnome {

inline constexpr const char* extension_uuid = "calmora-focus@calmora.app";
inline constexpr const char* extension_object_path = "/app/calmora/GnomeFocus";
inline constexpr const char* extension_interface = "app.calmora.GnomeFocus";

// Where the shell looks for this user's extension: <data home>/gnome-shell/extensions/<uuid>.
std::filesystem::path extension_folder();

// Writes the extension for the given shell major version (43 and 44 load the
// imports.* form, 45 on the ES-module form) into `folder`, replacing older
// files; it answers only the program at `calmora_program`. False, with a log
// line, when it cannot.
bool write_extension(const std::filesystem::path& folder, int shell_major_version,
                     const std::filesystem::path& calmora_program);

// Adds the extension to org.gnome.shell enabled-extensions unless it is there;
// false when the setting is missing or cannot be written.
bool enable_extension();

}  // namespace calmora::platform::gnome
