#include <glib.h>

#include <stdexcept>

#include "common/sha256.h"

namespace calmora {

std::string sha256_hex(std::string_view bytes) {
  // GLib's checksum: already in the app's process for GTK, where a crypto library of its own
  // would add a few MiB of pages.
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  if (checksum == nullptr) throw std::runtime_error("SHA-256 is not available");
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  std::string hex = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return hex;
}

}  // namespace calmora
