#include "shell/software_painting.h"

#include <glib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace calmora::shell {

namespace {

// libglvnd reads its vendor list once, at the first EGL call of a process.
constexpr const char* kEglVendors = "__EGL_VENDOR_LIBRARY_FILENAMES";

bool egl_hidden = false;
std::optional<std::string> egl_vendors_before;

}  // namespace

bool paints_without_compositing() {
  if (g_getenv("WEBKIT_FORCE_COMPOSITING_MODE") != nullptr) return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return false;
  }
  return true;
}

void hide_opengl_while_starting() {
  if (!paints_without_compositing()) return;
  // GTK reads GDK_GL when it opens the display, in this process and in the web processes alike.
  if (g_getenv("GDK_GL") == nullptr) g_setenv("GDK_GL", "disable", TRUE);
  const char* vendors = g_getenv(kEglVendors);
  if (vendors != nullptr) egl_vendors_before = vendors;
  g_setenv(kEglVendors, "/nonexistent/no-egl-vendor.json", TRUE);
  egl_hidden = true;
}

void give_opengl_back() {
  if (!egl_hidden) return;
  egl_hidden = false;
  if (egl_vendors_before) {
    g_setenv(kEglVendors, egl_vendors_before->c_str(), TRUE);
  } else {
    g_unsetenv(kEglVendors);
  }
}

}  // namespace calmora::shell
