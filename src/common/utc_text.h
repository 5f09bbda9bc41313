#pragma once

#include <cstdint>
#include <string>

namespace calmora {

// Milliseconds since the Unix epoch as 2024-05-01T12:34:56.789Z (UTC, always
// 24 characters for years 0000-9999), so that text order is time order.
std::string utc_text(std::int64_t unix_ms);

}  // namespace calmora
