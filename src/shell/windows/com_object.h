#pragma once

// The COM plumbing of the WebView2 shell: mingw-w64 has no WRL, so our own
// objects (environment options, scheme registrations, event handlers) share
// this reference counting and QueryInterface.
#include <windows.h>

#include <atomic>
#include <utility>

#include "WebView2.h"

namespace calmora::shell::windows {

// The IID of an interface (the IID_* constants: __uuidof does not link for
// the SDK's interfaces with mingw-w64).
template <typename Interface>
const IID& interface_id();

#define CALMORA_INTERFACE_ID(Interface)         \
  template <>                                   \
  inline const IID& interface_id<Interface>() { \
    return IID_##Interface;                     \
  }

CALMORA_INTERFACE_ID(IUnknown)
CALMORA_INTERFACE_ID(ICoreWebView2EnvironmentOptions)
CALMORA_INTERFACE_ID(ICoreWebView2EnvironmentOptions4)
CALMORA_INTERFACE_ID(ICoreWebView2CustomSchemeRegistration)
CALMORA_INTERFACE_ID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler)
CALMORA_INTERFACE_ID(ICoreWebView2WebMessageReceivedEventHandler)
CALMORA_INTERFACE_ID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler)
CALMORA_INTERFACE_ID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler)
CALMORA_INTERFACE_ID(ICoreWebView2WebResourceRequestedEventHandler)
CALMORA_INTERFACE_ID(ICoreWebView2NavigationStartingEventHandler)
CALMORA_INTERFACE_ID(ICoreWebView2NewWindowRequestedEventHandler)
CALMORA_INTERFACE_ID(ICoreWebView2DocumentTitleChangedEventHandler)

#undef CALMORA_INTERFACE_ID

// A COM object answering for `Interfaces` (and IUnknown, as the first of
// them); created with a reference count of 1, deleted at the last Release.
template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
      *object = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      ((IsEqualIID(iid, interface_id<Interfaces>()) && *object == nullptr
            ? (*object = static_cast<Interfaces*>(this), true)
            : false),
       ...);
    }
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  template <typename Head, typename...>
  struct FirstOf {
    using type = Head;
  };
  using First = typename FirstOf<Interfaces...>::type;

  std::atomic<ULONG> references_{1};
};

// Owns one reference to a COM interface.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller holds.
  explicit ComRef(Interface* owned) : pointer_(owned) {}
  ComRef(const ComRef& other) : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComRef() {
    if (pointer_ != nullptr) pointer_->Release();
  }

  // A further reference to an object someone else holds.
  static ComRef share(Interface* borrowed) {
    if (borrowed != nullptr) borrowed->AddRef();
    return ComRef(borrowed);
  }

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For calls that hand out a new reference; releases the one held.
  Interface** put() {
    *this = ComRef();
    return &pointer_;
  }

  // The same object through another of its interfaces; empty when it has none.
  template <typename Other>
  ComRef<Other> query() const {
    ComRef<Other> other;
    if (pointer_ != nullptr) pointer_->QueryInterface(interface_id<Other>(), reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace calmora::shell::windows
