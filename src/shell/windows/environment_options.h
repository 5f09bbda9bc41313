#pragma once

#include <string>
#include <vector>

#include "shell/windows/com_object.h"

namespace calmora::shell::windows {

// What the web view's environment is created with. The SDK's own classes for
// this need WRL, which mingw-w64 lacks.
class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions4> {
 public:
  EnvironmentOptions();

  // ICoreWebView2EnvironmentOptions
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;

  // ICoreWebView2EnvironmentOptions4
  HRESULT STDMETHODCALLTYPE
  GetCustomSchemeRegistrations(UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override;
  HRESULT STDMETHODCALLTYPE
  SetCustomSchemeRegistrations(UINT32 count, ICoreWebView2CustomSchemeRegistration** registrations) override;

 private:
  ~EnvironmentOptions() override = default;

  std::wstring additional_arguments_;
  std::wstring language_;
  std::wstring target_version_;
  BOOL single_sign_on_ = FALSE;
  std::vector<ComRef<ICoreWebView2CustomSchemeRegistration>> schemes_;
};

// A scheme whose addresses the page may load, served by the shell.
class CustomSchemeRegistration final : public ComObject<ICoreWebView2CustomSchemeRegistration> {
 public:
  explicit CustomSchemeRegistration(std::wstring scheme);

  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* secure) override;
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL secure) override;
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override;
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 count, LPCWSTR* origins) override;
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* has_authority) override;
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL has_authority) override;

 private:
  ~CustomSchemeRegistration() override = default;

  std::wstring scheme_;
  BOOL secure_ = FALSE;
  BOOL has_authority_ = FALSE;
  std::vector<std::wstring> allowed_origins_;
};

// The options Calmora's web views use: the page's own scheme "calmora",
// secure and with a host (so its origin is calmora://localhost, the origin
// the LAN server accepts), reachable from that origin only.
ComRef<ICoreWebView2EnvironmentOptions> calmora_environment_options();

}  // namespace calmora::shell::windows
