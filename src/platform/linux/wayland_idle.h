#pragma once

namespace calmora::platform::linux_desktop {

// Idle time on a Wayland desktop, from the compositor's idle notifier
// (ext-idle-notify-v1, else KDE's org_kde_kwin_idle). The notifier only says
// when a threshold of one second without input is crossed, so the time is
// counted from then; it starts when first asked for.
bool wayland_idle_available();

// Seconds since the last input, with a fraction; 0 while under the threshold
// of one second and when no notifier is offered.
double wayland_idle_seconds();

}  // namespace calmora::platform::linux_desktop
