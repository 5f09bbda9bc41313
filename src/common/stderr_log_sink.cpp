#include <cstdio>

#include "common/log_sink.h"

namespace calmora {

// Unbuffered, so that a line is out before a crash that may follow it.
void write_log_line(std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); }

}  // namespace calmora
