// The X11 reads behind active_window and idle_seconds, done directly in C++:
// the reference for the page's round trip through the bridge.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/desktop.h"

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  std::vector<double> micros;
  micros.reserve(rounds);
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    auto window = calmora::platform::foreground_window();
    double idle = calmora::platform::idle_seconds();
    auto end = std::chrono::steady_clock::now();
    if (idle < 0 || (window && window->pid < 0)) return 1;
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  std::printf("{\"median_us\": %.1f, \"p99_us\": %.1f}\n", micros[micros.size() / 2],
              micros[std::min(micros.size() - 1, micros.size() * 99 / 100)]);
  return 0;
}
