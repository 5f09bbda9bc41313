/*
 * Lowers pure ASCII and invalid UTF-8 byte by byte, and hands other text to GLib.
 */
#include "platform/text_case.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace calmora::platform {

namespace {
std::string lowercase_ascii(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}
}  // namespace

std::string lowercase_unicode(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; })) return lowercase_ascii(text);
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return lowercase_ascii(text);
  // The lowered text can differ in length from the input, so GLib allocates it; the copy lets that
  // buffer be freed here.
  gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string result(lowered);
  g_free(lowered);
  return result;
}

}  // namespace calmora::platform
