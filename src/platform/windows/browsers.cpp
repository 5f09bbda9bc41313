#include "platform/browsers.h"

#include <array>

namespace calmora::platform {

namespace {

// The further executable names of browsers on Windows.
constexpr auto kBrowsers = std::to_array<std::string_view>({
    "opera_gx",
    "iexplore",
    "browser",
    "arc",
    "yandex",
});

// The browsers with a policy key of ours (the site-blocking browser table).
constexpr auto kBlockListBrowsers = std::to_array<std::string_view>({"chrome", "msedge", "brave"});

}  // namespace

std::span<const std::string_view> browser_keys() { return kBrowsers; }

std::span<const std::string_view> block_list_browser_keys() { return kBlockListBrowsers; }

}  // namespace calmora::platform
