#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "blocker/browser_block_list.h"

namespace calmora::blocker {

// Asks a real browser, headless and with a throwaway profile (never the
// user's), for one page whose host is answered locally: the browser's own
// answer tells whether its policies refuse the address.

struct PageRequest {
  std::filesystem::path executable;
  PolicyFormat family = PolicyFormat::ChromiumManaged;  // how to drive it: Chromium's flags or Firefox's Marionette
  std::string host;                                     // resolved to 127.0.0.1 inside this browser only
  std::uint16_t port = 0;                               // 0: the scheme's own port
  std::filesystem::path scratch;                        // an empty folder for the profile, removed by the caller
  std::chrono::milliseconds limit = std::chrono::seconds(45);
};

enum class PageOutcome {
  RefusedByPolicy,  // the browser's own "blocked by your administrator" answer
  NotRefused,       // it went for the page (which may or may not have loaded)
  Failed,           // the browser did not start or answer in time
};

struct PageVisit {
  PageOutcome outcome = PageOutcome::Failed;
  std::string detail;  // the page's text when shown, else what the browser said or what failed
};

PageVisit visit_page(const PageRequest& request);

}  // namespace calmora::blocker
