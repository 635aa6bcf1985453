// The log server's registry of sinks, its online log, masks, traces and command executions.
#include "LogSrvTestSupport.h"
#include "diagclient/LogSink.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"

using namespace vyn::test;

namespace {

// Both fake connections report this one address, so a test that tells their sinks apart can only
// do so by the connection itself.
constexpr DWORD kAdrA = 0xC0A80001u;

// The server's own records (the writer is held off by a long period) read back from the queue
// by writing them: the lines of the records queued so far, in order.
class LogCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSrvParam param = TestParam(dir.str());
    // With a period this long the queue is not emptied in the middle of a test, so GetQueueCount()
    // can be compared exactly and records reach a file only through WriterPass() or the last pass
    // of Stop().
    param.m_dwLogUpdateTime = 3600000;
    param.m_dwCheckDiskTime = 3600;
    srv.SetSrvParam(param);
  }
  // Reads the current parameters first and changes two masks in them, so the folder and the long
  // periods from SetUp() stay in force. Module 4 governs the server's own records, module 6 the
  // traces of executed commands.
  void SetMasks(BYTE byModul4, BYTE byModul6) {
    CSrvParam param;
    srv.GetSrvParam(param);
    param.m_byModulLevel[4] = byModul4;
    param.m_byModulLevel[6] = byModul6;
    srv.SetSrvParam(param);
  }
  // Every queued record leaves the queue; the records of kind 'D' and the traces are counted.
  std::string WrittenLines() {
    srv.WriterPass();
    std::string all;
    // Whole files are read, so lines of earlier passes come back as well; a test that calls this
    // in a loop has to delete the files between rounds.
    for (const auto& f : LogFiles(dir.path())) all += ReadAll(f);
    return all;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
  }

  // Declared before srv and therefore destroyed after it: the folder object outlives the server
  // that writes into it.
  ScratchDir dir;
  CLogSrv srv;
  FakeConnection connA{u"HOSTA", kAdrA};
  FakeConnection connB{u"HOSTB", kAdrA};
};

}  // namespace

TEST(LogSrvSingleTest, OneServerPerProcess) {
  CLogSrv first;
  EXPECT_EQ(CLogSrv::m_pLogSrv.load(), &first);
  try {
    CLogSrv second;
    ADD_FAILURE() << "a second server was made";
  } catch (CException* e) {
    // The exception is thrown as a pointer, and whoever catches it has to release it with
    // Delete().
    e->Delete();
  }
  // The failed construction must neither clear nor replace the pointer to the first server.
  EXPECT_EQ(CLogSrv::m_pLogSrv.load(), &first);
}

// Module 40 falls back to the mask of module 8, since 40 modulo 32 is 8. One shared bit is enough:
// LOG_ALL passes although the mask holds only two levels, while LOG_WARNING shares none and fails.
TEST_F(LogCmdTest, IsLevelUsesTheMaskOfTheModuleModulo32) {
  CSrvParam param;
  srv.GetSrvParam(param);
  param.m_byModulLevel[8] = LOG_ERROR | LOG_DEBUG;
  srv.SetSrvParam(param);
  struct Case {
    BYTE byModul, byLevel;
    bool bExpected;
  } cases[] = {{8, LOG_ERROR, true}, {40, LOG_DEBUG, true}, {8, LOG_WARNING, false}, {9, LOG_ERROR, false},
               {8, LOG_ALL, true}};
  for (const Case& c : cases) EXPECT_EQ(srv.IsLevel(c.byModul, c.byLevel), c.bExpected) << int(c.byModul);
}

TEST_F(LogCmdTest, ASinkConnectingTwiceIsUnregisteredOnceAndRegisteredAgain) {
  CLogCliConnect cmd(u"app", 0x100, 7);
  EXPECT_TRUE(srv.Execute(&cmd, &connA));
  EXPECT_EQ(srv.GetQueueCount(), 0);
  // Only the name changes. Process 0x100 and sink 7 stay the same, so the second command means the
  // sink that is already registered, and the list must end up with one entry under the new name.
  cmd.m_strClientName = u"app2";
  EXPECT_TRUE(srv.Execute(&cmd, &connA));
  EXPECT_EQ(srv.GetQueueCount(), 1);  // the end record of the first registration
  CCliInfoArray clients{true, RUNTIME_CLASS(CCliInfo)};
  srv.GetClientList(clients);
  ASSERT_EQ(clients.GetSize(), 1);
  EXPECT_EQ(clients[0]->GetClientName(), CString(u"app2"));
  EXPECT_EQ(clients[0]->GetNetName(), CString(u"HOSTA"));
  EXPECT_EQ(clients[0]->GetProcID(), 0x100u);
  EXPECT_EQ(clients[0]->GetLogSinkID(), 7u);
}

TEST_F(LogCmdTest, ClosingAConnectionEndsItsSubscriptionsAndItsSinksOnly) {
  CLogCliConnect one(u"one", 0x100, 1), two(u"two", 0x100, 2), other(u"other", 0x200, 3);
  srv.Execute(&one, &connA);
  srv.Execute(&two, &connA);
  srv.Execute(&other, &connB);  // same address, another connection
  // The sink comes before the process here, the reverse of CLogCliConnect: this subscribes sink 1
  // of process 0x100, the one registered as "one".
  CLogOnlinelog on(true, 1, 0x100);
  srv.Execute(&on, &connA);
  srv.ConnectionClosed(&connA);
  // One end record for each of the two sinks of connA. The sink of connB adds none, although its
  // connection has the same address.
  EXPECT_EQ(srv.GetQueueCount(), 2);  // two end records
  CCliInfoArray clients{true, RUNTIME_CLASS(CCliInfo)};
  srv.GetClientList(clients);
  ASSERT_EQ(clients.GetSize(), 1);
  EXPECT_EQ(clients[0]->GetClientName(), CString(u"other"));
  // No subscription is left: a written record goes to nobody.
  CLogRec* p = NewRec(0x100, 1, 0, LOG_ERROR);
  srv.AddDirect(p);
  // Discards what the subscription has sent so far, so that the check below sees only what the
  // writer pass sends.
  connA.Take();
  srv.WriterPass();
  EXPECT_TRUE(connA.Take().empty());
}

TEST_F(LogCmdTest, ASubscriberGetsTheImageThenEveryWrittenRecordWhileItsQueueHasRoom) {
  CLogRec* p = NewRec(0x10, 0x20, 3, LOG_NOTICE);
  p->AddField(new CLogField(WORD{1}, u"app", CLogField::attrInc));
  srv.AddDirect(p);
  srv.WriterPass();
  CLogOnlinelog on(true, 9, 0x300);
  srv.Execute(&on, &connA);
  // The image record, as a message of kind 2 holding a CLogNewOnlineData for sink 9.
  auto messages = connA.Take();
  ASSERT_EQ(messages.size(), 1u);
  // The archive's mark for a class named for the first time: FF FF, the schema 0, then the length
  // 0x11, which is the 17 letters of the name.
  const std::string kClassRef = std::string("\xFF\xFF\x00\x00\x11\x00", 6) + "CLogNewOnlineData";
  EXPECT_EQ(messages[0].substr(0, 4), std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(messages[0].substr(4, kClassRef.size()), kClassRef);
  // The message ends with the sink number 9 as four bytes, lowest first, and a 16-bit 1.
  EXPECT_EQ(messages[0].substr(messages[0].size() - 6), std::string("\x09\x00\x00\x00\x01\x00", 6));
  // The first four bytes are the message kind and not part of the archive, so reading starts
  // behind them. The file works on the message's own buffer, so messages has to stay alive and
  // unchanged while it is read.
  CMemFile file(reinterpret_cast<BYTE*>(messages[0].data()) + 4, static_cast<UINT>(messages[0].size() - 4));
  std::unique_ptr<CObject> pObject(c_funktionSerializeFileInObject(&file, nullptr));
  auto* pData = dynamic_cast<CLogNewOnlineData*>(pObject.get());
  ASSERT_NE(pData, nullptr);
  ASSERT_NE(pData->m_pRec, nullptr);
  // The image arrives as a record of kind 'A', unlike the ordinary written records, whose lines
  // carry an L.
  EXPECT_EQ(pData->m_pRec->GetKindOf(), static_cast<LOGREC_KINDOF>('A'));
  EXPECT_EQ(pData->m_dwSinkID, 9u);

  srv.AddDirect(p = NewRec(0x10, 0x20, 3, LOG_NOTICE));
  srv.WriterPass();
  EXPECT_EQ(connA.Take().size(), 1u);

  // A full send queue (the cap of buffered records) misses the record.
  CSrvParam param;
  srv.GetSrvParam(param);
  // A queue that holds exactly the cap already counts as full. The record is skipped for this
  // subscriber and not kept for later: nothing arrives after the queue is free again.
  connA.SetBusy(static_cast<int>(param.m_dwMaxBufferedRecs));
  srv.AddDirect(p = NewRec(0x10, 0x20, 3, LOG_NOTICE));
  srv.WriterPass();
  EXPECT_TRUE(connA.Take().empty());

  CLogOnlinelog off(false, 9, 0x300);
  // The queue has room again, so the silence checked below can only come from the ended
  // subscription.
  connA.SetBusy(0);
  srv.Execute(&off, &connA);
  srv.AddDirect(p = NewRec(0x10, 0x20, 3, LOG_NOTICE));
  srv.WriterPass();
  EXPECT_TRUE(connA.Take().empty());
}

TEST_F(LogCmdTest, RecordsOfABatchAreQueuedInTheirOrder) {
  CLogDaten cmd;
  for (DWORD i = 1; i <= 3; ++i) {
    CLogRec* p = NewRec(0x10, 0x20, 5, LOG_INFO);
    p->AddField(new CLogField(WORD{49}, i, CLogField::attrDecimal));
    cmd.m_listRecs.AddTail(p);
  }
  EXPECT_TRUE(srv.Execute(&cmd, &connA));
  // Executing the command moves the records out of its list, so the command no longer holds them
  // afterwards.
  EXPECT_TRUE(cmd.m_listRecs.IsEmpty());
  // The numbers of a line are hexadecimal: process 10, sink 20, level 40, module 05, and field 49
  // as 0031. The field's value follows in decimal because of attrDecimal, so the three lines
  // differ only in their last digit and any swap shows.
  const std::string head = "01\tL\t0A000001\t10\t20\t2A\t261221102030,123456\t40\t05\t0031\t";
  EXPECT_EQ(WrittenLines(), head + "1\r\n" + head + "2\r\n" + head + "3\r\n");
}

TEST_F(LogCmdTest, TracesNeedBit128OfModule6AndTheCommandsRunEitherWay) {
  // The first mask has every level except the trace bit, the second has the trace bit alone, so
  // the traces are shown to depend on that bit and on no other.
  for (BYTE byMask : {BYTE{LOG_ALL & ~LOG_DEBUG}, BYTE{LOG_DEBUG}}) {
    SetMasks(0, byMask);
    CLogCliConnect connect(u"app", 0x100, 7);
    CLogCliEnd end(0x100, 7);
    srv.Execute(&connect, &connA);
    srv.Execute(&end, &connA);
    CCliInfoArray clients{true, RUNTIME_CLASS(CCliInfo)};
    srv.GetClientList(clients);
    EXPECT_EQ(clients.GetSize(), 0);
    const std::string lines = WrittenLines();
    // Without this the second round would read the lines of the first again.
    for (const auto& f : LogFiles(dir.path())) std::filesystem::remove(f);
    if (byMask & LOG_DEBUG) {
      // Level 80 is the trace bit and 06 the module; the sender's name stands in field 001A and
      // the command's class in field 0020. One such line is due for the connect and one for the
      // end.
      EXPECT_EQ(Count(lines, "\t80\t06\t001A\tHOSTA\t0020\t"), 2) << lines;
      EXPECT_EQ(Count(lines, "\t0020\tCLogCliConnect\t0031\tClient app Process:100 LogSink-ID: 7 connected\r\n"), 1);
      EXPECT_EQ(Count(lines, "\t0020\tCLogCliEnd\t0031\tProcess:100 LogSink-ID: 7 disconnected\r\n"), 1);
    } else {
      EXPECT_EQ(lines, "");
    }
  }
}

TEST_F(LogCmdTest, ParameterAndNameRequestsAreRelayedWithTheSenderFilledIn) {
  FakeAdvise advise;
  srv.Start(&advise);
  EXPECT_EQ(advise.m_nRegistered, 1);
  CLogCliParam param;
  param.m_strText1 = u"HOSTB";
  CLogModulNames names;
  names.m_strText1 = u"HOSTB";
  EXPECT_TRUE(srv.Execute(&param, &connA));
  EXPECT_TRUE(srv.Execute(&names, &connA));
  // The destination is the name the client put into m_strText1. The server writes the asking
  // connection's name into m_strText2 of the same object before it passes the command on, so the
  // receiver knows whom to answer.
  EXPECT_EQ(param.m_strText2, CString(u"HOSTA"));
  EXPECT_EQ(names.m_strText2, CString(u"HOSTA"));
  const auto sent = advise.Sent_();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].strDestination, CString(u"HOSTB"));
  EXPECT_EQ(sent[0].strClass, CString(u"CLogCliParam"));
  EXPECT_EQ(sent[1].strClass, CString(u"CLogModulNames"));
  EXPECT_EQ(sent[1].dwKind, 2u);
  // The sink object is local to this test while the server lives on in the fixture, so the server
  // has to be stopped before the sink goes away.
  srv.Stop();
}

TEST_F(LogCmdTest, ListRequestsAreAnsweredToTheAskingConnection) {
  FakeAdvise advise;
  srv.Start(&advise);
  // Set after Start(), so that these values hold whatever Start() has loaded.
  CSrvParam param = TestParam(dir.str());
  param.m_dwLogUpdateTime = 3600000;
  param.m_dwMaxLogFileSize = 12345;
  srv.SetSrvParam(param);
  std::ofstream(dir.path() / "LOG261221102030.TXT") << "abc";
  CLogCliConnect connect(u"app", 0x100, 7);
  // The client is registered over connB but the list is asked for over connA: the list covers
  // other connections too, while the answers must go to HOSTA only.
  srv.Execute(&connect, &connB);
  CLogGetCliList list;
  CLogGetFileInfo files;
  CLogSrvParam get;
  get.m_bGet = true;
  EXPECT_TRUE(srv.Execute(&list, &connA));
  EXPECT_TRUE(srv.Execute(&files, &connA));
  EXPECT_TRUE(srv.Execute(&get, &connA));
  // The server fills the answer into the request object itself, so it can be checked here as well
  // as in what was sent.
  EXPECT_EQ(list.m_arrClients.GetSize(), 1);
  EXPECT_TRUE(files.m_bSuccess);
  EXPECT_EQ(files.m_listFiles.GetCount(), 1);
  EXPECT_EQ(get.m_param.m_dwMaxLogFileSize, 12345u);
  const auto sent = advise.Sent_();
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& s : sent) EXPECT_EQ(s.strDestination, CString(u"HOSTA"));
  EXPECT_EQ(sent[0].strClass, CString(u"CLogGetCliList"));
  EXPECT_EQ(sent[1].strClass, CString(u"CLogGetFileInfo"));
  EXPECT_EQ(sent[2].strClass, CString(u"CLogSrvParam"));
  srv.Stop();
}

TEST_F(LogCmdTest, AFileListOfAMissingFolderIsAnsweredAsFailed) {
  FakeAdvise advise;
  srv.Start(&advise);
  CSrvParam param = TestParam(CString((dir.path() / "missing").string().c_str()));
  param.m_dwLogUpdateTime = 3600000;
  param.m_byModulLevel[6] = LOG_DEBUG;
  srv.SetSrvParam(param);
  CLogGetFileInfo files;
  // Execute() reports that the command was handled, not that it succeeded. The failure travels in
  // m_bSuccess, and the answer is sent all the same.
  EXPECT_TRUE(srv.Execute(&files, &connA));
  EXPECT_FALSE(files.m_bSuccess);
  EXPECT_EQ(advise.Sent_().size(), 1u);
  srv.Stop();  // the writer's last pass makes the folder and writes the trace
  std::string lines;
  for (const auto& f : LogFiles(dir.path() / "missing")) lines += ReadAll(f);
  EXPECT_EQ(Count(lines, "\t0020\tCLogGetFileInfo\t0031\tCreate filelist failed.\r\n"), 1) << lines;
}

TEST_F(LogCmdTest, OwnRecordsFollowModule4AndTheLastPassWritesTheStopRecord) {
  FakeAdvise advise;
  srv.Start(&advise);  // no settings file: no module is enabled, nothing of its own is queued
  EXPECT_EQ(srv.GetQueueCount(), 0);
  CSrvParam param = TestParam(dir.str());
  param.m_dwLogUpdateTime = 3600000;
  // Enabled only after Start(), so no record of the start is queued and the single line in the
  // file is the stop record.
  param.m_byModulLevel[4] = LOG_ALL;
  srv.SetSrvParam(param);
  srv.Stop();
  EXPECT_EQ(srv.GetQueueCount(), 0);
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadAll(files[0]);
  char head[64];
  // The server's own records carry its address, its process in hexadecimal and the sink 0. The
  // time stands between this head and the tail below, so the two ends are compared separately.
  std::snprintf(head, sizeof head, "01\tL\t%08X\t%X\t0\t", srv.GetOwnIpAdr(), GetCurrentProcessId());
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  const std::string tail = "\tFF\t04\t0001\t" + std::string(CStringA(c_toolsGetComputername()).GetString()) +
                           "\t0031\tLogserver stopped.\r\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(LogCmdTest, TheToolsLibrarysErrorRecordsGoIntoTheQueueByTheServersMasks) {
  CSrvParam param = TestParam(dir.str());
  param.m_byModulLevel[0] = LOG_ERROR;
  param.m_byModulLevel[1] = 0;
  srv.SetSrvParam(param);
  qv_ErrorLog(u"PART.CPP", 12, u"broken");
  c_toolsLogNetError(u"not asked for");
  // Module 0 lets errors through and module 1 lets nothing through. The refused record never
  // enters the queue, so the mask is applied before queueing and not at writing.
  EXPECT_EQ(srv.GetQueueCount(), 1);
  const std::string lines = WrittenLines();
  EXPECT_EQ(Count(lines, "broken"), 1) << lines;
  EXPECT_EQ(Count(lines, "not asked for"), 0);
}

TEST_F(LogCmdTest, AFileRequestIsAnsweredWithTheContentsOfAFileOfTheLogFolderOnly) {
  DeviceRootAt root(dir.path());
  FakeAdvise advise;
  srv.Start(&advise);
  CSrvParam param = TestParam((dir.path() / "log").string().c_str());
  param.m_dwLogUpdateTime = 3600000;
  param.m_byModulLevel[6] = LOG_DEBUG;
  srv.SetSrvParam(param);
  std::filesystem::create_directories(dir.path() / "log" / "sub");
  // The length is given explicitly because the contents hold a zero byte, which would end a plain
  // literal after five bytes. All 7 bytes have to come back unchanged.
  std::ofstream(dir.path() / "log" / "LOG261221102030.TXT", std::ios::binary) << std::string("a\tb\r\n\0z", 7);
  // This file and outside.TXT really exist, so a request for them is refused because of the path
  // in its name and not because nothing is found.
  std::ofstream(dir.path() / "log" / "sub" / "LOG.TXT") << "sub";
  std::ofstream(dir.path() / "outside.TXT") << "outside";
  struct Case {
    const char16_t* name;
    bool bServed;
  } cases[] = {
      {u"LOG261221102030.TXT", true}, {u"missing.TXT", false},   {u"..\\outside.TXT", false},
      {u"../outside.TXT", false},     {u"sub\\LOG.TXT", false},  {u"sub/LOG.TXT", false},
      {u"..", false},                 {u".", false},             {u"", false},
      {u"C:LOG.TXT", false},          {u"/etc/hostname", false}, {u"\\outside.TXT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.name).GetString());
    CLogGetFile cmd;
    cmd.m_strFileName = c.name;
    EXPECT_TRUE(srv.Execute(&cmd, &connA));
    EXPECT_EQ(cmd.m_bSuccess, c.bServed);
    auto* pEntry = dynamic_cast<QV_CBackupFile*>(cmd.GetFileEntry());
    // A refused request still carries a file entry, only with empty contents.
    ASSERT_NE(pEntry, nullptr);
    QV_CMemFile contents(pEntry->GetContents());
    std::string bytes(static_cast<std::size_t>(contents.GetLength()), '\0');
    contents.SeekToBegin();
    if (!bytes.empty()) contents.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(bytes, c.bServed ? std::string("a\tb\r\n\0z", 7) : std::string());
  }
  EXPECT_EQ(advise.Sent_().size(), std::size(cases));  // every request is answered
  // Stopping runs the writer's last pass, which brings the traces into the files read below.
  srv.Stop();
  std::string lines;
  for (const auto& f : LogFiles(dir.path() / "log")) lines += ReadAll(f);
  // Twelve requests give twelve traces: one ends in "successful", the other eleven in "failed".
  EXPECT_EQ(Count(lines, "\t0020\tCLogGetFile\t0031\tTransfer file "), static_cast<int>(std::size(cases)));
  EXPECT_EQ(Count(lines, "LOG261221102030.TXT successful.\r\n"), 1) << lines;
  EXPECT_EQ(Count(lines, " failed.\r\n"), static_cast<int>(std::size(cases)) - 1);
}

// The command's stored form, with the tools library's file entry in the process.
TEST(LogGetFileForm, StoresByteExactAndReadsBack) {
  // Builds the string from single numbers, so zero bytes are kept and values above 127 can be
  // written directly.
  auto bytes = [](std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
  };
  const std::string kSchema = bytes({1, 0});
  // The archive's mark for a string of 16-bit characters. The length byte behind it counts
  // characters, not bytes: LOG1 is a 4 followed by eight bytes, and an empty string is the mark
  // and a 0.
  const std::string kWideMarker = bytes({0xFF, 0xFE, 0xFF});
  const std::string expected =
      kSchema + kWideMarker + bytes({4, 'L', 0, 'O', 0, 'G', 0, '1', 0}) + bytes({1, 3, 0, 0, 0}) +
      // the empty file entry: source, target, extra text, format marker "1", modified, kind,
      // its 32-bit size, three times, the attributes, the contents' length
      kWideMarker + bytes({0}) + kWideMarker + bytes({0}) + kWideMarker + bytes({0}) + kWideMarker +
      bytes({1, '1', 0}) + bytes({0, 0, 0, 0}) + bytes({0, 0, 0, 0}) + std::string(12, '\0') + bytes({0}) +
      bytes({0, 0, 0, 0}) + kSchema;
  CLogGetFile cmd;
  ASSERT_NE(cmd.GetFileEntry(), nullptr);
  cmd.m_strFileName = u"LOG1";
  cmd.m_bSuccess = true;
  cmd.m_dwRequesterSinkID = 3;
  CMemFile file;
  {
    // The archive buffers what it writes and passes it to the file at the latest when it is
    // destroyed, so this block has to end before the length is taken.
    CArchive ar(&file, CArchive::store);
    cmd.Serialize(ar);
  }
  const auto n = static_cast<UINT>(file.GetLength());
  std::string stored(n, '\0');
  // After storing, the position is at the end of the file; without going back nothing would be
  // read.
  file.SeekToBegin();
  file.Read(stored.data(), n);
  EXPECT_EQ(stored, expected);

  // This file reads directly from the memory of stored, which must not change or go away before
  // the loading is done.
  CMemFile in(reinterpret_cast<BYTE*>(stored.data()), n);
  CArchive ar(&in, CArchive::load);
  CLogGetFile read;
  read.Serialize(ar);
  EXPECT_EQ(read.m_strFileName, CString(u"LOG1"));
  EXPECT_TRUE(read.m_bSuccess);
  EXPECT_EQ(read.m_dwRequesterSinkID, 3u);
}
