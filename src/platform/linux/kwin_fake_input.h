#pragma once

// Keys typed through KWin's org_kde_kwin_fake_input. KWin advertises that
// global only to a program that an installed desktop entry names (Exec, by its
// real path) with X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input; to any
// other program it does not exist, so whether it is offered is read from the
// registry, once per connection.
namespace calmora::platform::kwin {

// Whether KWin offers this process fake input; connects (again, at most every
// few seconds) when there is no live connection.
bool fake_input_offered();

// Presses and releases Ctrl+W and waits until KWin has taken the keys. False
// when fake input is not offered or the connection failed.
bool type_close_tab_keys();

}  // namespace calmora::platform::kwin
