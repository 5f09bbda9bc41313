#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "common/secure_random.h"

namespace calmora {

std::string secure_random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    // The kernel's generator, which blocks only until it is seeded at boot; a large request may
    // be answered in parts.
    ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the random generator failed");
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace calmora
