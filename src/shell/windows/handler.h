#pragma once

#include <functional>
#include <utility>

#include "shell/windows/com_object.h"

namespace calmora::shell::windows {

namespace detail {
template <typename Method>
struct InvokeOf;
template <typename Interface, typename... Arguments>
struct InvokeOf<HRESULT (STDMETHODCALLTYPE Interface::*)(Arguments...)> {
  using Body = std::function<HRESULT(Arguments...)>;

  class Handler final : public ComObject<Interface> {
   public:
    explicit Handler(Body body) : body_(std::move(body)) {}
    HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override { return body_(arguments...); }

   private:
    Body body_;
  };
};
}  // namespace detail

// A WebView2 completion or event handler (any interface with one Invoke)
// that runs `body`; `body` takes Invoke's arguments and answers its HRESULT.
template <typename Interface, typename Body>
ComRef<Interface> make_handler(Body body) {
  using Invoke = detail::InvokeOf<decltype(&Interface::Invoke)>;
  return ComRef<Interface>(new typename Invoke::Handler(typename Invoke::Body(std::move(body))));
}

}  // namespace calmora::shell::windows
