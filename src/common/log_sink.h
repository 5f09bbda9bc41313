#pragma once

#include <string_view>

namespace calmora {

// Where a finished log line goes (the line ends with a newline). Called with
// the log's lock held, so lines never interleave.
void write_log_line(std::string_view line);

}  // namespace calmora
