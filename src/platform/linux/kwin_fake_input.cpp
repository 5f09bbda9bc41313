#include "platform/linux/kwin_fake_input.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "common/log.h"
#include "fake-input-client-protocol.h"

namespace calmora::platform::kwin {

namespace {

// keyboard_key came with version 4 of the interface.
constexpr std::uint32_t keys_since_version = 4;

// One connection of its own, kept while it lives: KWin decides on fake input
// per connection, when the registry is first sent. Calls come from more than
// one thread, so they take turns; the connection is read only by them.
class FakeKeyboard {
 public:
  FakeKeyboard() = default;
  ~FakeKeyboard() { disconnect(); }
  FakeKeyboard(const FakeKeyboard&) = delete;
  FakeKeyboard& operator=(const FakeKeyboard&) = delete;

  bool offered() {
    std::lock_guard lock(mutex_);
    return live();
  }

  bool type_close_tab() {
    std::lock_guard lock(mutex_);
    if (!live()) return false;
    // In this order, so the window sees Ctrl held while W goes down and up.
    const std::pair<std::uint32_t, std::uint32_t> keys[] = {{KEY_LEFTCTRL, WL_KEYBOARD_KEY_STATE_PRESSED},
                                                            {KEY_W, WL_KEYBOARD_KEY_STATE_PRESSED},
                                                            {KEY_W, WL_KEYBOARD_KEY_STATE_RELEASED},
                                                            {KEY_LEFTCTRL, WL_KEYBOARD_KEY_STATE_RELEASED}};
    for (auto [key, state] : keys) org_kde_kwin_fake_input_keyboard_key(fake_input_, key, state);
    // The round trip returns once KWin has handled every request before it.
    if (wl_display_roundtrip(display_) < 0) {
      disconnect();
      log_warning("the connection to KWin ended while typing Ctrl+W: the tab may not be closed");
      return false;
    }
    return true;
  }

 private:
  // Whether there is a connection and KWin offers fake input on it. A round
  // trip tells whether the connection still lives and reads what KWin sent
  // since, such as the global going away.
  bool live() {
    if (display_ != nullptr && wl_display_roundtrip(display_) < 0) {
      disconnect();
      log_info("the connection to KWin for typing keys ended");
    }
    if (display_ == nullptr) connect();
    return fake_input_ != nullptr;
  }

  void connect() {
    auto now = std::chrono::steady_clock::now();
    if (attempted_ && now - last_attempt_ < std::chrono::seconds(5)) return;
    attempted_ = true;
    last_attempt_ = now;
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) {
      log_info("KWin cannot be reached over Wayland: closing tabs is unsupported");
      return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registry_listener, this);
    if (wl_display_roundtrip(display_) < 0) {
      disconnect();
      return;
    }
    if (fake_input_ == nullptr) {
      log_info(
          "KWin does not offer fake input to this program, so closing tabs is unsupported; it offers it to a "
          "program whose installed desktop entry asks for it (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input)");
      return;
    }
    org_kde_kwin_fake_input_authenticate(fake_input_, "Calmora",
                                         "Closes the tab of a blocked site (Ctrl+W) during a focus session");
    // Taken before any key, so that no key can come first and be dropped.
    if (wl_display_roundtrip(display_) < 0) disconnect();
  }

  void disconnect() {
    if (fake_input_ != nullptr) org_kde_kwin_fake_input_destroy(fake_input_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (display_ != nullptr) wl_display_disconnect(display_);
    fake_input_ = nullptr;
    registry_ = nullptr;
    display_ = nullptr;
  }

  static void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                        std::uint32_t version) {
    auto* self = static_cast<FakeKeyboard*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || version < keys_since_version ||
        self->fake_input_ != nullptr) {
      return;
    }
    self->fake_input_ = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, keys_since_version));
    self->fake_input_name_ = name;
  }

  static void on_global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<FakeKeyboard*>(data);
    if (self->fake_input_ == nullptr || name != self->fake_input_name_) return;
    org_kde_kwin_fake_input_destroy(self->fake_input_);
    self->fake_input_ = nullptr;
    log_info("KWin withdrew fake input: closing tabs is unsupported");
  }

  static constexpr wl_registry_listener registry_listener{on_global, on_global_remove};

  std::mutex mutex_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  org_kde_kwin_fake_input* fake_input_ = nullptr;
  std::uint32_t fake_input_name_ = 0;
  bool attempted_ = false;
  std::chrono::steady_clock::time_point last_attempt_{};
};

FakeKeyboard& keyboard() {
  static FakeKeyboard instance;
  return instance;
}

}  // namespace

bool fake_input_offered() { return keyboard().offered(); }

bool type_close_tab_keys() { return keyboard().type_close_tab(); }

}  // namespace calmora::platform::kwin
