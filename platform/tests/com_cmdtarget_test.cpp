// CCmdTarget as a COM object: reference counts, interface maps with embedded parts, and
// dispatch maps behind its IDispatch.
#include "platform/com_cmdtarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace {

// {7E2D3B60-0000-4000-8000-0000000000F1}
constexpr IID IID_IGauge = {0x7E2D3B60, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xF1}};

// The embedded Gauge part implements this custom interface, so the tests can reach the object both
// through its interface map and through IDispatch.
struct IGauge : IUnknown {
  STDMETHOD(Read)(LONG* value) PURE;
};

// Counts runs of the CGauge destructor, those of derived classes included. It lives across tests,
// so a test that checks it sets it to zero first.
int g_destroyed = 0;

// The automation object under test. Its public fields let a test compare what a call through
// IDispatch did with the C++ state, while the members it calls stay protected and are reached
// through the dispatch map.
class CGauge : public CCmdTarget {
 public:
  // Without EnableAutomation, GetIDispatch(FALSE) returns null, as the plain CCmdTarget in the
  // first test shows.
  CGauge() { EnableAutomation(); }
  ~CGauge() override { ++g_destroyed; }

  LONG m_level = 3;
  double m_limit = 0;
  int m_limitChanges = 0;
  CString m_label = u"tank";

 protected:
  LONG Add(LONG a, LONG b) { return a + b; }
  CString Greet(LPCTSTR name, BOOL loud) { return CString(loud ? u"HELLO " : u"hello ") + name; }
  // Adds to the caller's own variable through a VT_I4 reference: with a level of 9, a counter of 1
  // becomes 10.
  void Bump(LONG* value) { *value += m_level; }
  LONG GetLevel() { return m_level; }
  void SetLevel(LONG value) { m_level = value; }
  // TRUE adds a reference for the caller. The result VARIANT then owns it, and VariantClear gives
  // it back.
  LPDISPATCH GetSelf() { return GetIDispatch(TRUE); }
  // The exception does not leave Invoke. The caller gets DISP_E_EXCEPTION, with this code in scode
  // and a wCode of 0.
  void Refuse() { AfxThrowOleException(E_ACCESSDENIED); }
  // Here the number travels in wCode and scode stays S_OK, the reverse of Refuse; the text becomes
  // the description.
  void Fault() { AfxThrowOleDispatchException(1000, u"Object already exists"); }
  // Named by the DISP_PROPERTY_NOTIFY entry, so a put of Limit through IDispatch raises the count;
  // writing m_limit from C++ does not.
  void OnLimitChanged() { ++m_limitChanges; }

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Gauge, IGauge)
  STDMETHOD(Read)(LONG* value) override;
  // Declares the nested class XGauge and its instance inside CGauge. The part has no count of its
  // own, so its IUnknown methods forward to the object that holds it.
  END_INTERFACE_PART(Gauge)
};

// An entry without an explicit ID gets its place in the map, counted from 1, as its DISPID: Add is
// 1 and Level is 2, while Refuse keeps its given 77. The tests check these numbers, so an entry
// put in front of others changes them. The VT and VTS codes must agree with the signature of each
// member. DISP_DEFVALUE lets Level also answer to DISPID_VALUE.
BEGIN_DISPATCH_MAP(CGauge, CCmdTarget)
DISP_FUNCTION(CGauge, "Add", Add, VT_I4, VTS_I4 VTS_I4)
DISP_PROPERTY_EX(CGauge, "Level", GetLevel, SetLevel, VT_I4)
DISP_PROPERTY_EX(CGauge, "Self", GetSelf, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION(CGauge, "Greet", Greet, VT_BSTR, VTS_BSTR VTS_BOOL)
DISP_PROPERTY(CGauge, "Label", m_label, VT_BSTR)
DISP_PROPERTY_NOTIFY(CGauge, "Limit", m_limit, OnLimitChanged, VT_R8)
DISP_FUNCTION(CGauge, "Bump", Bump, VT_EMPTY, VTS_PI4)
DISP_FUNCTION_ID(CGauge, "Refuse", 77, Refuse, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CGauge, "Fault", Fault, VT_EMPTY, VTS_NONE)
DISP_DEFVALUE(CGauge, "Level")
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CGauge, CCmdTarget)
INTERFACE_PART(CGauge, IID_IGauge, Gauge)
END_INTERFACE_MAP()

STDMETHODIMP CGauge::XGauge::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  // Works out pThis, the CGauge around this part, from the part's fixed place in it. The other
  // part methods do the same before they touch the object.
  METHOD_PROLOGUE(CGauge, Gauge)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}
// Counts on the object, so references taken through the part, IUnknown or IDispatch all add up in
// one number.
STDMETHODIMP_(ULONG) CGauge::XGauge::AddRef() {
  METHOD_PROLOGUE(CGauge, Gauge)
  return pThis->ExternalAddRef();
}
STDMETHODIMP_(ULONG) CGauge::XGauge::Release() {
  METHOD_PROLOGUE(CGauge, Gauge)
  return pThis->ExternalRelease();
}
// Reads the live field of the outer object, so a level put through IDispatch would show here as
// well.
STDMETHODIMP CGauge::XGauge::Read(LONG* value) {
  METHOD_PROLOGUE(CGauge, Gauge)
  *value = pThis->m_level;
  return S_OK;
}

// A derived class adds members; its base's follow with their DISPIDs in the next level.
class CBigGauge : public CGauge {
 protected:
  LONG Twice(LONG v) { return 2 * v; }
  DECLARE_DISPATCH_MAP()
};

// The most derived map is the first level, so Twice gets 1. Entries of the base map have 0x10000
// added per level, which turns Add from 1 into 0x10001. An explicit ID such as 77 is the same at
// each level.
BEGIN_DISPATCH_MAP(CBigGauge, CGauge)
DISP_FUNCTION(CBigGauge, "Twice", Twice, VT_I4, VTS_I4)
END_DISPATCH_MAP()

DISPID IdOf(IDispatch* dispatch, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // If the lookup fails, the expectation records it with the name and the test goes on, with
  // whatever ID the lookup left here.
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << vyn::Utf16ToUtf8(name);
  return id;
}

// Calls a member by name with arguments in reading order. It takes over the arguments and owns the
// result, but holds no reference on dispatch, so the object must outlive the calls. The strings in
// excep are left for the test to free.
struct Invoker {
  IDispatch* dispatch;
  VARIANT result{};
  EXCEPINFO excep{};

  HRESULT operator()(const char16_t* name, WORD flags, std::vector<VARIANT> args) {
    // DISPPARAMS holds arguments last first: a call with 2 and "40" is passed as "40", 2.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A put has to name its new value with DISPID_PROPERTYPUT. After the reversal the value, given
    // last, stands first, where named arguments belong.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    // Frees the result of the call before. This also returns the reference that a get of Self left
    // in it, which the final count of zero relies on.
    VariantClear(&result);
    const HRESULT hr = dispatch->Invoke(IdOf(dispatch, name), IID_NULL, 0, flags, &params, &result, &excep, nullptr);
    // The callee does not free its arguments, so the BSTRs made by Text end here. Clearing a
    // VT_BYREF variant leaves the variable it points to alone.
    for (VARIANT& arg : reversed) VariantClear(&arg);
    return hr;
  }
  ~Invoker() { VariantClear(&result); }
};

VARIANT I4(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}
VARIANT Text(const char16_t* t) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = SysAllocString(t);
  return x;
}

// Follows one reference count through the object, its part, IUnknown and IDispatch.
TEST(ComCmdTarget, ReferenceCountsAndInterfaceMapAnswerForTheObject) {
  g_destroyed = 0;
  // A new object starts with one reference, held by its creator. Each successful query below adds
  // one.
  auto* gauge = new CGauge;
  IGauge* part = nullptr;
  ASSERT_EQ(gauge->ExternalQueryInterface(&IID_IGauge, reinterpret_cast<void**>(&part)), S_OK);
  LONG value = 0;
  EXPECT_EQ(part->Read(&value), S_OK);
  EXPECT_EQ(value, 3);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(part));  // the first part is the identity
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  // FALSE hands out the pointer without counting it, so this check does not disturb the counts
  // below.
  EXPECT_EQ(dispatch, gauge->GetIDispatch(FALSE));
  EXPECT_EQ(CCmdTarget::FromIDispatch(dispatch), gauge);
  void* none = nullptr;
  // An interface found in no map gives E_NOINTERFACE and leaves no pointer behind.
  EXPECT_EQ(static_cast<HRESULT>(gauge->ExternalQueryInterface(&IID_ITypeInfo, &none)), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // The creation reference and three queries made four. The releases count down 3, 2, 1 across
  // three different pointers, which shows that they share one count.
  EXPECT_EQ(part->Release(), 3u);
  EXPECT_EQ(unknown->Release(), 2u);
  EXPECT_EQ(dispatch->Release(), 1u);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(gauge->ExternalRelease(), 0u);  // the creation reference: OnFinalRelease deletes
  EXPECT_EQ(g_destroyed, 1);

  CCmdTarget plain;
  EXPECT_EQ(plain.GetIDispatch(FALSE), nullptr);  // automation not enabled
  EXPECT_EQ(CCmdTarget::FromIDispatch(nullptr), nullptr);
}

TEST(ComCmdTarget, DispatchMapServesMembersPropertiesAndFailures) {
  auto* gauge = new CGauge;
  Invoker call{gauge->GetIDispatch(FALSE)};
  // Names are matched without regard to case: "add" finds Add, and "level" below finds Level.
  EXPECT_EQ(IdOf(call.dispatch, u"add"), 1);
  EXPECT_EQ(IdOf(call.dispatch, u"Level"), 2);
  EXPECT_EQ(IdOf(call.dispatch, u"Refuse"), 77);

  // The text "40" is converted to the declared VT_I4 before Add runs, so the sum is 2 + 40 = 42.
  EXPECT_EQ(call(u"Add", DISPATCH_METHOD, {I4(2), Text(u"40")}), S_OK);
  EXPECT_EQ(call.result.vt, VT_I4);
  EXPECT_EQ(call.result.lVal, 42);

  EXPECT_EQ(call(u"Level", DISPATCH_PROPERTYPUT, {Text(u"9")}), S_OK);
  EXPECT_EQ(gauge->m_level, 9);
  EXPECT_EQ(call(u"level", DISPATCH_PROPERTYGET, {}), S_OK);
  EXPECT_EQ(call.result.lVal, 9);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  // DISPID_VALUE reaches Level through DISP_DEFVALUE. Null pointers for the exception information
  // and the argument index are accepted here.
  EXPECT_EQ(call.dispatch->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(value.lVal, 9);

  // A read-only property: no put.
  EXPECT_EQ(call(u"Self", DISPATCH_PROPERTYGET, {}), S_OK);
  ASSERT_EQ(call.result.vt, VT_DISPATCH);
  // The result holds its own reference on the object; the next call clears it.
  EXPECT_EQ(call.result.pdispVal, call.dispatch);
  EXPECT_EQ(call(u"Self", DISPATCH_PROPERTYPUT, {I4(1)}), DISP_E_MEMBERNOTFOUND);

  // The number 1 is converted to the declared VT_BOOL and so picks the loud greeting.
  EXPECT_EQ(call(u"Greet", DISPATCH_METHOD, {Text(u"Ann"), I4(1)}), S_OK);
  ASSERT_EQ(call.result.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(call.result.bstrVal), u"HELLO Ann");

  EXPECT_EQ(call(u"Label", DISPATCH_PROPERTYPUT, {Text(u"silo")}), S_OK);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(gauge->m_label)), u"silo");
  EXPECT_EQ(call(u"Label", DISPATCH_PROPERTYGET, {}), S_OK);
  EXPECT_EQ(std::u16string(call.result.bstrVal), u"silo");

  // The text becomes the double 1.5, which binary floating point holds exactly, so the plain
  // comparison is sound. One put means one notification.
  EXPECT_EQ(call(u"Limit", DISPATCH_PROPERTYPUT, {Text(u"1.5")}), S_OK);
  EXPECT_EQ(gauge->m_limit, 1.5);
  EXPECT_EQ(gauge->m_limitChanges, 1);

  LONG counter = 1;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  // The variant only points at the local counter. Bump adds the level of 9 put above, which makes
  // 1 into 10.
  ref.plVal = &counter;
  EXPECT_EQ(call(u"Bump", DISPATCH_METHOD, {ref}), S_OK);
  EXPECT_EQ(counter, 10);

  EXPECT_EQ(call(u"Refuse", DISPATCH_METHOD, {}), DISP_E_EXCEPTION);
  EXPECT_EQ(call.excep.scode, E_ACCESSDENIED);
  EXPECT_EQ(call.excep.wCode, 0);
  // The strings belong to the caller and the next failure overwrites excep, so they are freed
  // between the two calls.
  SysFreeString(call.excep.bstrSource);
  SysFreeString(call.excep.bstrDescription);
  // A member's own error code and text reach the caller in the exception information.
  EXPECT_EQ(call(u"Fault", DISPATCH_METHOD, {}), DISP_E_EXCEPTION);
  EXPECT_EQ(call.excep.wCode, 1000);
  EXPECT_EQ(call.excep.scode, S_OK);
  EXPECT_EQ(std::u16string(call.excep.bstrDescription), u"Object already exists");
  EXPECT_EQ(call.excep.dwHelpContext, 0u);
  SysFreeString(call.excep.bstrSource);
  SysFreeString(call.excep.bstrDescription);

  // The type information describes the map.
  ITypeInfo* info = nullptr;
  ASSERT_EQ(call.dispatch->GetTypeInfo(0, 0, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->cVars, 4);   // Level, Label, Limit and Level as the value
  EXPECT_EQ(attr->cFuncs, 6);  // Add, Self (read-only), Greet, Bump, Refuse, Fault
  // The attributes go back to the type information that handed them out, so this comes before its
  // Release.
  info->ReleaseTypeAttr(attr);
  info->Release();
  // Zero shows that no call above, the get of Self included, left a reference behind.
  EXPECT_EQ(gauge->ExternalRelease(), 0u);
}

TEST(ComCmdTarget, DerivedMapsAddToTheirBase) {
  auto* gauge = new CBigGauge;
  Invoker call{gauge->GetIDispatch(FALSE)};
  EXPECT_EQ(IdOf(call.dispatch, u"Twice"), 1);
  EXPECT_EQ(IdOf(call.dispatch, u"Add"), 0x10001);
  EXPECT_EQ(IdOf(call.dispatch, u"Refuse"), 77);
  EXPECT_EQ(call(u"Twice", DISPATCH_METHOD, {I4(21)}), S_OK);
  EXPECT_EQ(call.result.lVal, 42);
  EXPECT_EQ(call(u"Add", DISPATCH_METHOD, {I4(1), I4(2)}), S_OK);
  EXPECT_EQ(call.result.lVal, 3);
  IGauge* part = nullptr;
  EXPECT_EQ(gauge->ExternalQueryInterface(&IID_IGauge, reinterpret_cast<void**>(&part)), S_OK);  // the base's map
  part->Release();
  EXPECT_EQ(gauge->ExternalRelease(), 0u);
}

// The IDispatch part finds its object from its place in the command target, also when the
// command target is not the first base of the object and objects lie side by side.
struct CReadings {
  // The virtual destructor and the three doubles give this base a size of its own, which moves the
  // CCmdTarget base away from the start of CTaggedGauge.
  virtual ~CReadings() = default;
  double m_values[3] = {1, 2, 3};
};

class CTaggedGauge : public CReadings, public CGauge {};

TEST(ComCmdTarget, TheDispatchPartFindsItsObjectWhereverTheTargetLies) {
  std::vector<CTaggedGauge*> gauges{new CTaggedGauge, new CTaggedGauge, new CTaggedGauge};
  for (size_t n = 0; n < gauges.size(); ++n) {
    CTaggedGauge* gauge = gauges[n];
    // Levels 10, 11 and 12 tell the objects apart, so a part that found a neighbour would return a
    // wrong number.
    gauge->m_level = static_cast<LONG>(10 + n);
    // Makes sure that the layout really is the one this test is about; with both addresses equal
    // it would prove nothing.
    ASSERT_NE(static_cast<void*>(static_cast<CCmdTarget*>(gauge)), static_cast<void*>(gauge));
  }
  for (size_t n = 0; n < gauges.size(); ++n) {
    CTaggedGauge* gauge = gauges[n];
    IDispatch* dispatch = gauge->GetIDispatch(FALSE);
    EXPECT_EQ(CCmdTarget::FromIDispatch(dispatch), static_cast<CCmdTarget*>(gauge));
    Invoker call{dispatch};
    EXPECT_EQ(call(u"Level", DISPATCH_PROPERTYGET, {}), S_OK);
    EXPECT_EQ(call.result.lVal, static_cast<LONG>(10 + n));
    // Creation and this AddRef make 2, the query makes 3, and the two releases lead back to 2 and
    // 1.
    EXPECT_EQ(dispatch->AddRef(), 2u);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(dispatch->Release(), 1u);
  }
  g_destroyed = 0;
  // Gives up the creation reference through the IDispatch part, so the whole object has to be
  // destroyed from a pointer into its middle.
  for (CTaggedGauge* gauge : gauges) EXPECT_EQ(gauge->GetIDispatch(FALSE)->Release(), 0u);
  EXPECT_EQ(g_destroyed, 3);
}

}  // namespace

namespace {

// A property whose index may be left out: a call without it reaches the member as a missing
// VARIANT, the optional index of the type library's declaration.
class CCells : public CCmdTarget {
 public:
  CCells() { EnableAutomation(); }
  // The value used when the index is left out; m_cell serves calls with an index.
  LONG m_whole = 0;
  LONG m_cell = 0;

 protected:
  // A left out index arrives as VT_ERROR with DISP_E_PARAMNOTFOUND. Otherwise lVal is read without
  // a conversion, so the tests pass a VT_I4. Adding it to the cell shows that the index arrived: 9
  // with index 1 gives 10.
  LONG GetCell(const VARIANT& index) {
    return index.vt == VT_ERROR && index.scode == DISP_E_PARAMNOTFOUND ? m_whole : m_cell + index.lVal;
  }
  void SetCell(const VARIANT& index, LONG value) {
    if (index.vt == VT_ERROR && index.scode == DISP_E_PARAMNOTFOUND)
      m_whole = value;
    else
      m_cell = value;
  }
  DECLARE_DISPATCH_MAP()
};

// The parameter list names only the index; the new value of a put follows it as the last argument
// of SetCell.
BEGIN_DISPATCH_MAP(CCells, CCmdTarget)
DISP_PROPERTY_PARAM_ID(CCells, "Cell", 14, GetCell, SetCell, VT_I4, VTS_OPTIONAL VTS_VARIANT)
END_DISPATCH_MAP()

}  // namespace

TEST(ComCmdTarget, AnOptionalParameterMayBeLeftOut) {
  auto* cells = new CCells;
  Invoker invoke{cells->GetIDispatch(FALSE)};
  ASSERT_EQ(invoke(u"Cell", DISPATCH_PROPERTYPUT, {I4(5)}), S_OK);
  EXPECT_EQ(cells->m_whole, 5);
  // Index 2 comes first and the value 9 last, which puts 9 in front after Invoker's reversal,
  // where the named put value is expected.
  ASSERT_EQ(invoke(u"Cell", DISPATCH_PROPERTYPUT, {I4(2), I4(9)}), S_OK);
  EXPECT_EQ(cells->m_cell, 9);
  ASSERT_EQ(invoke(u"Cell", DISPATCH_PROPERTYGET, {}), S_OK);
  EXPECT_EQ(invoke.result.lVal, 5);
  ASSERT_EQ(invoke(u"Cell", DISPATCH_PROPERTYGET, {I4(1)}), S_OK);
  EXPECT_EQ(invoke.result.lVal, 10);
  cells->ExternalRelease();
}
