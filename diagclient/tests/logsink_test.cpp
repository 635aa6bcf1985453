/*
 * Runs the client side of logging against a test transport that keeps what was sent and can answer
 * it. Records go from a sink into the queue of the shared transfer, and a sending thread passes
 * them on to the transport; commands of the service come in through CLogCmd::Deliver, which
 * completes a waiting request or acts on the sink addressed. The transport scope or setup has to
 * exist before a sink starts logging. The transport factory, the first-sink pointer and the
 * settings file are shared by the program's tests, so a test that changes them must restore them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "../DiagHost.h"
#include "LogTestTransport.h"
#include "diagclient/LogSink.h"
#include "diagclient/LogTransfer.h"
#include "platform/text.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Profile.h"

namespace {

// A sink with a short transport time-out and field names of its own.
class ShortSink : public CLogSink {
 public:
  // The value appears as TIMEOUT=1 in the transport's init string and bounds the wait of a request
  // that gets no answer.
  bool ModifyServerTimeout(WORD& wTimeout) override {
    wTimeout = 1;
    return true;
  }
  // Returning false makes StartLogging fail before a transport exists, whatever port was set.
  bool ModifyServerPort(WORD& wPort) override {
    wPort = m_wPort;
    return m_bAccept;
  }
  // If nothing is added here, the sink sends no field-name record at its start.
  void FillClientFields(CLogRec* pRec) override {
    if (m_bFieldNames) pRec->AddField(new CLogField(WORD{100}, u"Value", BYTE{1}));
  }
  WORD m_wPort = 1101;
  bool m_bAccept = true;
  bool m_bFieldNames = false;
};

// The log text has the form tab, four-digit id, tab, value. The search starts at 1 to pass the
// leading tab, so "\t0009\tenabled" gives "enabled". A missing field gives a marker text rather
// than a crash in the comparison.
std::string Text(const CLogRec& rec, WORD wID) {
  const CLogField* pField = rec.GetField(wID);
  if (pField == nullptr) return "<missing>";
  const std::string text = pField->GetLogText();
  return text.substr(text.find('\t', 1) + 1);
}

}  // namespace

// A module number is taken modulo 32 to find its mask: 40 uses the mask of 8, 63 that of 31, 32
// that of 0. A level passes if it shares at least one bit with the mask, so LOG_ALL passes for
// module 0 although just two levels are enabled there.
TEST(LogSink, LevelByModuleMask) {
  CLogSink sink;
  sink.GetParam().SetModulLevel(0, LOG_ERROR | LOG_WARNING);
  sink.GetParam().SetModulLevel(8, LOG_DEBUG);
  sink.GetParam().SetModulLevel(31, LOG_ALL);
  const struct {
    BYTE modul, level;
    bool expected;
  } cases[] = {
      {0, LOG_ERROR, true},   {0, LOG_WARNING, true}, {0, LOG_NOTICE, false}, {0, LOG_ALL, true},
      {8, LOG_DEBUG, true},   {8, LOG_INFO, false},   {40, LOG_DEBUG, true},  {40, LOG_ERROR, false},
      {31, LOG_INFO, true},   {63, LOG_NOTICE, true}, {1, LOG_ALL, false},    {32, LOG_ERROR, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sink.IsLevel(c.modul, c.level), c.expected) << int(c.modul) << " " << int(c.level);

  CLogSink none;
  for (int m = 0; m < 256; ++m) EXPECT_FALSE(none.IsLevel(static_cast<BYTE>(m), LOG_ALL));
  EXPECT_FALSE(none.IsAnyModulActive());
}

TEST(LogSink, IdentityAndFirstSink) {
  // A sink left over from an earlier test would hold the first-sink pointer and make the checks
  // below meaningless.
  ASSERT_EQ(CLogSink::m_pLogSinkSelf, nullptr);
  {
    CLogSink first;
    CLogSink second;
    EXPECT_EQ(CLogSink::m_pLogSinkSelf, &first);
    EXPECT_NE(first.GetLogSinkID(), second.GetLogSinkID());
    EXPECT_EQ(first.GetProcID(), GetCurrentProcessId());
    EXPECT_TRUE(first.GetLogSinkName() == CString(u"diagclient_test"));
    EXPECT_NE(first.GetIpAdr(), 0u);
    CString path;
    first.GetServerStartPath(path);
    // The text compared has 12 characters, the slash included, so the length passed to Right must
    // change with the program's name.
    EXPECT_TRUE(path.Right(12) == CString(u"/vynsysd.exe"));
  }
  EXPECT_EQ(CLogSink::m_pLogSinkSelf, nullptr);
}

TEST(LogSink, WithoutTransportNothingIsPretended) {
  // No factory at all (the default one makes the TCP/IP transport).
  struct NoFactory {
    // The setter returns the factory it replaces. The destructor puts it back however the test
    // ends, as later tests need it.
    LogTransportFactory previous = CLogTransfer::SetTransportFactory({});
    ~NoFactory() { CLogTransfer::SetTransportFactory(std::move(previous)); }
  } noFactory;
  CLogSink sink;
  sink.GetParam().SetModulLevel(0, LOG_ALL);
  EXPECT_FALSE(sink.StartLogging());  // no transport exists: logging does not start
  EXPECT_FALSE(sink.IsTransferCreated());
  EXPECT_FALSE(sink.IsConnected());
  CLogRec* pRec = CLogRec::CreateLogRec(&sink, BYTE{0}, BYTE{LOG_ERROR});
  // AddDirect takes the pointer by reference and sets it to null even when there is no transfer to
  // queue the record, so the caller must not use or delete the record afterwards.
  sink.AddDirect(pRec);  // deleted at once
  EXPECT_EQ(pRec, nullptr);
  CCliInfoArray clients(true, RUNTIME_CLASS(CCliInfo));
  EXPECT_FALSE(sink.RequestCliList(clients));
}

TEST(LogSink, StartAnnouncesTheClient) {
  TestSinkSetup setup({{0, LOG_ERROR}}, new ShortSink);
  ASSERT_TRUE(setup.started);
  CLogSink& sink = setup.Sink();
  EXPECT_TRUE(sink.IsConnected());
  EXPECT_TRUE(setup.pTransport->m_strInit == CString(u"DEVICE=TCP/IP;PORT=1101;TIMEOUT=1;HOST=localhost;"));

  // The records come from the sending thread, so the test waits for a number of them; the first
  // argument picks the module.
  auto own = setup.pTransport->WaitForRecords(kLogModulLog, 2);
  ASSERT_EQ(own.size(), 2u);  // identification and module names; the base has no field names
  const CLogRec& ident = *own[0];
  EXPECT_EQ(ident.GetLevel(), LOG_ALL);
  EXPECT_EQ(ident.GetKindOf(), LOGREC_LOG);
  ASSERT_EQ(ident.GetArrFields().GetSize(), 6);
  // Field 53 comes before 52. The fields are compared by position, so this order is part of what
  // is checked.
  const WORD order[] = {1, 6, 50, 51, 53, 52};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ident.GetArrFields()[i]->GetID(), order[i]);
  EXPECT_EQ(Text(ident, 1), "diagclient_test");
  EXPECT_EQ(ident.GetField(1)->GetAttribute(), 1);
  // 0x41 joins bit 0x40, decimal output, with bit 0x01, which marks the id in the printed text.
  EXPECT_EQ(ident.GetField(50)->GetAttribute(), 0x41);

  const CLogRec& names = *own[1];
  EXPECT_EQ(names.GetKindOf(), LOGREC_MODULNAMES);
  // A fixed thread id stands in place of a real one in this kind of record; the field-name record
  // has one of its own.
  EXPECT_EQ(names.GetThreadID(), CLogRec::kThreadModulNames);
  ASSERT_EQ(names.GetArrFields().GetSize(), 8);
  // The names start at field id 1, not 0.
  EXPECT_EQ(Text(names, 1), "General");
  EXPECT_EQ(Text(names, 7), "Log");
  EXPECT_EQ(Text(names, 8), "QOX");

  auto connects = setup.pTransport->Sent<CLogCliConnect>();
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_TRUE(connects[0]->m_strClientName == CString(u"diagclient_test"));
  EXPECT_EQ(connects[0]->m_dwSinkID, sink.GetLogSinkID());
  EXPECT_EQ(connects[0]->m_dwProcID, GetCurrentProcessId());
}

TEST(LogSink, FieldNamesOfADerivedSink) {
  auto* pSink = new ShortSink;
  pSink->m_bFieldNames = true;
  TestSinkSetup setup({{3, LOG_INFO}}, pSink);
  ASSERT_TRUE(setup.started);
  // The field names come third, after the identification and the module names.
  auto own = setup.pTransport->WaitForRecords(kLogModulLog, 3);
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[2]->GetKindOf(), LOGREC_FIELDNAMES);
  EXPECT_EQ(own[2]->GetThreadID(), CLogRec::kThreadFieldNames);
  EXPECT_EQ(Text(*own[2], 100), "Value");
}

TEST(LogSink, ARefusedHookFailsTheStart) {
  auto* pSink = new ShortSink;
  // The port hook now returns false.
  pSink->m_bAccept = false;
  TestSinkSetup setup({{0, LOG_ERROR}}, pSink);
  EXPECT_FALSE(setup.started);
  EXPECT_EQ(setup.pTransport, nullptr);  // no transport client was made
  EXPECT_FALSE(pSink->IsTransferCreated());
}

TEST(LogSink, HookedPortReachesTheInitString) {
  auto* pSink = new ShortSink;
  pSink->m_wPort = 1200;
  TestSinkSetup setup({}, pSink);
  ASSERT_TRUE(setup.started);
  EXPECT_TRUE(setup.pTransport->m_strInit == CString(u"DEVICE=TCP/IP;PORT=1200;TIMEOUT=1;HOST=localhost;"));
  EXPECT_TRUE(setup.pTransport->Records().empty());  // no module enabled: no announcements
}

TEST(LogSink, LogStrAndAddLogRecordFilterByLevel) {
  TestSinkSetup setup({{2, LOG_WARNING}}, new ShortSink);
  ASSERT_TRUE(setup.started);
  CLogSink& sink = setup.Sink();
  sink.LogStr(2, LOG_DEBUG, 9, u"not enabled");
  CLogRec* pDropped = CLogRec::CreateLogRec(&sink, BYTE{2}, BYTE{LOG_INFO});
  // The return value tells whether the record was accepted. The pointer is null in either case, so
  // the caller has nothing to clean up after a refusal.
  EXPECT_FALSE(sink.AddLogRecord(pDropped));
  EXPECT_EQ(pDropped, nullptr);
  CLogRec* pKept = CLogRec::CreateLogRec(&sink, BYTE{2}, BYTE{LOG_WARNING});
  EXPECT_TRUE(sink.AddLogRecord(pKept));
  sink.LogStr(2, LOG_WARNING, 9, u"enabled");
  auto recs = setup.pTransport->WaitForRecords(2, 2);
  ASSERT_EQ(recs.size(), 2u);
  // The record without fields is pKept, the one after it comes from LogStr. The two calls below
  // the enabled level left nothing between them.
  EXPECT_EQ(recs[0]->GetArrFields().GetSize(), 0);
  EXPECT_EQ(Text(*recs[1], 9), "enabled");
}

TEST(LogSink, StopLoggingSaysGoodbyeAndDeletesTheTransfer) {
  TestTransportScope scope;
  // The transport goes with the transfer; keep what it saw.
  std::mutex lock;
  // The responder copies records and goodbye commands because the originals belong to the command
  // being sent. Both the sending thread and the test can bring a command here, hence the lock.
  std::vector<std::unique_ptr<CLogRec>> recs;
  std::vector<std::unique_ptr<CLogCliEnd>> ends;
  scope.m_responder = [&](const CLogCmd& cmd) -> CObject* {
    std::lock_guard<std::mutex> guard(lock);
    // The cast macro takes a pointer to non-const; the command is only read.
    if (const auto* pEnd = DYNAMIC_DOWNCAST(CLogCliEnd, const_cast<CLogCmd*>(&cmd)))
      ends.push_back(std::make_unique<CLogCliEnd>(*pEnd));
    if (const auto* pDaten = DYNAMIC_DOWNCAST(CLogDaten, const_cast<CLogCmd*>(&cmd)))
      for (POSITION pos = pDaten->m_listRecs.GetHeadPosition(); pos != nullptr;)
        recs.push_back(std::make_unique<CLogRec>(*pDaten->m_listRecs.GetNext(pos)));
    return nullptr;
  };
  // Declared after the lock and the lists, so it is destroyed before them. The transfer started at
  // the end of the test may still call the responder, which uses both.
  ShortSink sink;
  sink.GetParam().SetModulLevel(6, LOG_NOTICE);
  ASSERT_TRUE(sink.StartLogging());
  EXPECT_FALSE(sink.StopLogging());  // the last sink: no transfer afterwards
  EXPECT_FALSE(sink.IsTransferCreated());
  // Stopping also clears the module masks, so records are no longer let through.
  EXPECT_FALSE(sink.IsAnyModulActive());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]->m_dwSinkID, sink.GetLogSinkID());
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(Text(*recs.back(), 49), "Logging stopped.");
  // In the closing record field 1 has attribute 0, in the identification at the start it has 1.
  EXPECT_EQ(recs.back()->GetField(1)->GetAttribute(), 0);
  EXPECT_FALSE(sink.StopLogging());  // again: nothing
  {
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(ends.size(), 1u);
  }

  ASSERT_TRUE(sink.StartLogging());  // a new transfer
  EXPECT_TRUE(sink.IsTransferCreated());
}

TEST(LogTransfer, QueueKeepsTheNewestUpToTheLimit) {
  TestSinkSetup setup({{1, LOG_INFO}}, new ShortSink);
  ASSERT_TRUE(setup.started);
  // The two announcements must have left the queue before the connection is cut; otherwise they
  // would take up places among the 256.
  setup.pTransport->WaitForRecords(kLogModulLog, 2);
  setup.pTransport->m_bConnected = false;
  CLogSink& sink = setup.Sink();
  // 300 records against a limit of 256: the oldest 44 go, and the values 44 to 299 remain. That is
  // why the last loop expects 44 + i.
  for (DWORD i = 0; i < 300; ++i) {
    CLogRec* pRec = CLogRec::CreateLogRec(&sink, BYTE{1}, BYTE{LOG_INFO});
    pRec->AddField(new CLogField(WORD{1}, i, BYTE{0x40}));
    sink.AddDirect(pRec);
  }
  int nQueued = 0;
  // The queue is looked at through WithTransfer, which hands the shared transfer to the lambda.
  CLogTransfer::WithTransfer([&](CLogTransfer& transfer) { nQueued = transfer.GetQueueCount(); });
  EXPECT_EQ(nQueued, 256);
  setup.pTransport->m_bConnected = true;
  auto recs = setup.pTransport->WaitForRecords(1, 256);
  ASSERT_EQ(recs.size(), 256u);
  for (DWORD i = 0; i < 256; ++i) EXPECT_EQ(recs[i]->GetField(1)->GetScalarBits(), 44u + i);
}

TEST(LogTransfer, AFailedSendKeepsTheOrder) {
  TestSinkSetup setup({{1, LOG_INFO}}, new ShortSink);
  ASSERT_TRUE(setup.started);
  setup.pTransport->WaitForRecords(kLogModulLog, 2);
  // The transport stays connected but refuses to send, so the thread takes records and has to put
  // them back. They must return ahead of newer ones, or 5 to 9 could overtake 0 to 4.
  setup.pTransport->m_bFailSend = true;
  CLogSink& sink = setup.Sink();
  auto add = [&](DWORD n) {
    CLogRec* pRec = CLogRec::CreateLogRec(&sink, BYTE{1}, BYTE{LOG_INFO});
    pRec->AddField(new CLogField(WORD{1}, n, BYTE{0x40}));
    sink.AddDirect(pRec);
  };
  for (DWORD i = 0; i < 5; ++i) add(i);
  Sleep(300);  // a few rounds of the sending thread fail; the test does not depend on how many
  for (DWORD i = 5; i < 10; ++i) add(i);
  setup.pTransport->m_bFailSend = false;
  auto recs = setup.pTransport->WaitForRecords(1, 10);
  // Exactly ten: a record that was both sent and put back would arrive twice.
  ASSERT_EQ(recs.size(), 10u);
  for (DWORD i = 0; i < 10; ++i) EXPECT_EQ(recs[i]->GetField(1)->GetScalarBits(), i);
}

TEST(LogSink, SyncRequestGetsItsAnswer) {
  TestTransportScope scope;
  scope.m_responder = [](const CLogCmd& cmd) -> CObject* {
    if (const auto* pReq = DYNAMIC_DOWNCAST(CLogGetCliList, const_cast<CLogCmd*>(&cmd))) {
      // Copying the request carries over the requester's sink id, by which the answer finds its
      // way back.
      auto* pAnswer = new CLogGetCliList(*pReq);
      pAnswer->m_arrClients.Add(new CCliInfo(u"vynrun", u"host", 12, 34));
      return pAnswer;
    }
    if (const auto* pReq = DYNAMIC_DOWNCAST(CLogSrvParam, const_cast<CLogCmd*>(&cmd))) {
      auto* pAnswer = new CLogSrvParam(*pReq);
      pAnswer->m_param.m_dwImageCnt = 3;
      return pAnswer;
    }
    return nullptr;
  };
  ShortSink sink;
  ASSERT_TRUE(sink.StartLogging());
  CCliInfoArray clients(true, RUNTIME_CLASS(CCliInfo));
  ASSERT_TRUE(sink.RequestCliList(clients));
  ASSERT_EQ(clients.GetSize(), 1);
  EXPECT_TRUE(clients[0]->GetClientName() == CString(u"vynrun"));
  // The sink id is the last constructor argument, 34; the 12 before it is a separate number.
  EXPECT_EQ(clients[0]->GetLogSinkID(), 34u);
  CSrvParam param;
  ASSERT_TRUE(sink.RequestSrvParam(param));
  EXPECT_EQ(param.m_dwImageCnt, 3u);
  CCliParam none;
  // The responder has no branch for this command, so the call runs through the whole time-out
  // before it fails.
  EXPECT_FALSE(sink.RequestCliParam(99, u"nobody", none));  // no answer within the time-out
}

TEST(LogSink, AnswersAreNeverTakenForAnotherRequest) {
  TestTransportScope scope;
  std::atomic<bool> bAnswer{true};
  // The service answers a module-name request late: first an answer to an earlier request
  // (another target), then one of another class, then the right one.
  scope.m_responder = [&](const CLogCmd& cmd) -> CObject* {
    const auto* pReq = DYNAMIC_DOWNCAST(CLogModulNames, const_cast<CLogCmd*>(&cmd));
    // Commands that are themselves answers are passed over, as are those of other classes, such as
    // the connect and the records sent at the start.
    if (pReq == nullptr || pReq->m_bAnswer || !bAnswer) return nullptr;
    auto stale = std::make_unique<CLogModulNames>(*pReq);
    stale->m_bAnswer = true;
    // The request below asks for target 7, so this answer names 8.
    stale->m_dwTargetSinkID = pReq->m_dwTargetSinkID + 1;
    stale->m_arrNames.Add(CString(u"stale"));
    // Deliver takes over the command, hence release(). The call happens while the request is still
    // being sent, so the requester must be ready to receive before it sends.
    CLogCmd::Deliver(nullptr, stale.release());
    auto other = std::make_unique<CLogGetCliList>();
    other->m_dwRequesterSinkID = pReq->m_dwRequesterSinkID;
    CLogCmd::Deliver(nullptr, other.release());
    auto right = std::make_unique<CLogModulNames>(*pReq);
    right->m_bAnswer = true;
    right->m_arrNames.Add(CString(u"right"));
    return right.release();
  };
  ShortSink sink;
  ASSERT_TRUE(sink.StartLogging());
  CStringArray names;
  ASSERT_TRUE(sink.RequestCliModules(7, u"client", names));
  ASSERT_EQ(names.GetSize(), 1);
  EXPECT_TRUE(names[0] == CString(u"right"));

  // An answer that arrives when nothing is asked is dropped, not kept for the next request.
  auto late = std::make_unique<CLogGetCliList>();
  late->m_dwRequesterSinkID = sink.GetLogSinkID();
  late->m_arrClients.Add(new CCliInfo(u"late", u"", 0, 0));
  CLogCmd::Deliver(nullptr, late.release());
  bAnswer = false;
  CCliInfoArray clients(true, RUNTIME_CLASS(CCliInfo));
  // The responder does not answer this class of request, so a true result here could come only
  // from the late answer having been kept.
  EXPECT_FALSE(sink.RequestCliList(clients));
}

TEST(LogSink, ConcurrentRequestsOfOneSinkKeepTheirAnswers) {
  TestTransportScope scope;
  // Each answer names its target; the service answers on its own thread.
  std::vector<std::thread> answering;
  std::mutex lock;
  scope.m_responder = [&](const CLogCmd& cmd) -> CObject* {
    const auto* pReq = DYNAMIC_DOWNCAST(CLogModulNames, const_cast<CLogCmd*>(&cmd));
    if (pReq == nullptr || pReq->m_bAnswer) return nullptr;
    auto* pAnswer = new CLogModulNames(*pReq);
    pAnswer->m_bAnswer = true;
    CString name;
    name.Format(u"%u", pReq->m_dwTargetSinkID);
    pAnswer->m_arrNames.Add(name);
    std::lock_guard<std::mutex> guard(lock);
    // Delivering from a thread of its own lets the answers of different requests overtake each
    // other, which a direct return from the responder would not.
    answering.emplace_back([pAnswer] { CLogCmd::Deliver(nullptr, pAnswer); });
    return nullptr;
  };
  ShortSink sink;
  ASSERT_TRUE(sink.StartLogging());
  std::vector<std::thread> askers;
  std::atomic<int> nRight{0};
  for (DWORD target = 1; target <= 4; ++target)
    askers.emplace_back([&, target] {
      for (int round = 0; round < 5; ++round) {
        CStringArray names;
        CString expected;
        expected.Format(u"%u", target);
        // Counts a round only if the single name equals the target this thread asked for, so an
        // answer that went to the wrong asker lowers the total.
        if (sink.RequestCliModules(target, u"c", names) && names.GetSize() == 1 && names[0] == expected) ++nRight;
      }
    });
  // The askers are joined first: once they are done, no request can add to the list of answering
  // threads. Those threads do not take the lock themselves, so joining them while holding it does
  // not block.
  for (auto& t : askers) t.join();
  {
    std::lock_guard<std::mutex> guard(lock);
    for (auto& t : answering) t.join();
  }
  // 4 targets with 5 rounds each.
  EXPECT_EQ(nRight, 20);
}

TEST(LogSink, RequestsOfTheServiceAreAnswered) {
  TestTransportScope scope;
  ShortSink sink;
  // Debug level for module 6 lets through the trace record that is examined further down.
  sink.GetParam().SetModulLevel(6, LOG_DEBUG);
  ASSERT_TRUE(sink.StartLogging());
  TestTransport& transport = *scope.m_pLast;

  auto names = std::make_unique<CLogModulNames>();
  names->m_dwTargetSinkID = sink.GetLogSinkID();
  names->m_strText2 = u"via service";
  // The transport is passed as the origin of the command, and the answer is sent back over it.
  // With a null origin, as in other tests, there is no way back.
  CLogCmd::Deliver(&transport, names.release());
  auto unknown = std::make_unique<CLogModulNames>();
  unknown->m_dwTargetSinkID = 0xDEAD;
  CLogCmd::Deliver(&transport, unknown.release());
  auto sentNames = transport.Sent<CLogModulNames>();
  ASSERT_EQ(sentNames.size(), 2u);
  EXPECT_TRUE(sentNames[0]->m_bAnswer);
  EXPECT_EQ(sentNames[0]->m_arrNames.GetSize(), 16);
  // The answer returns the request's m_strText2 as m_strText1.
  EXPECT_TRUE(sentNames[0]->m_strText1 == CString(u"via service"));
  EXPECT_EQ(sentNames[1]->m_arrNames.GetSize(), 0);  // an unknown target: back without names

  auto get = std::make_unique<CLogCliParam>();
  get->m_bGet = true;
  get->m_dwTargetSinkID = sink.GetLogSinkID();
  get->m_strText1 = u"first";
  get->m_strText2 = u"second";
  CLogCmd::Deliver(&transport, get.release());
  auto sentParams = transport.Sent<CLogCliParam>();
  ASSERT_EQ(sentParams.size(), 1u);
  EXPECT_TRUE(sentParams[0]->m_bAnswer);
  EXPECT_EQ(sentParams[0]->m_param.GetModulLevel(6), LOG_DEBUG);

  // The trace record of the arriving parameter command, before it was acted on.
  auto own = transport.WaitForRecords(kLogModulLog, 3);
  const CLogRec* pTrace = nullptr;
  // Told apart by its level: the announcements carry LOG_ALL, this record LOG_DEBUG.
  for (const auto& pRec : own)
    if (pRec->GetLevel() == LOG_DEBUG) pTrace = pRec.get();
  ASSERT_NE(pTrace, nullptr);
  ASSERT_EQ(pTrace->GetArrFields().GetSize(), 4);
  const WORD order[] = {55, 32, 56, 49};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pTrace->GetArrFields()[i]->GetID(), order[i]);
  EXPECT_EQ(Text(*pTrace, 32), "CLogCliParam");
  EXPECT_EQ(Text(*pTrace, 55), "second");
  EXPECT_EQ(Text(*pTrace, 49), "m_bGet:1 m_bAnswer:0");

  // m_bGet stays false, so the command sets parameters. The arriving masks replace the old ones as
  // a whole: module 3 is enabled and module 6, not set in the command, loses its debug level. The
  // checks follow at once, as Deliver acts before it returns.
  auto set = std::make_unique<CLogCliParam>();
  set->m_dwTargetSinkID = sink.GetLogSinkID();
  set->m_param.SetModulLevel(3, LOG_ERROR);
  CLogCmd::Deliver(&transport, set.release());
  EXPECT_TRUE(sink.IsLevel(3, LOG_ERROR));
  EXPECT_FALSE(sink.IsLevel(6, LOG_DEBUG));
  // The set parameters went into the program folder's settings, which the other tests of this
  // program read as they start logging: take them out again.
  QV_WritePrivateProfileString(sink.GetLogSinkName().GetString(), nullptr, nullptr, kLogIniFile);
}

TEST(LogSink, OnlineRecordsReachTheirSink) {
  class OnlineSink : public ShortSink {
   public:
    // The override becomes the owner of the record and has to release it.
    void CmdOnlinelog(CLogRec* pRec) override { m_recs.emplace_back(pRec); }
    std::vector<std::unique_ptr<CLogRec>> m_recs;
  };
  TestTransportScope scope;
  OnlineSink sink;
  ASSERT_TRUE(sink.StartLogging());
  sink.SetOnlinelog(true);
  auto subscriptions = scope.m_pLast.load()->Sent<CLogOnlinelog>();
  ASSERT_EQ(subscriptions.size(), 1u);
  EXPECT_TRUE(subscriptions[0]->m_bOn);
  EXPECT_EQ(subscriptions[0]->m_dwSinkID, sink.GetLogSinkID());

  auto data = std::make_unique<CLogNewOnlineData>();
  data->m_pRec = new CLogRec;
  data->m_dwSinkID = sink.GetLogSinkID();
  CLogCmd::Deliver(nullptr, data.release());
  auto lost = std::make_unique<CLogNewOnlineData>();  // an unknown sink: deleted with its record
  lost->m_pRec = new CLogRec;
  lost->m_dwSinkID = 0xDEAD;
  CLogCmd::Deliver(nullptr, lost.release());
  EXPECT_EQ(sink.m_recs.size(), 1u);
}

// StartServer is replaced, so no program runs; the override just turns the existing transport to
// connected, as a service coming up would.
TEST(LogSink, WithoutServiceTheStartStartsItAndWaits) {
  // The service comes up when it is started: the transport connects then.
  class StartingSink : public ShortSink {
   public:
    void StartServer() override {
      ++m_nStarts;
      // Unsigned subtraction gives the right span even if the tick counter wraps in between.
      m_dwStartedAfter = GetTickCount() - m_dwBegin;
      if (m_pScope->m_pLast != nullptr) m_pScope->m_pLast.load()->m_bConnected = true;
    }
    TestTransportScope* m_pScope = nullptr;
    DWORD m_dwBegin = 0;
    DWORD m_dwStartedAfter = 0;
    int m_nStarts = 0;
  };
  TestTransportScope scope;
  // Has to be set before StartLogging, which makes the transport.
  scope.m_bStartConnected = false;
  StartingSink sink;
  sink.m_pScope = &scope;
  sink.m_dwBegin = GetTickCount();
  ASSERT_TRUE(sink.StartLogging());
  EXPECT_EQ(sink.m_nStarts, 1);
  EXPECT_GE(sink.m_dwStartedAfter, 5000u);  // after waiting 5 s for a service to answer
  EXPECT_TRUE(sink.IsConnected());
  // The client announces itself once, after the connection stands.
  EXPECT_EQ(scope.m_pLast.load()->Sent<CLogCliConnect>().size(), 1u);
}

TEST(LogSink, ServiceProgramStart) {
  // The service program lies next to the running program; a folder with a blank in its name
  // shows that the path goes quoted, and the Linux program carries no ".exe".
  char folderTemplate[] = "/tmp/logsink start XXXXXX";
  // mkdtemp writes the final name into the array itself, so it cannot be given a literal.
  ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
  const std::string folder = folderTemplate;
  const std::string marker = folder + "/started";
  {
    // The inner block closes the stream, so the script is complete on disk before it is made
    // executable and started.
    std::ofstream script(folder + "/vynsysd");
    script << "#!/bin/sh\ntouch '" << marker << "'\n";
  }
  ::chmod((folder + "/vynsysd").c_str(), 0755);

  class LocalServiceSink : public ShortSink {
   public:
    // Places the running program in the temporary folder; the service path is built from this
    // folder, with the file name replaced.
    void GetModuleFileNameW(CString& strPath) override { strPath = m_strProgram; }
    CString m_strProgram;
  } sink;
  sink.m_strProgram = vyn::Utf8ToUtf16(folder + "/VYNRUN.exe").c_str();
  CString path;
  sink.GetServerStartPath(path);
  EXPECT_TRUE(path == CString(vyn::Utf8ToUtf16(folder + "/vynsysd.exe").c_str()));
  // The path still ends in .exe while the script is named vynsysd, so the marker appears only if
  // the ending is dropped and the blank in the folder survives.
  sink.StartServer();
  struct stat info;
  // The start does not wait for the program, so the marker is polled for up to 500 * 10 ms = 5 s.
  // The check after the loop decides the result.
  for (int i = 0; i < 500 && ::stat(marker.c_str(), &info) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(::stat(marker.c_str(), &info), 0);
  std::filesystem::remove_all(folder);

  // The placeholder is found in either case and also in the middle of a name; a name without it
  // comes back unchanged.
  EXPECT_TRUE(vyn::DiagExpandHostName(u"%computername%") == c_toolsGetComputername());
  EXPECT_TRUE(vyn::DiagExpandHostName(u"x.%COMPUTERNAME%.y") == u"x." + c_toolsGetComputername() + u".y");
  EXPECT_TRUE(vyn::DiagExpandHostName(u"server") == CString(u"server"));
  // The first part of the address lands in the highest byte: 127 is 0x7F.
  EXPECT_EQ(vyn::DiagResolveIPv4(u"127.0.0.1"), 0x7F000001u);
}
