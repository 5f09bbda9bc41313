#pragma once

#include <cstddef>

// The app's icon rendered as a PNG at build time (its SVG source is in ui/public).
namespace calmora::embedded {
extern const unsigned char app_icon_png[];
extern const std::size_t app_icon_png_size;
}  // namespace calmora::embedded
