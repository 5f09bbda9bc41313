#include "platform/boot_clock.h"

#include <windows.h>

namespace calmora::platform {

// GetTickCount64 counts sleep and hibernation too (QueryUnbiasedInterruptTime
// would leave them out), and changing the date does not move it. Windows
// names no boot, so a count lower than one written earlier is what shows a
// restart.
BootClockReading read_boot_clock() { return {std::string(), GetTickCount64()}; }

}  // namespace calmora::platform
