#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../diagclient/tests/LogTestTransport.h"
#include "ErrorLogCapture.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MsgQ.h"
#include "vynsysd/TransportCliServ.h"

namespace {

// One expected field: id, type code, attribute and the text of its value in the log line.
struct Field {
  WORD id;
  BYTE code;
  BYTE attr;
  std::string text;
};

void ExpectFields(const CLogRec& rec, const std::vector<Field>& fields) {
  ASSERT_EQ(rec.GetArrFields().GetSize(), static_cast<INT_PTR>(fields.size()));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const CLogField* pField = rec.GetArrFields()[static_cast<INT_PTR>(i)];
    EXPECT_EQ(pField->GetID(), fields[i].id) << i;
    EXPECT_EQ(pField->GetTypeCode(), fields[i].code) << i;
    EXPECT_EQ(pField->GetAttribute(), fields[i].attr) << i;
    const std::string text = pField->GetLogText();
    EXPECT_EQ(text.substr(text.find('\t', 1) + 1), fields[i].text) << i;
  }
}

std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

}  // namespace

TEST(ErrorLog, WithoutASinkNothingHappens) {
  ASSERT_EQ(CLogSink::m_pLogSinkSelf, nullptr);
  qv_ErrorLog(u".\\ERROR.CPP", 1, u"text");
  c_toolsLogNetError(u"text");
  c_toolsLogSysError(u"text");
  c_toolsLogProxyError(u"text");
  c_toolsLogDbError(u"text");
  qv_ReportException(nullptr, u"ctx", TRUE);
  EXPECT_EQ(c_FunktionLogFile(7, u"text"), TRUE);
}

TEST(ErrorLog, EachFunctionWritesItsRecord) {
  TestSinkSetup setup({{0, 0xFF}, {1, 0x04}, {2, 0x80}, {3, 0x01}, {4, 0x40}, {6, 0x20}});
  ASSERT_TRUE(setup.started);
  const struct {
    std::function<void()> call;
    BYTE modul;
    BYTE level;
    std::vector<Field> fields;
  } cases[] = {
      {[] { qv_ErrorLog(u".\\CmdDrv.cpp", 1234, u"went wrong"); },
       0,
       LOG_ERROR,
       {{3, 0x83, 0, ".\\CmdDrv.cpp"}, {4, 0x02, 64, "1234"}, {49, 0x83, 0, "went wrong"}}},
      {[] { c_toolsLogNetError(u"net"); }, 1, LOG_ALL, {{39, 0x83, 0, "net"}}},
      {[] { c_toolsLogProxyError(u"proxy"); }, 2, LOG_ALL, {{39, 0x83, 0, "proxy"}}},
      {[] { c_toolsLogDbError(u""); }, 3, LOG_ALL, {{39, 0x83, 0, ""}}},
      {[] { c_toolsLogSysError(u"sys"); }, 4, LOG_ALL, {{39, 0x83, 0, "sys"}}},
      {[] { EXPECT_EQ(c_FunktionLogFile(99, u"file"), TRUE); }, 6, LOG_ALL, {{39, 0x83, 0, "file"}}},
  };
  for (const auto& c : cases) c.call();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.modul));
    auto recs = setup.pTransport->WaitForRecords(c.modul, 1);
    // Module 6 also carries the sink's own announcements; the error log's record has field 39.
    std::erase_if(recs, [](const auto& pRec) { return pRec->GetField(39) == nullptr && pRec->GetModul() == 6; });
    ASSERT_EQ(recs.size(), 1u);
    const CLogRec& rec = *recs[0];
    EXPECT_EQ(rec.GetKindOf(), LOGREC_LOG);
    EXPECT_EQ(rec.GetLevel(), c.level);
    EXPECT_EQ(rec.GetThreadID(), GetCurrentThreadId());
    EXPECT_EQ(rec.GetLogSinkID() >> 32, GetCurrentProcessId());
    EXPECT_EQ(static_cast<DWORD>(rec.GetLogSinkID()), setup.Sink().GetLogSinkID());
    ExpectFields(rec, c.fields);
  }
}

TEST(ErrorLog, ToolsExceptionRecordOfTheFileFunctions) {
  TestSinkSetup setup({{0, LOG_ERROR}});
  ASSERT_TRUE(setup.started);
  qv_LogToolsException(CArchiveException(CArchiveException::endOfFile), 77);
  const auto recs = setup.pTransport->WaitForRecords(0, 1);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0]->GetLevel(), LOG_ERROR);
  ExpectFields(*recs[0], {{39, 0x83, 0, "The end of the archive was reached unexpectedly."},
                          {3, 0xA3, 0, ".\\TOOLS"},
                          {7, 0xA3, 0, "CE"},
                          {4, 0x02, 64, "77"}});
}

TEST(ErrorLog, LevelMaskDecidesPerModule) {
  // Module 0 without bit 0: the error log writes nothing there; module 1 passes with any bit.
  TestSinkSetup setup({{0, 0xFE}, {1, 0x02}});
  ASSERT_TRUE(setup.started);
  qv_ErrorLog(u".\\ERROR.CPP", 5, u"dropped");
  c_toolsLogSysError(u"dropped");  // module 4 has no bit at all
  c_toolsLogNetError(u"kept");
  auto net = setup.pTransport->WaitForRecords(1, 1);
  ASSERT_EQ(net.size(), 1u);
  // The records leave in order, so the earlier calls would have arrived before this one.
  EXPECT_TRUE(TestTransport::OfModul(setup.pTransport->Records(), 0).empty());
  EXPECT_TRUE(TestTransport::OfModul(setup.pTransport->Records(), 4).empty());
}

TEST(ErrorLog, ReportExceptionDescribesEachClass) {
  CUserException user;
  CArchiveException archive(CArchiveException::endOfFile);
  CFileException file(2, 3);
  COleException ole;
  ole.m_sc = static_cast<SCODE>(0x80004005);
  CMemoryException memory;
  CNotSupportedException other;
  const struct {
    const CException* pException;
    std::string type;
  } cases[] = {
      {nullptr, "CException"},
      {&user, "CUserException"},
      {&archive, "CArchiveException Error:" + std::to_string(CArchiveException::endOfFile)},
      {&file, "CFileException Error:2 lOsError:0x3"},
      {&ole, "COleException SCODE = 0x80004005"},
      {&memory, "CMemoryException"},
      {&other, "CException"},
  };
  TestSinkSetup setup({{0, LOG_ERROR}, {1, LOG_ERROR}});
  ASSERT_TRUE(setup.started);
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    std::string message = "none";
    char16_t buffer[255] = {};
    if (c.pException != nullptr && c.pException->GetErrorMessage(buffer, 255)) message = Narrow(CString(buffer));
    expected.push_back("Exception File in Objekt: " + c.type + " " + message);
    qv_ReportException(c.pException, u"File in Objekt:", TRUE);
  }
  qv_ReportException(nullptr, u"no net", FALSE);
  expected.push_back("Exception no net CException none");

  auto general = setup.pTransport->WaitForRecords(0, expected.size());
  auto net = setup.pTransport->WaitForRecords(1, std::size(cases));
  ASSERT_EQ(general.size(), expected.size());
  ASSERT_EQ(net.size(), std::size(cases));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    ExpectFields(*general[i], {{3, 0x83, 0, ".\\ERROR.CPP"}, {4, 0x02, 64, "91"}, {49, 0x83, 0, expected[i]}});
    if (i < net.size()) ExpectFields(*net[i], {{39, 0x83, 0, expected[i]}});
  }
}

// The diagnosis client compiles some tools sources in. Its class records register first (it
// is loaded before the tools library); each must be the one record the whole process uses.
TEST(ErrorLog, CompiledInClassesHaveOneRecord) {
  const struct {
    const char* name;
    const CRuntimeClass* pClass;
  } cases[] = {{"QV_CObList", RUNTIME_CLASS(QV_CObList)},
               {"QV_CObArray", RUNTIME_CLASS(QV_CObArray)},
               {"QV_CObListSync", RUNTIME_CLASS(QV_CObListSync)}};
  for (const auto& c : cases) {
    EXPECT_EQ(CRuntimeClass::FromName(c.name), c.pClass) << c.name;
    EXPECT_EQ(CLogGetFileInfo().m_listFiles.GetRuntimeClass(), RUNTIME_CLASS(QV_CObList));
  }
}

class QueuedMessage : public CObject {};

// The diagnosis client compiles the error log in as well. The server set once must receive the
// records of the code of both libraries: a copy of its own in either would lose them.
TEST(ErrorLog, OneServerTakesTheRecordsOfBothLibraries) {
  qvtest::ErrorLogCapture capture;
  // In the diagnosis client: the transport layer logs the init string it is given.
  EXPECT_EQ(CreateTransport(QV_CTransportCliServ::modeServer, u"NONE"), nullptr);
  // In the tools library: a full message queue logs the message it refused.
  QV_CMsgQ queue;
  queue.InitMsgQ(u"full", nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(queue.AddTail(new QueuedMessage));
  EXPECT_EQ(capture.Field(39),
            (std::vector<std::string>{"SysSrv Info InitString:'NONE'", "MsgQ is overflow Name:full"}));
}

// A file exception that cannot describe itself: the line keeps the message text "none".
class SilentFileException : public CFileException {
 public:
  SilentFileException() : CFileException(2, 3) {}
  BOOL GetErrorMessage(LPTSTR, UINT, UINT* = nullptr) const override { return FALSE; }
};

TEST(ErrorLog, ReportExceptionWithoutAMessageKeepsNone) {
  TestSinkSetup setup({{0, LOG_ERROR}});
  ASSERT_TRUE(setup.started);
  SilentFileException silent;
  qv_ReportException(&silent, u"File in Objekt:", FALSE);
  const auto recs = setup.pTransport->WaitForRecords(0, 1);
  ASSERT_EQ(recs.size(), 1u);
  ExpectFields(*recs[0], {{3, 0x83, 0, ".\\ERROR.CPP"},
                          {4, 0x02, 64, "91"},
                          {49, 0x83, 0, "Exception File in Objekt: CFileException Error:2 lOsError:0x3 none"}});
}

// A server whose hand-over of a record lasts a while and tells when a thread is inside it.
class SlowServer : public QV_ErrorLogServer {
 public:
  bool IsLevel(BYTE, BYTE) const override { return true; }
  CLogRec* NewOwnRecord(BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind) const override {
    return new CLogRec(0, 0, byModul, byLevel, kind);
  }
  void AddDirect(CLogRec*& pRec) override {
    delete pRec;
    pRec = nullptr;
    bInside = true;
    bEntered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bInside = false;
  }
  std::atomic<bool> bEntered{false};
  std::atomic<bool> bInside{false};
};

TEST(ErrorLog, TakingTheServerAwayWaitsForAThreadStillInsideIt) {
  SlowServer server;
  qv_SetErrorLogServer(&server);
  std::thread logger([] { c_toolsLogNetError(u"text"); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!server.bEntered && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  qv_SetErrorLogServer(nullptr);
  const bool bInsideAfter = server.bInside;
  logger.join();
  ASSERT_TRUE(server.bEntered);
  // The server may be destroyed now: no thread uses it any more.
  EXPECT_FALSE(bInsideAfter);
}
