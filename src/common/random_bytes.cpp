/*
 * Fills a string from OpenSSL's generator and throws on failure, so callers never receive the
 * zero-filled buffer as random bytes.
 */
#include <openssl/rand.h>

#include <stdexcept>

#include "common/secure_random.h"

namespace calmora {

std::string secure_random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("the random generator failed");
  }
  return bytes;
}

}  // namespace calmora
