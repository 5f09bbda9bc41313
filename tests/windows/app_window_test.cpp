// The shell's two windows as the window table sets them, made by the code
// calmora.exe uses (their web views aside: WebView2 does not run under Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/windows/app_window.h"

namespace calmora::shell::windows {
namespace {

// Turns a logical length into device pixels, with 96 DPI as scale 1: at 144 DPI, 720 logical
// pixels become 1080. MulDiv rounds to the nearest whole number.
int scaled(HWND window, int logical) { return MulDiv(logical, static_cast<int>(GetDpiForWindow(window)), 96); }

SIZE client_size(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

TEST(AppWindow, EachWindowHasTheFrameLayerAndSizesOfItsRow) {
  struct Row {
    const WindowSettings& settings;
    bool framed;
    bool topmost;
    bool in_taskbar;
    int minimum_width;  // logical; the client area a 100 × 100 request gets at least
    int minimum_height;
  };
  const std::vector<Row> rows = {
      {kMainWindow, true, false, true, 720, 560},
      {kInterstitialWindow, false, true, false, 0, 0},
  };
  for (const auto& row : rows) {
    AppWindow window(row.settings, {});
    HWND hwnd = window.handle();
    const std::string name = row.settings.label;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    // Comparing the whole mask, not just testing for a non-zero result, means a framed window
    // needs every one of these bits and a frameless one may have none.
    const DWORD frame = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    EXPECT_EQ(style & frame, row.framed ? frame : 0u) << name;
    EXPECT_EQ((extended & WS_EX_TOPMOST) != 0, row.topmost) << name;
    // Out of the taskbar as a tool window, never forced in with WS_EX_APPWINDOW.
    EXPECT_EQ((extended & WS_EX_TOOLWINDOW) == 0, row.in_taskbar) << name;
    EXPECT_EQ(extended & WS_EX_APPWINDOW, 0u) << name;
    EXPECT_FALSE(IsWindowVisible(hwnd)) << name;
    // Measured before the resize below, since that changes the client area the settings asked for.
    SIZE created = client_size(hwnd);
    EXPECT_EQ(created.cx, scaled(hwnd, row.settings.width)) << name;
    EXPECT_EQ(created.cy, scaled(hwnd, row.settings.height)) << name;

    // Windows asks the window for its limits (WM_GETMINMAXINFO) on every resize.
    SetWindowPos(hwnd, nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    SIZE smallest = client_size(hwnd);
    // A framed window is held at its scaled minimum, so at 96 DPI the main window's client area
    // stays 720 wide. The frameless one has no minimum and no border, so the 100 pixels asked for
    // are all client area: max(0, 100) is 100.
    EXPECT_EQ(smallest.cx, std::max(scaled(hwnd, row.minimum_width), row.framed ? 0 : 100)) << name;
    EXPECT_EQ(smallest.cy, std::max(scaled(hwnd, row.minimum_height), row.framed ? 0 : 100)) << name;
  }
}

TEST(AppWindow, TheMainWindowOpensCentredInTheWorkArea) {
  AppWindow window(kMainWindow, {});
  RECT placed{};
  GetWindowRect(window.handle(), &placed);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The gaps on both sides may differ by one pixel, because an odd remainder cannot be halved: 101
  // spare pixels split into 50 and 51.
  EXPECT_LE(std::abs((placed.left - work.left) - (work.right - placed.right)), 1);
  EXPECT_LE(std::abs((placed.top - work.top) - (work.bottom - placed.bottom)), 1);
}

TEST(AppWindow, TheInterstitialCoversItsWholeMonitorAboveEveryOtherWindow) {
  AppWindow other(kMainWindow, {});
  ShowWindow(other.handle(), SW_SHOW);
  AppWindow window(kInterstitialWindow, {});
  HMONITOR monitor = MonitorFromWindow(other.handle(), MONITOR_DEFAULTTOPRIMARY);
  // Nothing here calls ShowWindow for this window, so the visibility checked below has to come
  // from cover_monitor itself.
  window.cover_monitor(monitor);

  MONITORINFO info{};
  // GetMonitorInfoW needs the structure's size filled in before the call and fails without it.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
  RECT placed{};
  GetWindowRect(window.handle(), &placed);
  EXPECT_TRUE(EqualRect(&placed, &info.rcMonitor))
      << placed.left << "," << placed.top << " " << placed.right << "," << placed.bottom;
  // A client area as large as the monitor shows that no border or caption takes up any of it.
  SIZE client = client_size(window.handle());
  EXPECT_EQ(client.cx, info.rcMonitor.right - info.rcMonitor.left);
  EXPECT_EQ(client.cy, info.rcMonitor.bottom - info.rcMonitor.top);
  EXPECT_TRUE(IsWindowVisible(window.handle()));
  EXPECT_NE(GetWindowLongPtrW(window.handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Above the other window, which is not topmost.
  for (HWND above = GetWindow(window.handle(), GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
    // GW_HWNDPREV steps upwards in the z-order, so this walk visits what lies above the
    // interstitial and must not meet the main window there.
    EXPECT_NE(above, other.handle());
  }
}

TEST(AppWindow, ACloseRequestClosesNeitherWindowAndOnlyTheMainOneHearsOfIt) {
  int requests = 0;
  AppWindow::Events events;
  // The callback keeps a reference to the counter, which is declared before the window and so
  // outlives it.
  events.close_requested = [&] { ++requests; };
  AppWindow main(kMainWindow, events);
  AppWindow interstitial(kInterstitialWindow, {});
  ShowWindow(main.handle(), SW_SHOW);
  interstitial.cover_monitor(MonitorFromWindow(main.handle(), MONITOR_DEFAULTTOPRIMARY));

  // SendMessageW returns only after the window procedure has handled the message, so the count can
  // be checked without running a message loop.
  SendMessageW(main.handle(), WM_CLOSE, 0, 0);
  SendMessageW(interstitial.handle(), WM_CLOSE, 0, 0);
  // Alt+F4 on the block screen comes as the system command.
  SendMessageW(interstitial.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  // The main window's WM_CLOSE accounts for the one request. The two sent to the interstitial must
  // not reach this counter, and its empty events must not be a problem either.
  EXPECT_EQ(requests, 1);
  for (HWND hwnd : {main.handle(), interstitial.handle()}) {
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
  }
}

}  // namespace
}  // namespace calmora::shell::windows
