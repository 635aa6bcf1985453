// The automation base: InitAutomation gives the object its IDispatch, once; the holder's
// properties are reached by name and by dispatch id.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/com.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/QV_VBABaseCmdTargetEx.h"
#include "vynor/RiDira32/VynorIids.h"

TEST(VBABaseCmdTarget, InitAutomationGivesTheObjectItsDispatch) {
  QV_VBABaseCmdTarget parent, object;
  EXPECT_EQ(object.GetIDispatch(FALSE), nullptr);
  EXPECT_TRUE(object.InitAutomation(3, nullptr));
  object.SetAutomationParent(&parent);
  EXPECT_EQ(object.GetAutomationParent(), &parent);
  object.SetAutomationParent(nullptr);
  LPDISPATCH pDispatch = object.GetIDispatch(FALSE);
  ASSERT_NE(pDispatch, nullptr);
  EXPECT_EQ(CCmdTarget::FromIDispatch(pDispatch), &object);
  object.InitAutomation(0, nullptr);
  EXPECT_EQ(object.GetIDispatch(FALSE), pDispatch);
  EXPECT_EQ(object.GetObjectKind(), 0);
  EXPECT_EQ(object.GetAutomationParent(), nullptr);
}

namespace {

// A scriptable object with a numbered value, a numbered switch that the value's getter can
// disable, and an unnumbered text.
class CNumberedObject : public QV_VBABaseCmdTarget, public CPropBase {
 public:
  static CPropStatic m_cStatic;
  double m_dValue = 1.5;
  bool m_bLocked = false;
  CString m_strText = u"a";
  CNumberedObject() { SetPropHolder(this); }
  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void GetValue(double& d, CPropParam* pParam, int&) {
    d = m_dValue;
    if (pParam != nullptr) pParam->SetEnabled(!m_bLocked);
  }
  tagPropError SetValue(const double& d, int) {
    m_dValue = d;
    return PROP_OK;
  }
  void GetLocked(bool& b, CPropParam*, int&) { b = m_bLocked; }
  tagPropError SetLocked(const bool& b, int) {
    m_bLocked = b;
    return PROP_OK;
  }
  void GetText(CString& s, CPropParam*, int&) { s = m_strText; }
  tagPropError SetText(const CString& s, int) {
    m_strText = s;
    return PROP_OK;
  }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    pInfo->AddEntry(new CPropEntryVT_R8(&CNumberedObject::GetValue, &CNumberedObject::SetValue, u"Value", 10,
                                        PROP_NO_GROUP, 0xf))
        ->SetSecondKey(7);
    pInfo->AddEntry(new CPropEntryVT_BOOL(&CNumberedObject::GetLocked, &CNumberedObject::SetLocked, u"Locked", 11,
                                          PROP_NO_GROUP, 0xf))
        ->SetSecondKey(2);
    pInfo->AddEntry(new CPropEntryVT_BSTR(&CNumberedObject::GetText, &CNumberedObject::SetText, u"Text", 12,
                                          PROP_NO_GROUP, 0xf));
    pInfo->CompleteEntries();
  }
};
CPropStatic CNumberedObject::m_cStatic(u"CNumberedObject");

VARIANT DoubleVariant(double d) {
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_R8;
  var.dblVal = d;
  return var;
}

}  // namespace

TEST(VBABaseCmdTarget, PropertiesAreReadAndWrittenByNameAndByDispatchId) {
  CNumberedObject object;
  VARIANT var;
  ASSERT_EQ(object.GetPropertyByDispId(7, &var), PROP_OK);
  EXPECT_EQ(var.vt, VT_R8);
  EXPECT_DOUBLE_EQ(var.dblVal, 1.5);
  EXPECT_EQ(object.SetPropertyByDispId(7, DoubleVariant(4.0)), PROP_OK);
  EXPECT_DOUBLE_EQ(object.m_dValue, 4.0);
  EXPECT_EQ(object.SetPropertyByName(u"Value", DoubleVariant(5.0)), PROP_OK);
  ASSERT_EQ(object.GetPropertyByName(u"Value", &var), PROP_OK);
  EXPECT_DOUBLE_EQ(var.dblVal, 5.0);
  EXPECT_EQ(object.GetModCount(), 2u);

  // Unnumbered entries all keep -1: that is no dispatch id; nor is an unused number.
  EXPECT_EQ(object.GetPropertyByDispId(-1, &var), PROP_UNKNOWNNAME);
  EXPECT_EQ(object.GetPropertyByDispId(3, &var), PROP_UNKNOWNNAME);
  EXPECT_EQ(object.SetPropertyByDispId(-1, DoubleVariant(1.0)), PROP_UNKNOWNNAME);
  EXPECT_EQ(object.FindPropByNumber(2)->GetName(), CString(u"Locked"));
}

TEST(VBABaseCmdTarget, ADisabledPropertyIsRefusedByNameAndByDispatchId) {
  CNumberedObject object;
  object.m_bLocked = true;
  EXPECT_EQ(object.SetPropertyByDispId(7, DoubleVariant(9.0)), PROP_READONLY);
  EXPECT_EQ(object.SetPropertyByName(u"Value", DoubleVariant(9.0)), PROP_READONLY);
  EXPECT_DOUBLE_EQ(object.m_dValue, 1.5);
  EXPECT_EQ(object.GetModCount(), 0u);
  VARIANT var;
  EXPECT_EQ(object.GetPropertyByDispId(7, &var), PROP_OK);  // reading stays allowed

  QV_VBABaseCmdTarget bare;  // no holder
  EXPECT_EQ(bare.GetPropertyByDispId(7, &var), PROP_UNKNOWNNAME);
  EXPECT_EQ(bare.SetPropertyByName(u"Value", DoubleVariant(1.0)), PROP_UNKNOWNNAME);
}

// The holder, the connection point and the kind with the parent come back in whatever order
// they were set, and each can be taken away again.
TEST(VBABaseCmdTarget, EveryLinkComesBackWhateverTheOrderItWasSetIn) {
  QV_VBABaseCmdTarget parent, owner;
  QV_VBAConnectionPoints points(&owner, IID_IDispatch);
  vyn::ConnectionPoint* pPoint = &points.GetPoint();
  std::vector<int> order = {0, 1, 2};
  do {
    CNumberedObject object;
    object.SetPropHolder(nullptr);
    const CPropBase* pHolder = &object;
    for (int nStep : order) {
      if (nStep == 0) object.SetPropHolder(&object);
      if (nStep == 1) object.SetConnectionPoint(pPoint);
      if (nStep == 2) {
        object.InitAutomation(5, nullptr);
        object.SetAutomationParent(&parent);
      }
    }
    SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
    EXPECT_EQ(object.GetPropHolder(), pHolder);
    EXPECT_EQ(object.GetConnectionPoint(), pPoint);
    EXPECT_EQ(object.GetObjectKind(), 5);
    EXPECT_EQ(object.GetAutomationParent(), &parent);
    EXPECT_EQ(object.SetPropertyByName(u"Value", DoubleVariant(2.5)), PROP_OK);
    EXPECT_DOUBLE_EQ(object.m_dValue, 2.5);
    object.SetConnectionPoint(nullptr);
    EXPECT_EQ(object.GetConnectionPoint(), nullptr);
    EXPECT_EQ(object.GetPropHolder(), pHolder);
    object.SetPropHolder(nullptr);
    EXPECT_EQ(object.GetPropHolder(), nullptr);
    EXPECT_EQ(object.GetAutomationParent(), &parent);
  } while (std::next_permutation(order.begin(), order.end()));
}

namespace {

// The numbered object with a dispatch map whose DISPID 7 is a member of its own, beside one
// that only the map knows.
class CMappedObject : public CNumberedObject {
 public:
  CMappedObject() { InitAutomation(0, nullptr); }

 protected:
  LONG Other() { return 99; }
  LONG Eight() { return 8; }
  DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CMappedObject, QV_VBABaseCmdTarget)
DISP_FUNCTION_ID(CMappedObject, "Other", 7, Other, VT_I4, VTS_NONE)
DISP_FUNCTION_ID(CMappedObject, "Eight", 8, Eight, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

HRESULT Invoke(IDispatch* pDispatch, DISPID dispId, WORD wFlags, VARIANT* pResult, std::vector<VARIANT> args = {}) {
  DISPID put = DISPID_PROPERTYPUT;
  const bool bPut = (wFlags & DISPATCH_PROPERTYPUT) != 0;
  DISPPARAMS params{args.data(), bPut ? &put : nullptr, static_cast<UINT>(args.size()), bPut ? 1u : 0u};
  if (pResult != nullptr) VariantInit(pResult);
  return pDispatch->Invoke(dispId, IID_NULL, 0, wFlags, &params, pResult, nullptr, nullptr);
}

}  // namespace

TEST(VBABaseCmdTarget, InvokeServesAPropertyEntrysDispatchIdBeforeTheMaps) {
  CMappedObject object;
  IDispatch* pDispatch = object.GetIDispatch(FALSE);
  VARIANT result;
  // 7 is the entry "Value" and a member of the map: the entry answers, for a get or a method.
  for (const WORD wFlags : {WORD{DISPATCH_PROPERTYGET}, WORD{DISPATCH_METHOD}}) {
    ASSERT_EQ(Invoke(pDispatch, 7, wFlags, &result), S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_DOUBLE_EQ(result.dblVal, 1.5);
  }
  ASSERT_EQ(Invoke(pDispatch, 8, DISPATCH_METHOD, &result), S_OK);
  EXPECT_EQ(result.lVal, 8);
  // A put sets the entry's value and marks the holder modified.
  ASSERT_EQ(Invoke(pDispatch, 7, DISPATCH_PROPERTYPUT, nullptr, {DoubleVariant(3.0)}), S_OK);
  EXPECT_DOUBLE_EQ(object.m_dValue, 3.0);
  EXPECT_EQ(object.GetModCount(), 1u);

  // Refusals: a disabled property, a get without a result, a put without a value.
  object.m_bLocked = true;
  EXPECT_EQ(Invoke(pDispatch, 7, DISPATCH_PROPERTYPUT, nullptr, {DoubleVariant(4.0)}), E_FAIL);
  EXPECT_DOUBLE_EQ(object.m_dValue, 3.0);
  EXPECT_EQ(object.GetModCount(), 1u);
  EXPECT_EQ(Invoke(pDispatch, 7, DISPATCH_PROPERTYGET, nullptr), E_FAIL);
  EXPECT_EQ(Invoke(pDispatch, 2, DISPATCH_PROPERTYPUT, nullptr, {}), E_FAIL);

  // Without a holder the map serves every DISPID.
  object.SetPropHolder(nullptr);
  ASSERT_EQ(Invoke(pDispatch, 7, DISPATCH_METHOD, &result), S_OK);
  EXPECT_EQ(result.lVal, 99);
}

TEST(VBABaseCmdTarget, TheBaseRefusesOtherRequestsAndHasAnEmptyEventTable) {
  QV_VBABaseCmdTarget object;
  EXPECT_EQ(object.UnsupportedRequest(nullptr), E_FAIL);
  const QV_VBAEventMap* pMap = object.GetEventMap();
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(pMap->pBaseMap, nullptr);
  EXPECT_EQ(pMap->wCount, 0);
  EXPECT_EQ(pMap->pEntries[0].dispId, -1);
  EXPECT_EQ(pMap->pEntries[0].pszName, nullptr);
}

namespace {

constexpr IID DIID_TestEvents = {0x7E2D3B53, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
struct DTestEvents : public IDispatch {};

}  // namespace

VYN_INTERFACE_IID(DTestEvents, IDispatch, DIID_TestEvents)

namespace {

// A sink that records its calls and the first argument; what it does when called is up to
// the test.
class EventSink : public vyn::ComObject<EventSink, vyn::DispatchImpl<EventSink, DTestEvents>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(
        DIID_TestEvents, u"DTestEvents",
        {{5, u"Changed", DISPATCH_METHOD, VT_EMPTY, {{u"value", VT_I4}}, [](void* pObject, vyn::DispCall& call) {
            auto* pSink = static_cast<EventSink*>(pObject);
            pSink->values.push_back(call.Arg(0).lVal);
            if (pSink->onCall) pSink->onCall();
            return S_OK;
          }}});
    return table;
  }
  std::vector<LONG> values;
  std::function<void()> onCall;
};

// An object that fires DTestEvents.
class CFiringObject : public QV_VBABaseCmdTarget {
 public:
  CFiringObject() : m_points(this, DIID_TestEvents) { InitAutomation(0, nullptr); }
  DWORD Advise(EventSink* pSink) {
    DWORD dwCookie = 0;
    EXPECT_EQ(m_points.GetPoint().Advise(pSink, &dwCookie), S_OK);
    return dwCookie;
  }
  void Unadvise(DWORD dwCookie) { m_points.GetPoint().Unadvise(dwCookie); }

 private:
  QV_VBAConnectionPoints m_points;
};

VARIANT LongVariant(LONG n) {
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_I4;
  var.lVal = n;
  return var;
}

}  // namespace

TEST(VBABaseCmdTarget, AnEventReachesTheSinksStillConnectedEvenWhenOneThrows) {
  CFiringObject object;
  std::vector<EventSink*> sinks;
  std::vector<DWORD> cookies;
  for (int i = 0; i < 4; ++i) {
    sinks.push_back(new EventSink);
    cookies.push_back(object.Advise(sinks.back()));
  }
  // The first sink disconnects the second, the third throws.
  sinks[0]->onCall = [&] { object.Unadvise(cookies[1]); };
  sinks[2]->onCall = [] { AfxThrowOleException(E_UNEXPECTED); };
  object.FireEvent(5, {LongVariant(42)});
  EXPECT_EQ(sinks[0]->values, std::vector<LONG>{42});
  EXPECT_TRUE(sinks[1]->values.empty());
  EXPECT_EQ(sinks[2]->values, std::vector<LONG>{42});
  EXPECT_EQ(sinks[3]->values, std::vector<LONG>{42});

  // Suppressed, nothing is delivered; cleared again, the sinks still connected hear it.
  object.SuppressEvents(TRUE);
  object.FireEvent(5, {LongVariant(7)});
  EXPECT_EQ(sinks[3]->values.size(), 1u);
  object.SuppressEvents(FALSE);
  object.FireEventInThread(nullptr, 5, {LongVariant(8)});
  EXPECT_EQ(sinks[3]->values, (std::vector<LONG>{42, 8}));
  for (EventSink* pSink : sinks) pSink->Release();
}

namespace {

// A light object of the library's class Task that fires DTestEvents.
class CLightObject : public QV_VBABaseCmdTargetEx {
 public:
  CLightObject() : m_point(nullptr, DIID_TestEvents) { SetConnectionPoint(&m_point); }
  HRESULT GetClassId(GUID* pClsid) override {
    *pClsid = CLSID_Task;
    return S_OK;
  }
  vyn::ConnectionPoint m_point;
};

IProvideClassInfo2* ClassInfoOf(CCmdTarget& object) {
  IProvideClassInfo* pInfo = nullptr;
  EXPECT_EQ(object.ExternalQueryInterface(&IID_IProvideClassInfo, reinterpret_cast<void**>(&pInfo)), S_OK);
  return static_cast<IProvideClassInfo2*>(pInfo);
}

}  // namespace

TEST(VBABaseCmdTargetEx, ClassInformationNamesTheClassAndItsEventInterface) {
  QV_VBABaseCmdTargetEx bare;
  IProvideClassInfo2* pInfo = ClassInfoOf(bare);
  ASSERT_NE(pInfo, nullptr);
  GUID guid = DIID_TestEvents;
  EXPECT_EQ(pInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), E_FAIL);  // nothing stored yet
  EXPECT_EQ(guid, GUID_NULL);
  ASSERT_TRUE(bare.InitAutomation(&DIID_DTaskEvents));
  EXPECT_NE(bare.GetIDispatch(FALSE), nullptr);
  ASSERT_EQ(pInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
  EXPECT_EQ(guid, DIID_DTaskEvents);
  EXPECT_EQ(pInfo->GetGUID(2, &guid), E_INVALIDARG);
  EXPECT_EQ(guid, GUID_NULL);
  // The null GUID is no class of the library.
  ITypeInfo* pType = nullptr;
  EXPECT_EQ(pInfo->GetClassInfo(&pType), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(pType, nullptr);
  pInfo->Release();

  CLightObject task;
  pInfo = ClassInfoOf(task);
  ASSERT_EQ(pInfo->GetClassInfo(&pType), S_OK);
  BSTR name = nullptr;
  ASSERT_EQ(pType->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"Task");
  SysFreeString(name);
  pType->Release();
  pInfo->Release();
  EXPECT_EQ(task.GetEventMap()->wCount, 0);
  EXPECT_EQ(task.GetEventMap()->pBaseMap, nullptr);
}

TEST(VBABaseCmdTargetEx, EventsReachTheSinksOnTheCallingThreadUnlessSuppressed) {
  CLightObject object;
  auto* pSink = new EventSink;
  DWORD dwCookie = 0;
  ASSERT_EQ(object.m_point.Advise(pSink, &dwCookie), S_OK);
  object.SuppressEvents(TRUE);
  object.FireEvent(5, {LongVariant(1)});
  EXPECT_TRUE(pSink->values.empty());
  object.SuppressEvents(FALSE);
  object.FireEvent(5, {LongVariant(2)});
  EXPECT_EQ(pSink->values, std::vector<LONG>{2});
  object.m_point.Unadvise(dwCookie);
  pSink->Release();
}
