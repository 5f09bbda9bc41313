/*
 * Builds the fixed table of Chromium browsers whose per-user URLBlocklist policy keys the blocker
 * works with, all in the ChromiumManaged format and with empty last fields.
 */
#include "platform/browser_folders.h"

namespace calmora::blocker {

std::vector<BrowserPolicyFolder> production_browser_folders() {
  return {
      {"chrome", "HKCU\\Software\\Policies\\Google\\Chrome\\URLBlocklist", PolicyFormat::ChromiumManaged, {}, {}},
      {"msedge", "HKCU\\Software\\Policies\\Microsoft\\Edge\\URLBlocklist", PolicyFormat::ChromiumManaged, {}, {}},
      {"brave", "HKCU\\Software\\Policies\\BraveSoftware\\Brave\\URLBlocklist", PolicyFormat::ChromiumManaged, {}, {}},
  };
}

}  // namespace calmora::blocker
