// The blocker's places on Windows: the policy file in %APPDATA%, the
// browsers' per-user policy keys (in `folder`), schtasks.exe for the guard
// and powershell.exe for the elevated set-up.

#include "platform/locations.h"

#include "platform/browser_folders.h"
#include "platform/data_folder.h"
#include "platform/processes.h"

namespace calmora::blocker {

BlockerLocations production_locations() {
  BlockerLocations locations;
  locations.data_folder = data_folder();
  locations.browsers = production_browser_folders();
  locations.own_executable = platform::own_executable_path();
  locations.service_manager = {"schtasks.exe"};
  locations.elevation_prefix = {"powershell.exe"};
  return locations;
}

}  // namespace calmora::blocker
