// Our own COM objects of the WebView2 shell (mingw-w64 has no WRL): each
// answers QueryInterface for its interfaces and IUnknown, refuses others
// with E_NOINTERFACE, keeps its references balanced and goes at the last
// Release.
#include <gtest/gtest.h>

#include <memory>

#include "shell/windows/environment_options.h"
#include "shell/windows/handler.h"

namespace calmora::shell::windows {
namespace {

// One object under test. The row owns a single reference, which the loop in the test gives back
// with its last Release, so the object must not be used after that.
struct Row {
  const char* name;
  IUnknown* object;  // one reference, handed to the row
  std::vector<const IID*> answers;
  std::vector<const IID*> refuses;
  std::weak_ptr<int> alive;  // held by a handler's body: expires when the handler is deleted
};

// QueryInterface adds a reference for the caller, and the ComRef parameter drops its own on
// return. The object therefore ends up with a count of exactly 1, on which the numbers in the test
// below depend.
template <typename Interface>
IUnknown* unknown_of(ComRef<Interface> object) {
  IUnknown* unknown = nullptr;
  object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
  return unknown;  // the reference of `object` goes when it does
}

TEST(ComObjects, AnswerForTheirInterfacesRefuseOthersAndBalanceTheirReferences) {
  auto environment_sentinel = std::make_shared<int>(0);
  auto message_sentinel = std::make_shared<int>(0);
  std::vector<Row> rows;
  rows.push_back({"environment options",
                  unknown_of(ComRef<ICoreWebView2EnvironmentOptions>(new EnvironmentOptions())),
                  {&IID_IUnknown, &IID_ICoreWebView2EnvironmentOptions, &IID_ICoreWebView2EnvironmentOptions4},
                  {&IID_ICoreWebView2EnvironmentOptions2, &IID_ICoreWebView2CustomSchemeRegistration, &IID_IDispatch},
                  {}});
  rows.push_back({"custom scheme registration",
                  unknown_of(ComRef<ICoreWebView2CustomSchemeRegistration>(new CustomSchemeRegistration(L"calmora"))),
                  {&IID_IUnknown, &IID_ICoreWebView2CustomSchemeRegistration},
                  {&IID_ICoreWebView2EnvironmentOptions, &IID_IDispatch},
                  {}});
  rows.push_back({"environment completed handler",
                  unknown_of(make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                      [sentinel = environment_sentinel](HRESULT, ICoreWebView2Environment*) { return S_OK; })),
                  {&IID_IUnknown, &IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler},
                  {&IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, &IID_IDispatch},
                  environment_sentinel});
  rows.push_back(
      {"web message handler",
       unknown_of(make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
           [sentinel = message_sentinel](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) { return S_OK; })),
       {&IID_IUnknown, &IID_ICoreWebView2WebMessageReceivedEventHandler},
       {&IID_ICoreWebView2WebResourceRequestedEventHandler, &IID_IDispatch},
       message_sentinel});
  // The test lets go of its own shared pointers, so that only the copies captured in the handlers
  // keep the integers alive. Otherwise the weak pointers would never expire and the deletion check
  // would fail.
  environment_sentinel.reset();
  message_sentinel.reset();

  for (auto& row : rows) {
    ASSERT_NE(row.object, nullptr) << row.name;
    // Has to be read before the last Release. The first two rows carry an empty weak pointer,
    // which counts as expired from the start, so the deletion check is skipped for them.
    const bool watched = !row.alive.expired();
    for (const IID* iid : row.answers) {
      void* answer = nullptr;
      EXPECT_EQ(row.object->QueryInterface(*iid, &answer), S_OK) << row.name;
      ASSERT_NE(answer, nullptr) << row.name;
      // Every interface leads back to the same identity.
      IUnknown* identity = nullptr;
      // A COM interface pointer begins with the IUnknown methods, which is why the untyped answer
      // can be used as an IUnknown whichever interface was asked for.
      static_cast<IUnknown*>(answer)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
      EXPECT_EQ(identity, row.object) << row.name;
      // The row's reference, the answer and the identity make three, so the first Release returns
      // 2 and the next one 1. A different number means that QueryInterface added too many
      // references or too few.
      EXPECT_EQ(identity->Release(), 2u) << row.name;
      EXPECT_EQ(static_cast<IUnknown*>(answer)->Release(), 1u) << row.name;
    }
    for (const IID* iid : row.refuses) {
      // Starts as a non-null value to prove that a refusal writes null to the output instead of
      // leaving it untouched.
      void* answer = reinterpret_cast<void*>(1);
      EXPECT_EQ(row.object->QueryInterface(*iid, &answer), E_NOINTERFACE) << row.name;
      EXPECT_EQ(answer, nullptr) << row.name;
    }
    EXPECT_EQ(row.object->QueryInterface(IID_IUnknown, nullptr), E_POINTER) << row.name;
    // The count must be back at 1 after all the queries, refused ones included: AddRef gives 2,
    // then the two releases give 1 and 0, and the last one deletes the object.
    EXPECT_EQ(row.object->AddRef(), 2u) << row.name;
    EXPECT_EQ(row.object->Release(), 1u) << row.name;
    EXPECT_EQ(row.object->Release(), 0u) << row.name;
    if (watched) {
      EXPECT_TRUE(row.alive.expired()) << row.name;
    }
  }
}

// Takes over a string that a COM getter allocated: copies it, then frees it with the COM
// allocator. Null gives an empty string, and CoTaskMemFree accepts null as well.
std::wstring taken(LPWSTR text) {
  std::wstring copy = text == nullptr ? L"" : text;
  CoTaskMemFree(text);
  return copy;
}

TEST(ComObjects, CalmorasOptionsRegisterItsOwnSchemeAsSecureWithAHostForItsOwnOriginOnly) {
  auto options = calmora_environment_options();
  LPWSTR version = nullptr;
  ASSERT_EQ(options->get_TargetCompatibleBrowserVersion(&version), S_OK);
  EXPECT_EQ(taken(version), L"131.0.2903.40");

  // The scheme registrations are only reachable through this later interface, so the options
  // object has to answer for it too.
  auto with_schemes = options.query<ICoreWebView2EnvironmentOptions4>();
  ASSERT_TRUE(with_schemes);
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
  ASSERT_EQ(with_schemes->GetCustomSchemeRegistrations(&count, &schemes), S_OK);
  ASSERT_EQ(count, 1u);
  // The ComRef takes over the reference that came with the array element. The array is a separate
  // allocation, so it is freed on its own once the pointer has been read out of it.
  ComRef<ICoreWebView2CustomSchemeRegistration> scheme(schemes[0]);
  CoTaskMemFree(schemes);

  LPWSTR name = nullptr;
  ASSERT_EQ(scheme->get_SchemeName(&name), S_OK);
  EXPECT_EQ(taken(name), L"calmora");
  BOOL secure = FALSE;
  BOOL has_authority = FALSE;
  scheme->get_TreatAsSecure(&secure);
  scheme->get_HasAuthorityComponent(&has_authority);
  EXPECT_TRUE(secure);
  EXPECT_TRUE(has_authority);
  UINT32 origin_count = 0;
  LPWSTR* origins = nullptr;
  ASSERT_EQ(scheme->GetAllowedOrigins(&origin_count, &origins), S_OK);
  // An assertion that stops the test, because the next line reads the first element.
  ASSERT_EQ(origin_count, 1u);
  // The string and the array holding it are allocated separately: taken() frees the string, the
  // line after it the array.
  EXPECT_EQ(taken(origins[0]), L"calmora://localhost");
  CoTaskMemFree(origins);
}

}  // namespace
}  // namespace calmora::shell::windows
