// The service link against the tests' service object: advising, sending through the
// transmit queue, receiving through the sink and the receive queue, switching and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ErrorLogCapture.h"
#include "NetSrvTesting.h"
#include "QvTempFolder.h"
#include "platform/objbase.h"
#include "qvtools/QV_NetAdviseSink.h"
#include "qvtools/QV_Variant.h"

using netsrv_test::WaitFor;

namespace {

// One received message as copies, so it stays valid after the sender's variants and the body are
// freed, together with the thread that handled it.
struct Received {
  std::u16string quelle, projekt, ziel;
  DWORD dwType;
  std::vector<BYTE> data;
  BYTE byPrio;
  std::thread::id thread;
};

// A null pointer, a variant of another type and a null string all give an empty text.
std::u16string Text(const VARIANT* pVar) {
  return pVar && pVar->vt == VT_BSTR && pVar->bstrVal ? std::u16string(pVar->bstrVal) : std::u16string();
}

// A link of a project "Demo" that records what it receives and can be held on its first one.
class TestLink : public QV_CNetAdviseSink {
 public:
  TestLink(DWORD dwQueSize, DWORD dwTimeout) {
    InitQueues(u"Demo", u"SRV1", u"SRV2", dwQueSize, dwTimeout);
    // The service double reports this value as cTyp of the advise.
    m_byAdviseKind = 2;
  }
  // Release comes first, because a worker held in EmpfangsDaten could not finish otherwise. The
  // queues are stopped here and not left to the base class, since the lock and the list that the
  // worker uses are gone by the time the base destructor runs.
  ~TestLink() override {
    Release();
    StopQueues();
  }

  BYTE GetKnotenServer() const override { return 1; }
  BOOL ReleaseConnection() override { return TRUE; }
  void EmpfangsDaten(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, DWORD dwModulTyp,
                     QV_CMemFile* pData, BYTE byPrio) override {
    // The receiver owns the body and frees it on leaving, even when it was held in between.
    std::unique_ptr<QV_CMemFile> pBody(pData);
    std::vector<BYTE> bytes(static_cast<std::size_t>(pBody->GetLength()));
    // The read has to start at the beginning, wherever the file position was left. An empty body
    // is not read at all.
    pBody->SeekToBegin();
    if (!bytes.empty()) pBody->Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::unique_lock lock(m_lock);
    // Recorded before the wait below, so a test can see that the worker has reached a message and
    // is being held there.
    m_received.push_back({Text(pQuelle), Text(pProjekt), Text(pZiel), dwModulTyp, bytes, byPrio,
                          std::this_thread::get_id()});
    m_changed.notify_all();
    // Waiting gives up m_lock, so received and Hold still work while the worker is held. A link
    // that is not on hold passes straight through.
    m_changed.wait(lock, [this] { return !m_bHold; });
  }

  std::vector<Received> received() {
    const std::lock_guard lock(m_lock);
    return m_received;
  }
  void Hold(bool bHold) {
    const std::lock_guard lock(m_lock);
    m_bHold = bHold;
    m_changed.notify_all();
  }
  void Release() { Hold(false); }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<Received> m_received;
  bool m_bHold = false;
};

class NetAdviseSinkTest : public ::testing::Test {
 protected:
  NetAdviseSinkTest() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  ~NetAdviseSinkTest() override { CoUninitialize(); }

  QvTempFolder root;
  netsrv_test::NetSrvDouble service;
  // Refers into service and is therefore declared after it.
  NetSrvDoubleRecord& record = service.record();
};

}  // namespace

TEST_F(NetAdviseSinkTest, ConnectAdvisesTheProjectAndTheLastDisconnectClosesTheService) {
  {
    TestLink link(100, 5000);
    ASSERT_TRUE(link.Connect());
    EXPECT_TRUE(link.IsConnected());
    const std::vector<NetSrvAdvise> advises = record.Advises();
    ASSERT_EQ(advises.size(), 1u);
    EXPECT_EQ(advises[0].projekt, u"Demo");
    EXPECT_EQ(advises[0].computer, std::u16string(link.GetHostName().GetString()));
    EXPECT_EQ(advises[0].server1, u"SRV1");
    EXPECT_EQ(advises[0].server2, u"SRV2");
    EXPECT_EQ(advises[0].bKnotenServer, 1);
    EXPECT_EQ(advises[0].cTyp, 2);
    // Connecting again succeeds without a second advise, and the single Disconnect below is still
    // enough to end the connection.
    EXPECT_TRUE(link.Connect());
    EXPECT_EQ(record.Advises().size(), 1u);
    link.Disconnect();
    EXPECT_FALSE(link.IsConnected());
  }
  // Checked after the link is destroyed: its destructor must not unadvise or close a second time.
  EXPECT_EQ(record.Unadvised(), 1);
  EXPECT_EQ(record.Closed(), 1);
}

TEST_F(NetAdviseSinkTest, AQueuedMessageReachesTheServiceWithItsFieldsAndBody) {
  TestLink link(100, 5000);
  QV_CVariant quelle(u"PC1"), projekt(u"Demo"), ziel(u"S");
  auto* pBody = new QV_CMemFile;
  pBody->Write("body", 4);
  // Connect is not called here; the link connects by itself when there is something to send.
  // QueueSend takes over the body.
  ASSERT_TRUE(link.QueueSend(&quelle, &projekt, &ziel, 10, pBody, 1));
  ASSERT_TRUE(WaitFor([&] { return record.Sent().size() == 1; }));
  const NetSrvSent sent = record.Sent()[0];
  EXPECT_EQ(sent.quelle, u"PC1");
  EXPECT_EQ(sent.projekt, u"Demo");
  EXPECT_EQ(sent.ziel, u"S");
  EXPECT_EQ(sent.dwType, 10u);
  EXPECT_EQ(sent.data, (std::vector<BYTE>{'b', 'o', 'd', 'y'}));
  EXPECT_EQ(sent.cPrio, 1);
}

TEST_F(NetAdviseSinkTest, AMessageFromTheServiceIsHandledOnTheReceiveWorker) {
  TestLink link(100, 5000);
  ASSERT_TRUE(link.Connect());
  // S_OK tells the service that the message was accepted. It is handled later, which is why the
  // test waits before it looks.
  EXPECT_EQ(record.Deliver(u"PC2", u"Demo", u"C", 8, {1, 2, 3}, 2), S_OK);
  ASSERT_TRUE(WaitFor([&] { return link.received().size() == 1; }));
  const Received got = link.received()[0];
  EXPECT_EQ(got.quelle, u"PC2");
  EXPECT_EQ(got.projekt, u"Demo");
  EXPECT_EQ(got.ziel, u"C");
  EXPECT_EQ(got.dwType, 8u);
  EXPECT_EQ(got.data, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(got.byPrio, 2);
  EXPECT_NE(got.thread, std::this_thread::get_id());
}

TEST_F(NetAdviseSinkTest, AFullReceiveQueueStillAnswersOkAndSetsStatus4098) {
  qvtest::ErrorLogCapture log;
  TestLink link(1, 5000);
  ASSERT_TRUE(link.Connect());
  // Set before the first message, so that the worker stops at it and takes nothing more from the
  // queue.
  link.Hold(true);
  ASSERT_EQ(record.Deliver(u"PC2", u"Demo", u"C", 8, {1}, 0), S_OK);
  // The first message has to be with the worker before the others are sent. Otherwise it would
  // still occupy the only place, and the second message would already be refused.
  ASSERT_TRUE(WaitFor([&] { return link.received().size() == 1; }));
  // The first is with the worker; one more fills the queue, the third is refused.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(record.Deliver(u"PC2", u"Demo", u"C", 8, {1}, 0), S_OK);
  // The service gets S_OK for the refused message as well; the overflow shows only in the status
  // code and the log.
  EXPECT_EQ(link.GetStatusCode(), NETLINK_RECEIVE_OVERFLOW);
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Msg receive queue overflow. Prj:Demo"), texts.end());
  link.Release();
}

TEST_F(NetAdviseSinkTest, AFailedAdviseLeavesNoServiceAndStatus4096) {
  qvtest::ErrorLogCapture log;
  record.SetAdviseResult(E_FAIL);
  TestLink link(100, 5000);
  EXPECT_FALSE(link.Connect());
  EXPECT_FALSE(link.IsConnected());
  EXPECT_EQ(link.GetStatusCode(), NETLINK_CONNECT_FAILED);
  // The status text names the server, so a message to the user can say which connection failed.
  EXPECT_EQ(link.GetStatusText(), CString(u"SRV1"));
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "SysMod Advise to vynnetd failed. Error:0x80004005 !"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Connect to 'SRV1' failed. Prj: Demo"), texts.end());
}

TEST_F(NetAdviseSinkTest, DisconnectingWithoutServiceSetsStatus4099) {
  qvtest::ErrorLogCapture log;
  TestLink link(100, 5000);
  link.Disconnect();
  EXPECT_EQ(link.GetStatusCode(), NETLINK_DISCONNECT_FAILED);
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Disconnect to 'SRV1' failed. Prj:Demo"), texts.end());
  // Without a connection nothing may be sent to the service; the failure is reported by the link
  // alone.
  EXPECT_EQ(record.Unadvised(), 0);
}

TEST_F(NetAdviseSinkTest, ASwitchHandsBackTheActiveServerOrAnEmptyTextOnTimeOut) {
  TestLink link(100, 300);
  CString text(u"$~SWITCH_PROXY");
  // A link that is not connected refuses the switch and leaves the text as it was, unlike the
  // time-out below, which empties it.
  EXPECT_FALSE(TestLink(100, 300).SwitchServerWait(text));
  EXPECT_EQ(text, CString(u"$~SWITCH_PROXY"));
  ASSERT_TRUE(link.Connect());
  record.SetSwitchAnswer(u"SRV2");
  EXPECT_TRUE(link.SwitchServerWait(text));
  EXPECT_EQ(text, CString(u"SRV2"));
  ASSERT_EQ(record.Switches().size(), 1u);
  EXPECT_EQ(record.Switches()[0].projekt, u"Demo");
  EXPECT_EQ(record.Switches()[0].request, u"$~SWITCH_PROXY");

  qvtest::ErrorLogCapture log;
  // The answer takes 3000 ms and the link waits 300 ms, so the call has to give up first. The text
  // is set anew to show that it is cleared.
  record.SetSwitchDelay(3000);
  text = u"again";
  EXPECT_FALSE(link.SwitchServerWait(text));
  EXPECT_TRUE(text.IsEmpty());
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "SysMod SwitchServer Timeout!"), texts.end());
}

TEST_F(NetAdviseSinkTest, AFullTransmitQueueRefusesTheMessageWithStatus4097) {
  qvtest::ErrorLogCapture log;
  record.SetAdviseResult(E_FAIL);  // no link: the envelopes wait in the queue
  TestLink link(2, 5000);
  QV_CVariant text(u"x");
  int nRefused = 0;
  // Each refusal adds 1 to the count. The body of a refused message is not freed by the caller, as
  // QueueSend owns it in either case.
  for (int i = 0; i < 4; ++i) nRefused += !link.QueueSend(&text, &text, &text, 1, new QV_CMemFile, 0);
  // The exact number depends on timing. With two places in the queue and perhaps one message in
  // the worker's hands, four calls leave at least one without a place.
  EXPECT_GE(nRefused, 1);
  EXPECT_EQ(link.GetStatusCode(), NETLINK_TRANSMIT_OVERFLOW);
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Transmit queue overflow. Prj:Demo"), texts.end());
}

// A message that the service refuses because the way to its destination is known down fails
// at once, with a line in the log; it is not queued to be sent later.
TEST_F(NetAdviseSinkTest, AMessageTheServiceRefusesForALinkThatIsDownFailsAtOnceAndIsLogged) {
  qvtest::ErrorLogCapture log;
  TestLink link(100, 5000);
  ASSERT_TRUE(link.Connect());
  record.SetSendResult(NETSRV_E_LINK_DOWN);
  QV_CVariant quelle(u"PC1"), projekt(u"Demo"), ziel(u"S");
  // The body is empty, as only the answer matters. The refusal comes back as the result of this
  // very call, not through a status set later.
  EXPECT_FALSE(link.QueueSend(&quelle, &projekt, &ziel, 6, new QV_CMemFile, 1));
  EXPECT_TRUE(link.IsTransmitQueueEmpty());
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Link to the destination is down, message refused. Prj:Demo To:S Type:6"),
            texts.end());
  // Once the link is up again the next message goes.
  record.SetSendResult(S_OK);
  EXPECT_TRUE(link.QueueSend(&quelle, &projekt, &ziel, 6, new QV_CMemFile, 1));
  // The count of 1 is the second message alone: had the refused one been kept, it would have gone
  // out too once the link was up.
  EXPECT_EQ(record.Sent().size(), 1u);
}
