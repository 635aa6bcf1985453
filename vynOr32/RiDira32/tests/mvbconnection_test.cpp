// The macro host's event connection points: creating a container for an event interface, the
// one-sink and many-sink points, cookies, firing and the enumerators.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com.h"
#include "vynor/RiDira32/MvbConnectionPoints.h"

namespace {

// {5E6E1D21-0000-4000-8000-0000000000A1}
constexpr IID kEvents = {0x5E6E1D21, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA1}};
// {5E6E1D21-0000-4000-8000-0000000000A2}
constexpr CLSID kClass = {0x5E6E1D21, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA2}};

// A type library with the event interface and a class, which is no dispatch interface.
class EventTypes {
 public:
  EventTypes() {
    static const vyn::DispInterface events(kEvents, u"DEvents", {});
    static const vyn::TypeLibDesc desc{kClass, u"Events", u"", 1, 0, 0, {&events}, {{&kClass, u"Thing", u"", &events}}};
    EXPECT_EQ(vyn::CreateTypeLib(desc, &m_pLib), S_OK);
  }
  ~EventTypes() { m_pLib->Release(); }
  EventTypes(const EventTypes&) = delete;
  EventTypes& operator=(const EventTypes&) = delete;

  // The type information of the id, counted.
  ITypeInfo* Of(const GUID& guid) {
    ITypeInfo* pInfo = nullptr;
    EXPECT_EQ(m_pLib->GetTypeInfoOfGuid(guid, &pInfo), S_OK);
    return pInfo;
  }

 private:
  ITypeLib* m_pLib = nullptr;
};

// A sink that records the dispatch ids it is called with and answers a set result.
class Sink : public vyn::ComObject<Sink, IDispatch> {
 public:
  explicit Sink(std::vector<int>& log, int nName, HRESULT hrAnswer = S_OK)
      : m_log(log), m_nName(nName), m_hrAnswer(hrAnswer) {}
  STDMETHODIMP GetTypeInfoCount(UINT* pn) override {
    *pn = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID dispId, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    m_log.push_back(m_nName * 100 + dispId);
    return m_hrAnswer;
  }

 private:
  std::vector<int>& m_log;
  int m_nName;
  HRESULT m_hrAnswer;
};

// The container made for the event interface and its one point.
struct Container {
  IUnknown* pInner = nullptr;
  IConnectionPointContainer* pContainer = nullptr;
  IConnectionPoint* pPoint = nullptr;

  Container(EventTypes& types, MvbConnectionKind kind) {
    ITypeInfo* pInfo = types.Of(kEvents);
    EXPECT_EQ(CMvbConnectionPointContainer::Create(nullptr, pInfo, kind, &pInner), S_OK);
    pInfo->Release();
    EXPECT_EQ(pInner->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)), S_OK);
    EXPECT_EQ(pContainer->FindConnectionPoint(kEvents, &pPoint), S_OK);
  }
  ~Container() {
    pPoint->Release();
    pContainer->Release();
    pInner->Release();
  }
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  CMvbConnectionPoint& Point() { return *static_cast<CMvbConnectionPoint*>(pPoint); }
  HRESULT Fire(DISPID dispId) {
    DISPPARAMS none{};
    return static_cast<CMvbConnectionPointContainer*>(pContainer)
        ->FireByInterface(kEvents, {dispId, 2048, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr});
  }
};

}  // namespace

TEST(MvbConnectionPoints, AContainerIsMadeOnlyForADispatchInterfaceOfAKnownKind) {
  EventTypes types;
  IUnknown* pInner = nullptr;
  ITypeInfo* pClass = types.Of(kClass);
  ITypeInfo* pEvents = types.Of(kEvents);
  EXPECT_EQ(CMvbConnectionPointContainer::Create(nullptr, pClass, MVB_MANY_SINKS, &pInner), E_INVALIDARG);
  EXPECT_EQ(CMvbConnectionPointContainer::Create(nullptr, nullptr, MVB_MANY_SINKS, &pInner), E_INVALIDARG);
  EXPECT_EQ(CMvbConnectionPointContainer::Create(nullptr, pEvents, static_cast<MvbConnectionKind>(3), &pInner),
            E_INVALIDARG);
  EXPECT_EQ(pInner, nullptr);
  pClass->Release();
  pEvents->Release();

  Container made(types, MVB_MANY_SINKS);
  IID iid{};
  EXPECT_EQ(made.pPoint->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, kEvents);
  IConnectionPoint* pOther = nullptr;
  EXPECT_EQ(made.pContainer->FindConnectionPoint(kClass, &pOther), CONNECT_E_NOCONNECTION);
  void* pNone = nullptr;
  EXPECT_EQ(made.pInner->QueryInterface(IID_IDispatch, &pNone), E_NOINTERFACE);
  IConnectionPointContainer* pBack = nullptr;
  ASSERT_EQ(made.pPoint->GetConnectionPointContainer(&pBack), S_OK);
  EXPECT_EQ(pBack, made.pContainer);
  pBack->Release();
}

TEST(MvbConnectionPoints, AOneSinkPointTakesASecondSinkOnlyAfterTheFirstLeft) {
  EventTypes types;
  Container one(types, MVB_ONE_SINK);
  std::vector<int> log;
  Sink* pFirst = new Sink(log, 1);
  Sink* pSecond = new Sink(log, 2);
  DWORD dwCookie = 0, dwRefused = 7;
  EXPECT_EQ(one.pPoint->Advise(pFirst, &dwCookie), S_OK);
  EXPECT_EQ(dwCookie, 1u);
  EXPECT_EQ(one.pPoint->Advise(pSecond, &dwRefused), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(one.pPoint->Unadvise(dwCookie), S_OK);
  EXPECT_EQ(one.pPoint->Advise(pSecond, &dwCookie), S_OK);
  EXPECT_EQ(dwCookie, 2u);
  EXPECT_EQ(one.Fire(5), S_OK);
  EXPECT_EQ(log, std::vector<int>{205});
  pFirst->Release();
  pSecond->Release();
}

TEST(MvbConnectionPoints, CookiesAreNeverReusedAndAFullPointGrowsByTwenty) {
  EventTypes types;
  Container many(types, MVB_MANY_SINKS);
  std::vector<int> log;
  Sink* pSink = new Sink(log, 1);
  DWORD dwFirst = 0, dwSecond = 0, dwThird = 0;
  many.pPoint->Advise(pSink, &dwFirst);
  many.pPoint->Advise(pSink, &dwSecond);
  EXPECT_EQ(many.pPoint->Unadvise(dwFirst), S_OK);
  EXPECT_EQ(many.pPoint->Unadvise(999), S_OK);
  EXPECT_EQ(many.Point().GetSinkCount(), 1u);
  many.pPoint->Advise(pSink, &dwThird);
  EXPECT_EQ(dwThird, 3u);

  for (UINT n = many.Point().GetSinkCount(); n < 100; ++n) many.pPoint->Advise(pSink, &dwThird);
  EXPECT_EQ(many.Point().GetCapacity(), 100u);
  EXPECT_EQ(many.pPoint->Advise(pSink, &dwThird), S_OK);
  EXPECT_EQ(many.Point().GetCapacity(), 120u);
  EXPECT_EQ(many.Point().GetSinkCount(), 101u);
  pSink->Release();
}

TEST(MvbConnectionPoints, FiringStopsAtTheFirstSinkThatFails) {
  EventTypes types;
  Container many(types, MVB_MANY_SINKS);
  EXPECT_EQ(many.Fire(1), S_OK);
  std::vector<int> log;
  Sink* sinks[] = {new Sink(log, 1), new Sink(log, 2, DISP_E_EXCEPTION), new Sink(log, 3)};
  DWORD dwCookie = 0;
  for (Sink* pSink : sinks) many.pPoint->Advise(pSink, &dwCookie);
  EXPECT_EQ(many.Fire(4), DISP_E_EXCEPTION);
  EXPECT_EQ(log, (std::vector<int>{104, 204}));
  for (Sink* pSink : sinks) pSink->Release();
}

TEST(MvbConnectionPoints, TheEnumeratorsDeliverSkipAndCloneOverTheirOwnCopy) {
  EventTypes types;
  Container many(types, MVB_MANY_SINKS);
  std::vector<int> log;
  Sink* pSink = new Sink(log, 1);
  DWORD dwCookie = 0;
  many.pPoint->Advise(pSink, &dwCookie);
  many.pPoint->Advise(pSink, &dwCookie);
  IEnumConnections* pEnum = nullptr;
  ASSERT_EQ(many.pPoint->EnumConnections(&pEnum), S_OK);
  // The copy stays whole when the point loses its sinks.
  many.pPoint->Unadvise(1);
  many.pPoint->Unadvise(2);
  CONNECTDATA data[3] = {};
  ULONG nFetched = 0;
  EXPECT_EQ(pEnum->Next(3, data, &nFetched), S_FALSE);
  ASSERT_EQ(nFetched, 2u);
  EXPECT_EQ(data[0].dwCookie, 1u);
  EXPECT_EQ(data[1].dwCookie, 2u);
  EXPECT_EQ(data[1].pUnk, static_cast<IUnknown*>(pSink));
  data[0].pUnk->Release();
  data[1].pUnk->Release();
  pEnum->Reset();
  EXPECT_EQ(pEnum->Skip(1), S_OK);
  IEnumConnections* pClone = nullptr;
  ASSERT_EQ(pEnum->Clone(&pClone), S_OK);
  EXPECT_EQ(pEnum->Skip(5), S_FALSE);
  EXPECT_EQ(pEnum->Next(1, data, &nFetched), S_FALSE);
  EXPECT_EQ(nFetched, 0u);
  EXPECT_EQ(pClone->Next(1, data, &nFetched), S_OK);
  EXPECT_EQ(data[0].dwCookie, 2u);
  data[0].pUnk->Release();
  pClone->Release();
  pEnum->Release();
  pSink->Release();

  IEnumConnectionPoints* pPoints = nullptr;
  ASSERT_EQ(many.pContainer->EnumConnectionPoints(&pPoints), S_OK);
  IConnectionPoint* found[2] = {};
  EXPECT_EQ(pPoints->Next(2, found, &nFetched), S_FALSE);
  ASSERT_EQ(nFetched, 1u);
  EXPECT_EQ(found[0], many.pPoint);
  EXPECT_EQ(found[1], nullptr);
  found[0]->Release();
  pPoints->Release();
}
