/*
 * Holds the options WebView2 reads when it creates its environment, and the registration of the
 * "calmora" scheme among them. Text and lists cross the COM boundary as copies: setters copy what
 * they are given, and getters allocate with CoTaskMemAlloc for the caller to free. Registrations
 * are shared by reference count instead. calmora_environment_options fills in the registration,
 * attaches it to the options and returns them to the caller, who must pass them on before the
 * environment is created.
 */
#include "shell/windows/environment_options.h"

#include <cstring>

namespace calmora::shell::windows {

namespace {

// The runtime version this SDK was made for: older runtimes lack its APIs.
constexpr const wchar_t* kTargetRuntimeVersion = L"131.0.2903.40";

// A copy the caller frees with CoTaskMemFree, as the getters promise.
HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // The 1 is for the terminating null: "calmora" has 7 characters, so 8 × 2 = 16 bytes on Windows.
  std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// Lets setters take null, which is stored as empty text; the getter then hands out an allocated
// empty string, not null.
std::wstring text_of(LPCWSTR value) { return value == nullptr ? std::wstring() : std::wstring(value); }

HRESULT hand_out(BOOL value, BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

// The target version is filled in from the start, so it is reported even when no setter is called.
EnvironmentOptions::EnvironmentOptions() : target_version_(kTargetRuntimeVersion) {}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
  return hand_out(additional_arguments_, value);
}
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
  additional_arguments_ = text_of(value);
  return S_OK;
}
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) { return hand_out(language_, value); }
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) {
  language_ = text_of(value);
  return S_OK;
}
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
  return hand_out(target_version_, value);
}
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
  target_version_ = text_of(value);
  return S_OK;
}
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
  return hand_out(single_sign_on_, allow);
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
  single_sign_on_ = allow;
  return S_OK;
}

HRESULT EnvironmentOptions::GetCustomSchemeRegistrations(UINT32* count,
                                                         ICoreWebView2CustomSchemeRegistration*** registrations) {
  // Both results are cleared before anything can fail, so the caller sees an empty list unless the
  // whole array has been built.
  if (count == nullptr || registrations == nullptr) return E_POINTER;
  *count = 0;
  *registrations = nullptr;
  // An empty list is a success with a null array, leaving the caller nothing to free.
  if (schemes_.empty()) return S_OK;
  auto* array = static_cast<ICoreWebView2CustomSchemeRegistration**>(
      CoTaskMemAlloc(schemes_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*)));
  if (array == nullptr) return E_OUTOFMEMORY;
  for (std::size_t i = 0; i < schemes_.size(); ++i) {
    array[i] = schemes_[i].get();
    // The caller receives a reference of its own for each entry and must release it, besides
    // freeing the array.
    array[i]->AddRef();
  }
  *count = static_cast<UINT32>(schemes_.size());
  *registrations = array;
  return S_OK;
}

HRESULT EnvironmentOptions::SetCustomSchemeRegistrations(UINT32 count,
                                                         ICoreWebView2CustomSchemeRegistration** registrations) {
  // A null array is accepted with a count of 0, which empties the list.
  if (count > 0 && registrations == nullptr) return E_POINTER;
  // The new list takes its references before the old one gives up its own, so an object present in
  // both stays alive throughout.
  std::vector<ComRef<ICoreWebView2CustomSchemeRegistration>> schemes;
  for (UINT32 i = 0; i < count; ++i)
    schemes.push_back(ComRef<ICoreWebView2CustomSchemeRegistration>::share(registrations[i]));
  schemes_ = std::move(schemes);
  return S_OK;
}

CustomSchemeRegistration::CustomSchemeRegistration(std::wstring scheme) : scheme_(std::move(scheme)) {}

HRESULT CustomSchemeRegistration::get_SchemeName(LPWSTR* name) { return hand_out(scheme_, name); }
HRESULT CustomSchemeRegistration::get_TreatAsSecure(BOOL* secure) { return hand_out(secure_, secure); }
HRESULT CustomSchemeRegistration::put_TreatAsSecure(BOOL secure) {
  secure_ = secure;
  return S_OK;
}
HRESULT CustomSchemeRegistration::get_HasAuthorityComponent(BOOL* has_authority) {
  return hand_out(has_authority_, has_authority);
}
HRESULT CustomSchemeRegistration::put_HasAuthorityComponent(BOOL has_authority) {
  has_authority_ = has_authority;
  return S_OK;
}

HRESULT CustomSchemeRegistration::GetAllowedOrigins(UINT32* count, LPWSTR** origins) {
  if (count == nullptr || origins == nullptr) return E_POINTER;
  *count = 0;
  *origins = nullptr;
  if (allowed_origins_.empty()) return S_OK;
  auto* array = static_cast<LPWSTR*>(CoTaskMemAlloc(allowed_origins_.size() * sizeof(LPWSTR)));
  if (array == nullptr) return E_OUTOFMEMORY;
  for (std::size_t i = 0; i < allowed_origins_.size(); ++i) {
    if (HRESULT result = hand_out(allowed_origins_[i], &array[i]); FAILED(result)) {
      // Frees only the strings already copied: when the third fails, i is 2 and entries 0 and 1
      // are freed, then the array. The caller still sees a count of 0 and null.
      for (std::size_t j = 0; j < i; ++j) CoTaskMemFree(array[j]);
      CoTaskMemFree(array);
      return result;
    }
  }
  *count = static_cast<UINT32>(allowed_origins_.size());
  *origins = array;
  return S_OK;
}

HRESULT CustomSchemeRegistration::SetAllowedOrigins(UINT32 count, LPCWSTR* origins) {
  if (count > 0 && origins == nullptr) return E_POINTER;
  std::vector<std::wstring> allowed;
  // Copies each origin, so the caller's strings need not outlive the call; a null entry becomes
  // empty text.
  for (UINT32 i = 0; i < count; ++i) allowed.push_back(text_of(origins[i]));
  allowed_origins_ = std::move(allowed);
  return S_OK;
}

ComRef<ICoreWebView2EnvironmentOptions> calmora_environment_options() {
  // `new` starts with a count of 1, which ComRef takes over without adding another.
  ComRef<ICoreWebView2CustomSchemeRegistration> scheme(new CustomSchemeRegistration(L"calmora"));
  scheme->put_TreatAsSecure(TRUE);
  scheme->put_HasAuthorityComponent(TRUE);
  LPCWSTR origins[] = {L"calmora://localhost"};
  scheme->SetAllowedOrigins(1, origins);

  ComRef<ICoreWebView2EnvironmentOptions> options(new EnvironmentOptions());
  ICoreWebView2CustomSchemeRegistration* schemes[] = {scheme.get()};
  // The setter belongs to another interface of the same object, hence the query; that extra
  // reference ends with this statement. The registration's count is now 2 and falls to 1 when
  // `scheme` goes out of scope, leaving the options as its owner.
  options.query<ICoreWebView2EnvironmentOptions4>()->SetCustomSchemeRegistrations(1, schemes);
  return options;
}

}  // namespace calmora::shell::windows
