#pragma once

namespace calmora::platform::windows {

// Asks Windows, on a thread of its own that nobody waits for, to apply the
// user's policies again at once, so browsers see changed policy keys.
void refresh_policy_async();

}  // namespace calmora::platform::windows
