// End to end on loopback: the log server on a free port, two client processes writing
// records, the server stopped and started again while they write, and the log files.
#include <map>
#include <sstream>

#include "LoopbackSink.h"
#include "LogClientProcess.h"
#include "LogSrvTestSupport.h"
#include "diagclient/LogSink.h"
#include "vynsysd/LogSrvNet.h"

using namespace vyn::test;

namespace {

constexpr DWORD kBoundMs = 60000;

// One client record as a log line shows it.
struct Line {
  std::string strKind;
  std::string strLevel;
  std::string strModul;
  std::string strSender;
  int nSeq = -1;
};

// Splits a line (without CR LF) at its TABs.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> cols;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    cols.push_back(line.substr(start, tab - start));
  cols.push_back(line.substr(start));
  return cols;
}

// Every line of the files in name order; each must be a header of nine columns followed by
// (id, value) pairs and end in CR LF.
std::vector<std::vector<std::string>> ReadLines(const std::vector<std::filesystem::path>& files) {
  std::vector<std::vector<std::string>> lines;
  for (const auto& f : files) {
    const std::string text = ReadAll(f);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(Columns(text.substr(start, end - start)));
    EXPECT_EQ(start, text.size()) << f << " ends inside a line";
  }
  return lines;
}

// The client records ("<sender> <n>" in field 49) in file order.
std::vector<Line> ClientLines(const std::vector<std::vector<std::string>>& lines) {
  std::vector<Line> out;
  for (const auto& cols : lines) {
    EXPECT_GE(cols.size(), 9u);
    EXPECT_EQ(cols.size() % 2, 1u);
    for (std::size_t i = 9; i + 1 < cols.size(); i += 2) {
      if (cols[i] != "0031") continue;
      std::istringstream text(cols[i + 1]);
      Line line{cols[1], cols[7], cols[8], "", -1};
      if (text >> line.strSender >> line.nSeq) out.push_back(line);
    }
  }
  return out;
}

std::string Hex2(BYTE b) {
  char s[3];
  std::snprintf(s, sizeof s, "%02X", b);
  return s;
}

// Waits (bounded) until the log files hold the last expected record of each client.
bool WaitForLast(const std::filesystem::path& dir, const std::vector<LogClientProcess*>& clients) {
  for (DWORD waited = 0; waited < kBoundMs; waited += 50) {
    const auto lines = ClientLines(ReadLines(LogFiles(dir)));
    bool all = true;
    for (const auto* c : clients) {
      const int last = c->Expected().back();
      bool found = false;
      for (const auto& l : lines) found = found || (l.strSender == c->options().strName && l.nSeq == last);
      all = all && found;
    }
    if (all) return true;
    Sleep(50);
  }
  return false;
}

bool WaitForAny(const std::filesystem::path& dir, const std::string& strSender, int nAtLeast) {
  for (DWORD waited = 0; waited < kBoundMs; waited += 20) {
    int n = 0;
    for (const auto& l : ClientLines(ReadLines(LogFiles(dir)))) n += l.strSender == strSender;
    if (n >= nAtLeast) return true;
    Sleep(20);
  }
  return false;
}

CString InitString(WORD wPort) {
  CString strInit;
  strInit.Format(u"DEVICE=TCP/IP;PORT=%u;TIMEOUT=2;", static_cast<UINT>(wPort));
  return strInit;
}

CSrvParam E2EParam(const CString& strDir) {
  CSrvParam param = TestParam(strDir);
  param.m_dwLogUpdateTime = 50;
  param.m_dwMaxLogFileSize = 6000;  // a few dozen lines per file
  param.m_dwMaxBufferedRecs = 100000;
  return param;
}

}  // namespace

TEST(LogServerE2ETest, TwoClientsThroughARestartIntoRotatingLogFiles) {
  ScratchDir dir;
  CLogSrv srv;
  auto pService = std::make_unique<CLogService>(srv, InitString(0));
  srv.SetSrvParam(E2EParam(dir.str()));
  const WORD wPort = pService->GetListenPort();
  ASSERT_NE(wPort, 0);

  // A: module 1 only errors and warnings, module 2 everything. B: module 1 everything, module 2
  // only information and debug records.
  LogClientProcess a({wPort, "alpha", 400, 8, LOG_ERROR | LOG_WARNING, LOG_ALL, 10000});
  LogClientProcess b({wPort, "beta", 400, 8, LOG_ALL, LOG_INFO | LOG_DEBUG, 10000});
  ASSERT_TRUE(a.Started());
  ASSERT_TRUE(b.Started());

  // Both write; then the server goes away while they go on writing, and comes back.
  ASSERT_TRUE(WaitForAny(dir.path(), "alpha", 20));
  ASSERT_TRUE(WaitForAny(dir.path(), "beta", 20));
  pService.reset();
  Sleep(1000);  // the clients queue meanwhile; nothing below depends on how many
  pService = std::make_unique<CLogService>(srv, InitString(wPort));
  srv.SetSrvParam(E2EParam(dir.str()));
  ASSERT_EQ(pService->GetListenPort(), wPort);

  EXPECT_EQ(a.Wait(kBoundMs), 0);
  EXPECT_EQ(b.Wait(kBoundMs), 0);
  ASSERT_TRUE(WaitForLast(dir.path(), {&a, &b}));
  pService.reset();

  const auto files = LogFiles(dir.path());
  EXPECT_GE(files.size(), 2u) << "no rotation by size";
  const auto lines = ClientLines(ReadLines(files));
  for (const LogClientProcess* c : {&a, &b}) {
    SCOPED_TRACE(c->options().strName);
    std::vector<int> seen;
    for (const Line& l : lines) {
      if (l.strSender != c->options().strName || l.strKind != "L") continue;
      seen.push_back(l.nSeq);
      EXPECT_EQ(l.strLevel, Hex2(ClientLevel(l.nSeq))) << l.nSeq;
      EXPECT_EQ(l.strModul, Hex2(ClientModul(l.nSeq))) << l.nSeq;
    }
    // Only what the masks let through, every record of it, in the order written.
    EXPECT_EQ(seen, c->Expected());
  }
}

namespace {

// A sink of this process towards the server on the port.
class RequestSink : public LoopbackSink {
 public:
  explicit RequestSink(WORD wPort) : LoopbackSink(wPort) {}
  bool ReadCfg() override {
    GetParam().ClearModulLevels();
    GetParam().SetModulLevel(1, LOG_ALL);
    return true;
  }
};

}  // namespace

TEST(LogServerE2ETest, ASinkAsksTheServerForItsClientsParametersAndLogFiles) {
  ScratchDir dir;
  DeviceRootAt root(dir.path());
  CLogSrv srv;
  CLogService service(srv, InitString(0));
  const auto logDir = dir.path() / "log";
  std::filesystem::create_directory(logDir);
  CSrvParam param = E2EParam(CString(logDir.string().c_str()));
  param.m_dwImageCnt = 7;
  srv.SetSrvParam(param);
  std::ofstream(logDir / "LOG261221102030.TXT") << "abc";

  RequestSink sink(service.GetListenPort());
  sink.SetLogSinkName(u"asker");
  ASSERT_TRUE(sink.StartLogging());
  ASSERT_TRUE(sink.IsConnected());

  // The sink announced itself when it connected; the list shows it under its connection.
  CCliInfoArray clients{true, RUNTIME_CLASS(CCliInfo)};
  bool bListed = false;
  for (DWORD waited = 0; !bListed && waited < kBoundMs; waited += 50) {
    ASSERT_TRUE(sink.RequestCliList(clients));
    for (INT_PTR i = 0; i < clients.GetSize(); ++i)
      bListed = bListed || (clients[i]->GetClientName() == CString(u"asker") &&
                            clients[i]->GetLogSinkID() == sink.GetLogSinkID());
    if (!bListed) Sleep(50);
  }
  EXPECT_TRUE(bListed);

  CSrvParam answer;
  ASSERT_TRUE(sink.RequestSrvParam(answer));
  EXPECT_EQ(answer.m_dwImageCnt, 7u);
  EXPECT_EQ(answer.m_dwMaxLogFileSize, 6000u);

  CObList files;
  EXPECT_TRUE(sink.RequestLogFileInfo(files));
  EXPECT_GE(files.GetCount(), 1);
  CLogSink::FreeObList(files);

  // A file of the log folder comes over whole; a name outside it is answered as failed.
  std::ofstream(logDir / "LOG261221102031.TXT", std::ios::binary) << std::string("x\ty\r\n\0\xFF", 7);
  const auto local = dir.path() / "fetched.TXT";
  EXPECT_TRUE(sink.RequestFile(u"LOG261221102031.TXT", CString(local.string().c_str())));
  EXPECT_EQ(ReadAll(local), std::string("x\ty\r\n\0\xFF", 7));
  std::ofstream(dir.path() / "outside.TXT") << "no";
  EXPECT_FALSE(sink.RequestFile(u"..\\outside.TXT", CString((dir.path() / "no.TXT").string().c_str())));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no.TXT"));
  sink.StopLogging();
}
