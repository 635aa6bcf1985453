// The apartment count, task memory, the text forms of identifiers and vyn::ComObject's rules.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/com_object.h"
#include "platform/guid.h"
#include "platform/objbase.h"

namespace {

// Exercises the parts of the runtime that need neither a registry nor a library: nested entry into
// the apartment, strings handed out as task memory, and the counting and interface lookup
// inherited from vyn::ComObject. The lookup is tried on a small class with two interface branches,
// one of them two levels deep. Successful entries, S_OK and S_FALSE alike, are each paired with an
// exit, so the thread ends as it began.
TEST(ComRuntime, ApartmentIsCountedPerThread) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // CoInitialize asks for a different threading mode than the first entry, yet it counts as a
  // nested one. The depth is 3 after the next line, which is why three exits follow.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  // Starts as a failure, so S_OK can only come from the thread.
  HRESULT first = E_FAIL;
  std::thread([&] {
    first = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
  }).join();
  EXPECT_EQ(first, S_OK);  // another thread enters on its own
  OleUninitialize();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);  // left as often as entered: the next entry is a first
  CoUninitialize();
  int reserved = 0;
  EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
}

TEST(ComRuntime, TextFormsOfIdentifiersAreTaskMemory) {
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(IID_IClassFactory, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"{00000001-0000-0000-C000-000000000046}");
  CoTaskMemFree(text);
  ASSERT_EQ(StringFromIID(IID_IDispatch, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"{00020400-0000-0000-C000-000000000046}");
  // Grows the block from 39 characters, the terminator included, to 100; index 37 is the last
  // visible character.
  text = static_cast<LPOLESTR>(CoTaskMemRealloc(text, 100 * sizeof(OLECHAR)));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[37], u'}');  // the old contents stay
  // A size of 0 frees the block and returns null, so text must not be freed again.
  EXPECT_EQ(CoTaskMemRealloc(text, 0), nullptr);
  CoTaskMemFree(nullptr);
  EXPECT_EQ(StringFromCLSID(IID_IUnknown, nullptr), E_INVALIDARG);
}

// {9A0B1C2D-0000-4000-8000-00000000A001}
constexpr IID IID_IFirst = {0x9A0B1C2D, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xA0, 0x01}};
constexpr IID IID_ISecond = {0x9A0B1C2D, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xA0, 0x02}};
constexpr IID IID_ISecondMore = {0x9A0B1C2D, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xA0, 0x03}};

struct IFirst : IUnknown {
  STDMETHOD_(int, Which)() PURE;
};
struct ISecond : IUnknown {
  STDMETHOD_(int, Other)() PURE;
};
struct ISecondMore : ISecond {
  STDMETHOD_(int, More)() PURE;
};

}  // namespace

// These lines tie each interface to its base and its identifier, and they stand at global scope,
// between the two parts of the unnamed namespace.
VYN_INTERFACE_IID(IFirst, IUnknown, IID_IFirst)
VYN_INTERFACE_IID(ISecond, IUnknown, IID_ISecond)
VYN_INTERFACE_IID(ISecondMore, ISecond, IID_ISecondMore)

namespace {

// Lists only ISecondMore, yet must answer for its base ISecond too. The destructor reports through
// a flag that has to outlive the object.
class Both : public vyn::ComObject<Both, IFirst, ISecondMore> {
 public:
  explicit Both(bool* destroyed) : m_destroyed(destroyed) {}
  ~Both() override { *m_destroyed = true; }
  STDMETHODIMP_(int) Which() override { return 1; }
  STDMETHODIMP_(int) Other() override { return 2; }
  STDMETHODIMP_(int) More() override { return 3; }

 private:
  bool* m_destroyed;
};

TEST(ComObject, QueryInterfaceFollowsTheRulesAndCountsReferences) {
  bool destroyed = false;
  // The lock count belongs to the whole module, so only the difference is checked.
  const LONG before = vyn::ModuleLockCount().load();
  auto* object = new Both(&destroyed);
  EXPECT_EQ(vyn::ModuleLockCount().load(), before + 1);

  IUnknown* unknown = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  IFirst* first = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IFirst, reinterpret_cast<void**>(&first)), S_OK);
  EXPECT_EQ(first->Which(), 1);
  ISecond* second = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_ISecond, reinterpret_cast<void**>(&second)), S_OK);  // the base of ISecondMore
  EXPECT_EQ(second->Other(), 2);
  ISecondMore* more = nullptr;
  ASSERT_EQ(second->QueryInterface(IID_ISecondMore, reinterpret_cast<void**>(&more)), S_OK);
  EXPECT_EQ(more->More(), 3);
  EXPECT_EQ(static_cast<void*>(more), static_cast<void*>(second));

  // Every interface answers the same IUnknown.
  IUnknown* again = nullptr;
  ASSERT_EQ(more->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again, unknown);
  again->Release();

  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IFirst, nullptr), E_POINTER);

  // One reference from creation and four from the queries make 5, as again was already released;
  // this leaves 4.
  EXPECT_EQ(unknown->Release(), 4u);
  EXPECT_EQ(first->Release(), 3u);
  EXPECT_EQ(second->Release(), 2u);
  EXPECT_EQ(more->Release(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(object->Release(), 0u);  // the creator's reference
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(vyn::ModuleLockCount().load(), before);
}

}  // namespace
