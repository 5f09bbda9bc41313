/*
 * Turns the compositor's idle and resumed events into a number of seconds that callers can ask
 * for. The first query builds one process-wide notifier, which connects, binds a seat and an idle
 * protocol, subscribes, and then starts a reader thread. The event handlers store a time in an
 * atomic, and the queries read that atomic without touching the Wayland connection.
 */
#include "platform/linux/wayland_idle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "common/log.h"
#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace calmora::platform::linux_desktop {

namespace {

constexpr std::uint32_t threshold_ms = 1000;

// Steady time, so that setting the system clock cannot stretch or shrink the idle time.
std::int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One connection of its own, read on its own thread, so that the moment the
// threshold is crossed is taken when the compositor says so.
class IdleNotifier {
 public:
  // Each early return leaves available_ false and the reader unstarted, so the queries then answer
  // false and 0.
  IdleNotifier() {
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registry_listener, this);
    // The globals are announced during this round trip, so the pointers that on_global fills can
    // only be tested after it.
    if (wl_display_roundtrip(display_) < 0 || seat_ == nullptr || (ext_notifier_ == nullptr && kde_idle_ == nullptr)) {
      log_info("this Wayland compositor offers no idle notifier: idle time is not available");
      return;
    }
    if (ext_notifier_ != nullptr) {
      ext_notification_ = ext_idle_notifier_v1_get_idle_notification(ext_notifier_, threshold_ms, seat_);
      ext_idle_notification_v1_add_listener(ext_notification_, &ext_listener, this);
    } else {
      kde_timeout_ = org_kde_kwin_idle_get_idle_timeout(kde_idle_, seat_, threshold_ms);
      org_kde_kwin_idle_timeout_add_listener(kde_timeout_, &kde_listener, this);
    }
    // Waits until the compositor has handled the subscription, while this thread is still the only
    // one using the connection.
    if (wl_display_roundtrip(display_) < 0) return;
    stop_ = eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0) return;
    available_ = true;
    // Started last, because the thread uses display_ and stop_ without a lock.
    reader_ = std::thread([this] { read_events(); });
  }

  ~IdleNotifier() {
    if (reader_.joinable()) {
      // The reader polls without a timeout, so this write is what wakes it. An eventfd takes
      // eight-byte values, hence the 64-bit integer.
      std::uint64_t one = 1;
      if (write(stop_, &one, sizeof one) == sizeof one)
        reader_.join();
      else
        reader_.detach();
    }
    if (stop_ >= 0) close(stop_);
    if (ext_notification_ != nullptr) ext_idle_notification_v1_destroy(ext_notification_);
    if (kde_timeout_ != nullptr) org_kde_kwin_idle_timeout_release(kde_timeout_);
    if (display_ != nullptr) wl_display_disconnect(display_);
  }

  IdleNotifier(const IdleNotifier&) = delete;
  IdleNotifier& operator=(const IdleNotifier&) = delete;

  bool available() const { return available_ && !lost_.load(); }

  double idle_seconds() const {
    std::int64_t since = idle_since_ms_.load();
    // After a lost connection no resumed event can arrive, and a stored time would keep growing;
    // the answer is 0 instead.
    if (!available() || since < 0) return 0.0;
    return static_cast<double>(steady_ms() - since + threshold_ms) / 1000.0;
  }

 private:
  static void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* self = static_cast<IdleNotifier*>(data);
    // With several seats, the first one announced is kept.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
      self->ext_notifier_ =
          static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
      self->kde_idle_ =
          static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
  }
  // libwayland aborts when an event meets a null listener entry, so even an ignored event needs a
  // handler.
  static void on_global_remove(void*, wl_registry*, std::uint32_t) {}

  static void on_idle(void* data) { static_cast<IdleNotifier*>(data)->idle_since_ms_ = steady_ms() - threshold_ms; }
  static void on_resumed(void* data) { static_cast<IdleNotifier*>(data)->idle_since_ms_ = -1; }
  // The two protocols differ only in the proxy type they pass, so these adapters lead both to the
  // same pair of handlers.
  static void on_ext_idled(void* data, ext_idle_notification_v1*) { on_idle(data); }
  static void on_ext_resumed(void* data, ext_idle_notification_v1*) { on_resumed(data); }
  static void on_kde_idle(void* data, org_kde_kwin_idle_timeout*) { on_idle(data); }
  static void on_kde_resumed(void* data, org_kde_kwin_idle_timeout*) { on_resumed(data); }

  // libwayland keeps the pointer to a listener rather than a copy, so the tables must outlive the
  // proxies.
  static constexpr wl_registry_listener registry_listener{on_global, on_global_remove};
  static constexpr ext_idle_notification_v1_listener ext_listener{on_ext_idled, on_ext_resumed};
  static constexpr org_kde_kwin_idle_timeout_listener kde_listener{on_kde_idle, on_kde_resumed};

  // A successful wl_display_prepare_read must be followed by either a read or a cancel, which is
  // why each way out of the poll below does one of them.
  void read_events() {
    while (true) {
      while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
      // Buffered requests must leave before the wait, or the compositor might never send what the
      // poll waits for.
      wl_display_flush(display_);
      pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {stop_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        wl_display_cancel_read(display_);
        if (errno == EINTR) continue;
        break;
      }
      // An asked-for stop returns directly, so it is neither marked nor logged as a lost
      // connection.
      if (fds[1].revents != 0) {
        wl_display_cancel_read(display_);
        return;
      }
      // Input is tested before hang-up, so events sent just before the connection closed are still
      // read.
      if ((fds[0].revents & POLLIN) != 0) {
        if (wl_display_read_events(display_) < 0) break;
      } else {
        wl_display_cancel_read(display_);
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) break;
      }
      // The idle and resumed handlers run inside this call, on the reader thread.
      if (wl_display_dispatch_pending(display_) < 0) break;
    }
    // Nothing clears this again or reconnects, so the loss lasts until the process ends.
    lost_ = true;
    log_warning("the connection to the Wayland compositor ended: idle time is no longer available");
  }

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* ext_notifier_ = nullptr;
  org_kde_kwin_idle* kde_idle_ = nullptr;
  ext_idle_notification_v1* ext_notification_ = nullptr;
  org_kde_kwin_idle_timeout* kde_timeout_ = nullptr;
  bool available_ = false;
  int stop_ = -1;
  std::atomic<bool> lost_ = false;
  // Negative while the user is active; atomic because the reader thread writes it while other
  // threads query.
  std::atomic<std::int64_t> idle_since_ms_ = -1;
  std::thread reader_;
};

// The function-local static is built once even when threads race to it; the first caller waits for
// the round trips.
IdleNotifier& notifier() {
  static IdleNotifier instance;
  return instance;
}

}  // namespace

bool wayland_idle_available() { return notifier().available(); }

double wayland_idle_seconds() { return notifier().idle_seconds(); }

}  // namespace calmora::platform::linux_desktop
