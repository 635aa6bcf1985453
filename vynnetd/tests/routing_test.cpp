// The service's routing of messages between the projects of this computer: which thread
// delivers them, and with which destination.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NetSrv.h"
#include "NetSrvTesting.h"
#include "QvTempFolder.h"
#include "platform/objbase.h"
#include "platform/safearray.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Variant.h"

using namespace netsrv_test;

namespace {

constexpr ULONG kAsk = 1, kAnswer = 2;

VARIANT BodyOf(size_t nLength) {
  VARIANT data;
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(nLength));
  return data;
}

struct Arrival {
  ULONG dwType;
  LONG nLength;
  std::thread::id thread;
  int nZielBytes;  // -1: not a text
};

// A project's sink that records what arrives and answers every kAsk through the service.
class RecordingSink : public vyn::ComObject<RecordingSink, INetSrv> {
 public:
  explicit RecordingSink(INetSrv* pService) : m_pService(pService) {}

  std::vector<Arrival> Arrivals() {
    const std::lock_guard lock(m_lock);
    return m_arrivals;
  }
  void Clear() {
    const std::lock_guard lock(m_lock);
    m_arrivals.clear();
  }

  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP SendeDaten(VARIANT* pvQuelle, VARIANT* pvProjekt, VARIANT* pvZiel, ULONG dwType, VARIANT* bvData,
                          UCHAR cPrio) override {
    LONG lUpper = -1;
    if (bvData && (bvData->vt & VT_ARRAY) && bvData->parray) SafeArrayGetUBound(bvData->parray, 1, &lUpper);
    {
      const std::lock_guard lock(m_lock);
      const int nZielBytes = pvZiel->vt == VT_BSTR ? static_cast<int>(SysStringByteLen(pvZiel->bstrVal)) : -1;
      m_arrivals.push_back({dwType, lUpper + 1, std::this_thread::get_id(), nZielBytes});
    }
    if (dwType != kAsk) return S_OK;
    VARIANT answer = BodyOf(8);
    m_pService->SendeDaten(pvQuelle, pvProjekt, pvZiel, kAnswer, &answer, cPrio);
    VariantClear(&answer);
    return S_OK;
  }
  STDMETHODIMP AdviseProjekt(VARIANT*, VARIANT*, VARIANT*, VARIANT*, UCHAR, IUnknown*, ULONG*, UCHAR) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP UnadviseProjekt(ULONG) override { return E_NOTIMPL; }
  STDMETHODIMP ServerClose() override { return E_NOTIMPL; }
  STDMETHODIMP SwitchServer(VARIANT*, VARIANT*) override { return E_NOTIMPL; }

 private:
  INetSrv* m_pService;
  std::mutex m_lock;
  std::vector<Arrival> m_arrivals;
};

// A service with one project of this computer, "Lokal", whose sink records what arrives.
class Routing : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write("VYNOR6.INI", "[NETZ]\r\nNET_LISTENADDR=127.0.0.1\r\nNET_PORT=0\r\nNET_PROXYLISTENPORT=0\r\n");
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    pService = new CNetSrv;
    pSink = new RecordingSink(pService);
    QV_CVariant vServer1(vComputer), vServer2(CString(u""));
    ULONG dwCookie = 0;
    ASSERT_EQ(pService->AdviseProjekt(&vProjekt, &vComputer, &vServer1, &vServer2, 0, pSink, &dwCookie, 0), S_OK);
  }
  void TearDown() override {
    pService->ServerClose();
    pSink->Release();
    pService->Release();
    CoUninitialize();
  }

  QvTempFolder folder;
  CNetSrv* pService = nullptr;
  RecordingSink* pSink = nullptr;
  QV_CVariant vProjekt{CString(u"Lokal")};
  QV_CVariant vComputer{c_toolsGetComputername()};
};

}  // namespace

// A small message to an idle routing is routed and delivered on the sender's thread before
// SendeDaten returns, and so is the answer that its sink sends from inside the delivery. A large
// one goes to the routing's worker.
TEST_F(Routing, SmallMessagesAreDeliveredOnTheSendersThreadLargeOnesOnTheWorker) {
  const std::thread::id self = std::this_thread::get_id();

  struct Case {
    size_t nLength;
    bool bOnSender;
  };
  // The worker's case comes last: a message sent while the worker still finishes one is queued.
  for (const Case& c : {Case{64, true}, Case{16 * 1024, true}, Case{16 * 1024 + 1, false}}) {
    SCOPED_TRACE(c.nLength);
    const size_t nBefore = pSink->Arrivals().size();
    QV_CVariant vZiel(CString(u"S"));
    VARIANT body = BodyOf(c.nLength);
    ASSERT_EQ(pService->SendeDaten(&vComputer, &vProjekt, &vZiel, kAsk, &body, 0), S_OK);
    VariantClear(&body);
    if (c.bOnSender) {
      ASSERT_EQ(pSink->Arrivals().size(), nBefore + 2);
    }
    ASSERT_TRUE(WaitFor([&] { return pSink->Arrivals().size() == nBefore + 2; }));
    const std::vector<Arrival> arrivals = pSink->Arrivals();
    const Arrival& asked = arrivals[nBefore];
    const Arrival& answered = arrivals[nBefore + 1];
    EXPECT_EQ(asked.dwType, kAsk);
    EXPECT_EQ(asked.nLength, static_cast<LONG>(c.nLength));
    EXPECT_EQ(answered.dwType, kAnswer);
    EXPECT_EQ(answered.nLength, 8);
    EXPECT_EQ(asked.thread == self, c.bOnSender);
    EXPECT_EQ(answered.thread, asked.thread);  // the answer follows on the thread that delivered
  }
}

// A message arrives with the routed destination text, "S" in 2 bytes, also when the sender's
// text was longer: by an embedded null character or by an odd byte.
TEST_F(Routing, TheDestinationDeliveredIsTheRoutedText) {
  const std::string texts[] = {std::string("S\0", 2), std::string("S\0\0", 3), std::string("S\0\0\0", 4)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    VARIANT vZiel;
    vZiel.vt = VT_BSTR;
    vZiel.bstrVal = SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
    VARIANT body = BodyOf(4);
    ASSERT_EQ(pService->SendeDaten(&vComputer, &vProjekt, &vZiel, kAnswer, &body, 0), S_OK);
    VariantClear(&body);
    VariantClear(&vZiel);
    ASSERT_TRUE(WaitFor([&] { return !pSink->Arrivals().empty(); }));
    EXPECT_EQ(pSink->Arrivals().back().nZielBytes, 2);
    pSink->Clear();
  }
}

// A message to the clients reaches every sink of its project on this computer but the server's
// (the fixture's sink: its first server is this computer), and a remote sink of the project
// unless that sink's computer sent it; sinks of other projects never.
TEST_F(Routing, AMessageToTheClientsReachesTheProjectsClientSinksButTheServersAndTheSenders) {
  struct Advised {
    const char16_t* pszProjekt;
    const char16_t* pszComputer;  // null: this computer
    RecordingSink* pSink = nullptr;
    ULONG dwCookie = 0;
  };
  Advised advised[] = {{u"Lokal", nullptr}, {u"Anders", nullptr}, {u"Lokal", u"FERN"}, {u"Lokal", nullptr}};
  for (Advised& a : advised) {
    a.pSink = new RecordingSink(pService);
    QV_CVariant vP{CString(a.pszProjekt)}, vC{a.pszComputer ? CString(a.pszComputer) : CString(vComputer.bstrVal)};
    QV_CVariant vServer1(CString(u"ANDERER")), vServer2(CString(u""));
    ASSERT_EQ(pService->AdviseProjekt(&vP, &vC, &vServer1, &vServer2, 0, a.pSink, &a.dwCookie, 0), S_OK);
  }
  struct Case {
    const char16_t* pszQuelle;  // null: this computer
    bool bReached[4];
  };
  for (const Case& c : {Case{nullptr, {true, false, true, true}}, Case{u"FERN", {true, false, false, true}}}) {
    SCOPED_TRACE(c.pszQuelle ? "from FERN" : "from here");
    QV_CVariant vQuelle{c.pszQuelle ? CString(c.pszQuelle) : CString(vComputer.bstrVal)}, vZiel(CString(u"C"));
    VARIANT body = BodyOf(4);
    ASSERT_EQ(pService->SendeDaten(&vQuelle, &vProjekt, &vZiel, kAnswer, &body, 0), S_OK);
    VariantClear(&body);
    // Small messages are delivered before SendeDaten returns.
    EXPECT_TRUE(pSink->Arrivals().empty());
    for (size_t i = 0; i < std::size(advised); ++i) {
      EXPECT_EQ(advised[i].pSink->Arrivals().size(), c.bReached[i] ? 1u : 0u) << i;
      advised[i].pSink->Clear();
    }
  }
  for (Advised& a : advised) {
    EXPECT_EQ(pService->UnadviseProjekt(a.dwCookie), S_OK);
    a.pSink->Release();
  }
}
