#pragma once

#include <iostream>
#include <string_view>

namespace calmora::blocker {

// Blocking goes on when a step fails, but the failure is said on standard
// error, one line each.
inline void report_failure(std::string_view what) { std::cerr << "calmora: " << what << "\n"; }

}  // namespace calmora::blocker
