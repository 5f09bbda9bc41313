#include "platform/browser_folders.h"

namespace calmora::blocker {

std::vector<BrowserPolicyFolder> production_browser_folders() {
  return {
      {"chrome", "/etc/opt/chrome/policies/managed", PolicyFormat::ChromiumManaged, {}, {"/opt/google/chrome/chrome"}},
      {"chromium", "/etc/chromium/policies/managed", PolicyFormat::ChromiumManaged, {}, {"/usr/lib/chromium/chromium"}},
      {"msedge", "/etc/opt/edge/policies/managed", PolicyFormat::ChromiumManaged, {}, {"/opt/microsoft/msedge/msedge"}},
      {"brave", "/etc/brave/policies/managed", PolicyFormat::ChromiumManaged, {}, {"/opt/brave.com/brave/brave"}},
      // Debian's firefox-esr and Mozilla's own firefox both read this folder
      // first (checked with the browsers: /etc/firefox-esr/policies is not read).
      {"firefox",
       "/etc/firefox/policies",
       PolicyFormat::FirefoxPolicies,
       {"/usr/lib/firefox-esr/distribution/policies.json", "/usr/lib/firefox/distribution/policies.json"},
       {"/usr/lib/firefox-esr/firefox-esr", "/usr/lib/firefox/firefox"}},
  };
}

}  // namespace calmora::blocker
