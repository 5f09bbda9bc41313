#include "platform/browsers.h"

#include <array>

namespace calmora::platform {

namespace {

// The further executable names of browsers' Linux builds. Names that are
// plain words on Linux and belong to no browser there ("arc" is an archiver,
// "browser" anything) are left out: a browser is closed only when positively
// identified.
constexpr auto kBrowsers = std::to_array<std::string_view>({
    "firefox-esr",         "firefox-bin",   "google-chrome",        "google-chrome-stable", "google-chrome-beta",
    "chromium-browser",    "brave-browser", "brave-browser-stable", "microsoft-edge",       "microsoft-edge-stable",
    "microsoft-edge-beta", "vivaldi-bin",   "opera-beta",           "librewolf-bin",        "waterfox-bin",
    "floorp-bin",          "zen-bin",       "thorium-browser",      "yandex-browser",       "yandex_browser",
});

// The browsers that read a managed-policy folder of ours.
constexpr auto kBlockListBrowsers = std::to_array<std::string_view>({
    "chrome",
    "chromium",
    "msedge",
    "brave",
    "google-chrome",
    "google-chrome-stable",
    "google-chrome-beta",
    "chromium-browser",
    "brave-browser",
    "brave-browser-stable",
    "microsoft-edge",
    "microsoft-edge-stable",
    "microsoft-edge-beta",
    "firefox",
    "firefox-esr",
    "firefox-bin",
});

}  // namespace

std::span<const std::string_view> browser_keys() { return kBrowsers; }

std::span<const std::string_view> block_list_browser_keys() { return kBlockListBrowsers; }

}  // namespace calmora::platform
