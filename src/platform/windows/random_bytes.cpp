/*
 * Returns random bytes from the system's preferred generator, and throws if it fails, so a caller
 * does not receive the zero-filled buffer.
 */
#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>

#include "common/secure_random.h"

namespace calmora {

std::string secure_random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (count == 0) return bytes;
  // A null algorithm handle is accepted because of the BCRYPT_USE_SYSTEM_PREFERRED_RNG flag.
  NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                                    BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) throw std::runtime_error("the random generator failed");
  return bytes;
}

}  // namespace calmora
