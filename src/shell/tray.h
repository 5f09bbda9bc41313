#pragma once

#include <functional>
#include <string>

typedef struct _AppIndicator AppIndicator;

namespace calmora::shell {

// The indicator "calmora" with its menu of seven entries.
class Tray {
 public:
  using Dispatch = std::function<void(const std::string& id)>;

  // Throws std::runtime_error when the indicator or its menu cannot be made.
  Tray(const std::string& icon_folder, Dispatch dispatch, std::function<void()> quit);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  void set_title(const std::string& text);

 private:
  AppIndicator* indicator_ = nullptr;
  Dispatch dispatch_;
  std::function<void()> quit_;
};

}  // namespace calmora::shell
