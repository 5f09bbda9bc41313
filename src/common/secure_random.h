#pragma once

#include <cstdint>
#include <string>

namespace calmora {

// Bytes from the operating system's cryptographically seeded generator.
// Throws std::runtime_error when the generator fails.
std::string secure_random_bytes(std::size_t count);

// A uniform integer in [0, bound), without modulo bias. bound must be > 0.
std::uint32_t secure_random_below(std::uint32_t bound);

// A random version-4 UUID in lower-case text form (8-4-4-4-12).
std::string random_uuid_v4();

}  // namespace calmora
