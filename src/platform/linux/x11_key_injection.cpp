/*
 * Presses Ctrl+W for one given window, and only while that window is both the active one and the
 * holder of the keyboard focus. The extension and key codes are looked up first, so the server
 * grab covers just the focus check and the four key events. X errors are ignored during that
 * stretch, because the target may close at any moment.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/linux/x11_desktop.h"

namespace calmora::platform::x11 {

namespace {

// One connection per thread: Xlib calls on a connection must not overlap.
class KeyConnection {
 public:
  KeyConnection() : display_(XOpenDisplay(nullptr)) {
    if (display_ != nullptr) active_window_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  }
  ~KeyConnection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  KeyConnection(const KeyConnection&) = delete;
  KeyConnection& operator=(const KeyConnection&) = delete;
  Display* get() const { return display_; }
  Atom active_window() const { return active_window_; }

 private:
  Display* display_;
  Atom active_window_ = None;
};

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

Window active_window(Display* dpy, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  Window active = None;
  // A length of one 32-bit unit is enough for a single window id, which Xlib then stores in an
  // unsigned long.
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return active;
}

// Whether `inner` is `outer` or lies inside it.
bool is_within(Display* dpy, Window inner, Window outer) {
  Window root = DefaultRootWindow(dpy);
  // Climbs from parent to parent and stops below the root, so focus on the root itself does not
  // count as inside a window.
  while (inner != None && inner != root) {
    if (inner == outer) return true;
    Window parent = None, window_root = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // Fails when the window has vanished meanwhile, which counts as not inside.
    if (XQueryTree(dpy, inner, &window_root, &parent, &children, &count) == 0) return false;
    // Only the parent is needed, but Xlib allocates the child list anyway.
    if (children != nullptr) XFree(children);
    inner = parent;
  }
  return false;
}

bool has_focus(Display* dpy, Atom active_property, Window window) {
  // The property is what the window manager announces; the focus asked for below is where the
  // server really sends keys. Both must agree.
  if (active_window(dpy, active_property) != window) return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  // None and PointerRoot are special focus values rather than windows, so they must not reach the
  // tree walk. The focus is often on a child of the top-level window, hence is_within.
  return focus != None && focus != PointerRoot && is_within(dpy, focus, window);
}

}  // namespace

bool send_close_tab_keys(std::uint64_t target) {
  thread_local KeyConnection connection;
  Display* dpy = connection.get();
  if (dpy == nullptr || target == 0) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor)) return false;
  KeyCode control = XKeysymToKeycode(dpy, XK_Control_L);
  KeyCode w = XKeysymToKeycode(dpy, XK_w);
  // Key codes depend on the keyboard mapping; 0 means that no key produces the symbol.
  if (control == 0 || w == 0) return false;
  Window window = static_cast<Window>(target);
  // The grab keeps every other client, the window manager included, from
  // moving the focus between the check and the keys.
  auto previous = XSetErrorHandler(ignore_x_errors);
  XGrabServer(dpy);
  bool focused = has_focus(dpy, connection.active_window(), window);
  if (focused) {
    XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy, w, True, CurrentTime);
    XTestFakeKeyEvent(dpy, w, False, CurrentTime);
    XTestFakeKeyEvent(dpy, control, False, CurrentTime);
  }
  XUngrabServer(dpy);
  // Sends the queued ungrab, without which other clients would stay blocked, and collects errors
  // before the old handler returns.
  XSync(dpy, False);
  XSetErrorHandler(previous);
  // True means the keys were sent, not that a tab closed.
  return focused;
}

}  // namespace calmora::platform::x11
