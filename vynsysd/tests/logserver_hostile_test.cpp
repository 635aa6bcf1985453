// The log server on loopback against partners that send what a well-behaved client never
// sends, or send and never read: each case goes over a real socket.
#include "LogSrvTestSupport.h"
#include "RawPeer.h"
#include "diagclient/LogSink.h"
#include "platform/kernel_paths.h"
#include "vynsysd/LogSrvNet.h"
#include "vynsysd/TransportTcpIp.h"

using namespace vyn::test;

// A creatable class that counts its objects; nothing of the diagnosis commands names it.
class CHostileProbe : public CObject {
  DECLARE_SERIAL(CHostileProbe)

 public:
  CHostileProbe() { ++m_nMade; }
  void Serialize(CArchive&) override {}
  static inline std::atomic<int> m_nMade{0};
};
IMPLEMENT_SERIAL(CHostileProbe, CObject, 1)

namespace {

constexpr DWORD kBoundMs = 30000;

template <class Condition>
bool WaitUntil(Condition condition) {
  for (DWORD waited = 0; waited < kBoundMs; waited += 20) {
    if (condition()) return true;
    Sleep(20);
  }
  return condition();
}

class HostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSrvParam param = TestParam(dir.str());
    param.m_dwLogUpdateTime = 50;
    srv.SetSrvParam(param);
    ASSERT_NE(Port(), 0);
  }
  WORD Port() const { return service.GetListenPort(); }
  std::vector<CString> ClientNames() const {
    return static_cast<QV_CTransportTcpIp*>(service.GetAdviseSink().GetTransport())->GetClientNames();
  }
  // Connects and says hello; the server has listed the partner when this returns.
  std::unique_ptr<RawPeer> Connect(const std::string& name, int nReceiveBuffer = 0) {
    auto pPeer = std::make_unique<RawPeer>(Port(), nReceiveBuffer);
    EXPECT_TRUE(pPeer->Connected());
    pPeer->Send(HelloFrame(name));
    CString strListed;
    strListed.Format(u"%S:%u", name.c_str(), static_cast<UINT>(pPeer->LocalPort()));
    strListed.MakeUpper();
    EXPECT_TRUE(WaitUntil([&] {
      const auto names = ClientNames();
      return std::find(names.begin(), names.end(), strListed) != names.end();
    }));
    return pPeer;
  }
  // Sends the command, then a client-list request, and waits for that answer: the server has
  // executed the command when this returns.
  static bool SendAndSync(RawPeer& peer, CObject& cmd) {
    CLogGetCliList list;
    if (!peer.Send(CommandFrame(cmd) + CommandFrame(list))) return false;
    return !peer.Receive(kBoundMs).empty();
  }
  // One record of source (1, 1) with the text in field 49, sent from the peer.
  static bool SendRecord(RawPeer& peer, const char* pszText) {
    CLogDaten daten;
    CLogRec* pRec = NewRec(1, 1, 1, LOG_ERROR);
    pRec->AddField(new CLogField(WORD{49}, pszText, BYTE{0}));
    daten.m_listRecs.AddTail(pRec);
    return peer.Send(CommandFrame(daten));
  }
  bool Written(const std::string& text) const {
    return WaitUntil([&] {
      for (const auto& f : LogFiles(dir.path()))
        if (ReadAll(f).find(text) != std::string::npos) return true;
      return false;
    });
  }

  ScratchDir dir;
  CLogSrv srv;
  CLogService service{srv, u"DEVICE=TCP/IP;PORT=0;TIMEOUT=2;"};
};

}  // namespace

// A subscription ends with the connection that made it, also when that connection never
// registered the sink, or another connection registered the same sink since: the next written
// record must not reach the freed connection.
TEST_F(HostileTest, ASubscriptionEndsWithItsConnectionWhateverSinkItNames) {
  for (const bool bOtherRegisters : {false, true}) {
    SCOPED_TRACE(bOtherRegisters ? "the sink registered by another connection" : "no registration");
    auto pSubscriber = Connect("subscriber");
    auto pOther = Connect("other");
    CLogOnlinelog on(true, 5, 6);
    ASSERT_TRUE(SendAndSync(*pSubscriber, on));
    if (bOtherRegisters) {
      CLogCliConnect connect(u"app", 6, 5);
      ASSERT_TRUE(SendAndSync(*pSubscriber, connect));
      ASSERT_TRUE(SendAndSync(*pOther, connect));
    }
    ASSERT_EQ(srv.GetOnlineCount(), 1);
    pSubscriber->Close();
    EXPECT_TRUE(WaitUntil([&] { return srv.GetOnlineCount() == 0; }));
    const std::string text = bOtherRegisters ? "after the replaced sink" : "after the unregistered sink";
    ASSERT_TRUE(SendRecord(*pOther, text.c_str()));
    EXPECT_TRUE(Written(text));
  }
}

// A header may announce up to 4 GiB; one longer than the bound ends that connection, with one
// record saying so, and the server serves the others as before.
TEST_F(HostileTest, AMessageLongerThanTheBoundEndsItsConnectionOnly) {
  CSrvParam param;
  srv.GetSrvParam(param);
  param.m_byModulLevel[CLogSrv::kModulSysSrv] = LOG_ALL;
  srv.SetSrvParam(param);
  auto pGood = Connect("good");
  auto pLong = Connect("long");
  const std::string header = LE32(0xF1F2F3F4u) + LE32(8) + LE32(kTcpIpDefaultMaxMessageBytes + 1);
  ASSERT_TRUE(pLong->Send(header + LE32(2) + std::string(1000, 'x')));
  EXPECT_TRUE(pLong->ClosedWithin(kBoundMs));
  EXPECT_TRUE(Written("Message of 16777217 bytes refused"));
  CLogGetCliList list;
  EXPECT_TRUE(SendAndSync(*pGood, list));
}

// A request whose answer does not fit into the connection's send queue waits until the queue
// has drained; a partner that asks for a log file again and again and never reads makes the
// server execute only as many requests as the queue bound holds, and is dropped.
TEST_F(HostileTest, APartnerThatNeverReadsGetsNoMoreAnswersThanItsQueueHolds) {
  DeviceRootAt root(dir.path());
  CSrvParam param;
  srv.GetSrvParam(param);
  param.m_byModulLevel[CLogSrv::kModulLog] = LOG_DEBUG;  // a trace per executed request
  srv.SetSrvParam(param);
  constexpr ULONGLONG kFileBytes = 5 * 1048576 / 2;
  { std::ofstream(dir.path() / "LOG261221102030.TXT", std::ios::binary) << std::string(kFileBytes, 'l'); }
  auto pGreedy = Connect("greedy", 65536);  // the sockets hold far less than one answer
  CLogGetFile request;
  request.m_strFileName = u"LOG261221102030.TXT";
  const std::string frame = CommandFrame(request);
  constexpr int kRequests = 40;
  std::string all;
  for (int i = 0; i < kRequests; ++i) all += frame;
  ASSERT_TRUE(pGreedy->Send(all));
  // The partner never reads: the server gives it up after the time-out.
  EXPECT_TRUE(WaitUntil([&] { return ClientNames().empty(); }));
  auto pOther = Connect("other");
  ASSERT_TRUE(SendRecord(*pOther, "after the flood"));
  ASSERT_TRUE(Written("after the flood"));
  int nExecuted = 0;
  for (const auto& f : LogFiles(dir.path())) {
    const std::string text = ReadAll(f);
    for (std::size_t at = text.find("Transfer file"); at != std::string::npos; at = text.find("Transfer file", at + 1))
      ++nExecuted;
  }
  // The queue's 32 MiB hold 13 answers, the 14th waits for room.
  EXPECT_GT(nExecuted, 0);
  EXPECT_LE(nExecuted, static_cast<int>(kTcpIpDefaultMaxQueueBytes / kFileBytes) + 2);
}

// A file-list request whose one list element refers back to the request itself (48 bytes,
// no hello needed) is dropped as damaged: no answer, and the server goes on, also with the
// connection that sent it.
TEST_F(HostileTest, AListThatHoldsItsOwnRequestIsDroppedAndTheServerGoesOn) {
  const std::string body = LE32(2) +                                     // kind 2
                           std::string("\xFF\xFF\x00\x00\x0F\x00", 6) +  // a new class, schema 0, 15 letters
                           "CLogGetFileInfo" +                           // the class 1; the request is object 2
                           std::string("\x01\x00", 2) +                  // schema of the command
                           std::string("\x00", 1) + LE32(0) +            // success flag, requester
                           std::string("\x01\x00\x02\x00", 4);           // one element: object 2, the request
  const std::string frame = Frame(body);
  ASSERT_EQ(frame.size(), 48u);
  RawPeer peer(Port());
  ASSERT_TRUE(peer.Connected());
  ASSERT_TRUE(peer.Send(frame));
  EXPECT_TRUE(peer.Receive(500).empty());
  auto pOther = Connect("other");
  CLogGetCliList list;
  EXPECT_TRUE(SendAndSync(*pOther, list));
  ASSERT_TRUE(peer.Send(HelloFrame("sender")));
  EXPECT_TRUE(SendAndSync(peer, list));
}

// A diagnosis message builds nothing but a diagnosis command, and a command's lists build
// nothing but their own elements: neither another class at the top nor a list that does not
// own what it holds.
TEST_F(HostileTest, ADiagnosisMessageBuildsOnlyDiagnosisCommandsAndTheirElements) {
  auto pPeer = Connect("builder");
  CHostileProbe probe;
  CObList probes;
  CLogGetFileInfo info;
  for (int i = 0; i < 3; ++i) {
    probes.AddTail(new CHostileProbe);
    info.m_listFiles.AddTail(new CHostileProbe);
  }
  CObList listOfLists;
  listOfLists.AddTail(static_cast<CObject*>(&probes));  // the list as one element
  CLogGetFileInfo infoOfLists;
  infoOfLists.m_listFiles.AddTail(static_cast<CObject*>(new CObList));
  struct Case {
    const char* pszWhat;
    CObject* pObject;
  } cases[] = {{"another class", &probe},
               {"a list", &probes},
               {"a list of lists", &listOfLists},
               {"a file list holding another class", &info},
               {"a file list holding a list", &infoOfLists}};
  const int nMadeHere = CHostileProbe::m_nMade;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    EXPECT_TRUE(SendAndSync(*pPeer, *c.pObject));
    EXPECT_EQ(CHostileProbe::m_nMade, nMadeHere);
  }
  for (POSITION pos = probes.GetHeadPosition(); pos != nullptr;) delete probes.GetNext(pos);
}

// A client may move the log folder only inside the device, never onto or above the program
// folder (its settings file holds the system-command password) and never through a link out.
TEST(LogDirRuleTest, InsideTheDeviceBelowNeitherTheProgramFolderNorOutside) {
  const std::string program = vyn::ProgramFolder();
  const std::string link = program + "/hostile_link_" + std::to_string(GetCurrentProcessId());
  std::filesystem::create_directory_symlink("/etc", link);
  struct Case {
    CString strDir;
    bool bAllowed;
  } cases[] = {
      {u"\\LOG", true},
      {u"\\LOG\\older", true},
      {CString((program + "/LOG").c_str()), true},
      {u"/etc", false},
      {u"\\..\\..\\etc", false},
      {u"\\", false},  // the device root is the program folder here
      {CString(program.c_str()), false},
      {CString(std::filesystem::path(program).parent_path().string().c_str()), false},
      {CString(link.c_str()), false},
      {CString((link + "/ssl").c_str()), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CLogSrv::IsAllowedLogDir(c.strDir), c.bAllowed) << CStringA(c.strDir).GetString();
  std::filesystem::remove(link);
}

// Over the wire: a refused folder changes neither the parameters nor the settings file, and
// a file request still reads the log folder only.
TEST_F(HostileTest, AClientCannotMoveTheLogFolderOutOfTheDevice) {
  const auto ini = std::filesystem::path(vyn::ProgramFolder()) / "VYNOR6.INI";
  const std::string iniBefore = ReadAll(ini);
  auto pPeer = Connect("mover");
  for (const CString& strRefused : {CString(u"/etc"), CString(vyn::ProgramFolder().c_str())}) {
    CLogSrvParam set;
    set.m_bGet = false;
    set.m_param = TestParam(strRefused);
    ASSERT_TRUE(SendAndSync(*pPeer, set));
    CString strDir;
    CSrvParam now;
    srv.GetSrvParam(now);
    now.GetLogDir(strDir);
    EXPECT_EQ(std::string(CStringA(strDir).GetString()), std::string(CStringA(dir.str()).GetString()));
    EXPECT_EQ(ReadAll(ini), iniBefore);
  }
  CLogGetFile request;
  request.m_strFileName = u"passwd";
  EXPECT_TRUE(pPeer->Send(CommandFrame(request)));
  const std::string answer = pPeer->Receive(kBoundMs);
  EXPECT_FALSE(answer.empty());
  EXPECT_EQ(answer.find("root:"), std::string::npos);
  { std::ofstream(ini, std::ios::binary) << iniBefore; }  // in case the rule did not hold
}
