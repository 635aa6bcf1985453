// The service against a hostile partner on its socket: paths with a NUL inside, settings that
// guard the device, folder links in listings and log folders. Each case is sent over loopback
// in the wire form, beside the legitimate use that must still work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "LogSrvTestSupport.h"
#include "RawPeer.h"
#include "SysCmdTesting.h"
#include "diagclient/LogCmd.h"
#include "diagclient/LogSink.h"
#include "qvtools/QV_BackupFile.h"
#include "vynsysd/LogSrvNet.h"

using namespace syscmd_testing;

namespace {

// A path text with a NUL at the given place: what comes after it is seen by the checks only.
CString WithNul(const std::string& before, const std::string& after) {
  std::u16string text = vyn::Utf8ToUtf16(before);
  text.push_back(u'\0');
  text += vyn::Utf8ToUtf16(after);
  return CString(text.data(), static_cast<int>(text.size()));
}

// A check-list entry as a tool sends it, read from its archive form.
QV_CBackupFile* Entry(const CString& source, const CString& target) {
  QV_CMemFile bytes;
  {
    CArchive ar(&bytes, CArchive::store);
    ar << source << target << CString(u"") << CString(u"1") << WORD(0) << WORD(0) << DWORD(0);
    ar << DWORD(0) << DWORD(0) << DWORD(0) << BYTE(0) << DWORD(0);
  }
  bytes.SeekToBegin();
  auto* pEntry = new QV_CBackupFile;
  CArchive ar(&bytes, CArchive::load);
  pEntry->Serialize(ar);
  return pEntry;
}

std::string Contents(QV_CBackupFile& entry) {
  auto& contents = const_cast<QV_CMemFile&>(entry.GetContents());  // reading moves its position
  std::string bytes(static_cast<std::size_t>(contents.GetLength()), '\0');
  contents.SeekToBegin();
  if (!bytes.empty()) contents.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// The program's settings file as it was, given back at the end: the log server keeps its
// parameters there.
class ProgramSettingsKept {
 public:
  ProgramSettingsKept() : m_bExisted(fs::exists(File())), m_strBefore(vyn::test::ReadAll(File())) {}
  ~ProgramSettingsKept() {
    if (m_bExisted)
      DeviceFolder::Touch(File(), m_strBefore);
    else
      fs::remove(File());
  }
  ProgramSettingsKept(const ProgramSettingsKept&) = delete;
  ProgramSettingsKept& operator=(const ProgramSettingsKept&) = delete;
  static fs::path File() { return fs::path(vyn::ProgramFolder()) / "VYNOR6.INI"; }

 private:
  bool m_bExisted;
  std::string m_strBefore;
};

// A diagnosis tool on loopback: the message layer's client with the commands' classes.
class LogTool : public QV_CSysCliSrv {
 public:
  explicit LogTool(QV_CSysAdviseSink& sink) : QV_CSysCliSrv(&sink, kLogDataKind, RUNTIME_CLASS(CLogCmd)) {}
  int OnClient(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection*) override {
    auto* pCmd = dynamic_cast<CLogCmd*>(pObject);
    if (pCmd == nullptr) return 0;
    bDelete = FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers.emplace_back(pCmd);
    return 1;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_answers.size();
  }
  CLogCmd* At(std::size_t i) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_answers.at(i).get();
  }

 private:
  std::mutex m_lock;
  std::vector<std::unique_ptr<CLogCmd>> m_answers;
};

class LogClient {
 public:
  explicit LogClient(USHORT ushPort) {
    CString strInit;
    strInit.Format(u"DEVICE=TCP/IP;PORT=%u;TIMEOUT=2;HOST=127.0.0.1;", static_cast<UINT>(ushPort));
    m_pSink = std::make_unique<QV_CSysAdviseSink>(QV_CSysAdviseSink::modeClient, strInit,
                                                  [&](QV_CSysAdviseSink& sink) { m_pTool = std::make_unique<LogTool>(sink); });
  }
  ~LogClient() {
    m_pSink.reset();
    m_pTool.reset();
  }
  // Sends the command and then a client-list request, whose answer shows that the server has
  // executed the command; the command's own answer, or null when it had none.
  template <class Answer>
  Answer* Ask(CLogCmd& cmd) {
    const std::size_t before = m_pTool->Count();
    CLogGetCliList list;
    m_pSink->SendToServer(kLogDataKind, &cmd);
    m_pSink->SendToServer(kLogDataKind, &list);
    EXPECT_TRUE(WaitUntil([&] {
      const std::size_t n = m_pTool->Count();
      return n > before && dynamic_cast<CLogGetCliList*>(m_pTool->At(n - 1)) != nullptr;
    }));
    return m_pTool->Count() == before + 2 ? dynamic_cast<Answer*>(m_pTool->At(before)) : nullptr;
  }

 private:
  std::unique_ptr<LogTool> m_pTool;
  std::unique_ptr<QV_CSysAdviseSink> m_pSink;
};

// The log server as the service runs it, in a device root of its own.
class LogServicePartner : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(LogFolder());
    srv.SetSrvParam(vyn::test::TestParam(DeviceFolder::Text(LogFolder().string())));
    ASSERT_NE(service.GetListenPort(), 0);
  }
  fs::path LogFolder() const { return device.Root() / "LOG"; }
  CString LogDir() const {
    CSrvParam param;
    srv.GetSrvParam(param);
    CString strDir;
    param.GetLogDir(strDir);
    return strDir;
  }
  CLogSrvParam SetDir(const CString& strDir) const {
    CLogSrvParam cmd;
    srv.GetSrvParam(cmd.m_param);
    cmd.m_param.SetLogDir(strDir);
    return cmd;
  }
  CLogGetFile* GetFile(const CString& strName) {
    CLogGetFile cmd;
    cmd.m_strFileName = strName;
    return client.Ask<CLogGetFile>(cmd);
  }

  ProgramSettingsKept settings;
  DeviceFolder device;
  CLogSrv srv;
  CLogService service{srv, u"DEVICE=TCP/IP;PORT=0;TIMEOUT=2;"};
  LogClient client{service.GetListenPort()};
};

class SysCmdPartner : public ::testing::Test {
 protected:
  // Command 6 with "section$key$value", into the settings file of the folder when one is given.
  static std::unique_ptr<QV_CSysSystem_Data> Settings(const CString& strSpec, const CString& strFolder = CString()) {
    auto pRequest = std::make_unique<QV_CSysSystem_Data>();
    QV_CSysSystem_Data& request = *pRequest;
    request.m_dwCommand = 6;
    request.m_strText1 = u"EXTRADIENST";
    request.m_strText2 = strSpec;
    if (!strFolder.IsEmpty()) {
      request.m_dwValue1 = 1;
      request.m_strText4 = strFolder;
    }
    return pRequest;
  }

  DeviceFolder device;
  CommandServer server{device.ProgramFolder()};
  CommandClient client{server.Port()};
};

}  // namespace

// A log folder whose text holds a NUL: the part after it made the guard see a folder inside
// the device, while the file calls used the part before it. The message is refused whole.
TEST_F(LogServicePartner, ALogFolderWithANulInsideIsRefused) {
  const fs::path outside = fs::temp_directory_path() / ("partner_outside_" + std::to_string(getpid()));
  fs::create_directories(outside);
  const CString strBefore = LogDir();
  CLogSrvParam hostile = SetDir(WithNul(outside.string(), "/../../../../../.." + LogFolder().string() + "/X"));
  EXPECT_EQ(client.Ask<CLogSrvParam>(hostile), nullptr);
  EXPECT_EQ(LogDir(), strBefore);
  // A folder with an umlaut is refused as well: after a restart the settings file would read
  // it back as another folder.
  const CString strUmlaut = DeviceFolder::Text((device.Root() / "LOG\xC3\xA4").string());
  CLogSrvParam umlaut = SetDir(strUmlaut);
  EXPECT_EQ(client.Ask<CLogSrvParam>(umlaut), nullptr);
  EXPECT_EQ(LogDir(), strBefore);
  EXPECT_FALSE(fs::exists(device.Root() / "LOG\xC3\xA4"));
  fs::remove_all(outside);
}

// "Get file" reads the file its real path names: a link in the log folder that leads out of
// the device root gives nothing; a log file and a link to a file inside the root are given.
TEST_F(LogServicePartner, GetFileFollowsNoLinkOutOfTheDeviceRoot) {
  const fs::path outside = fs::temp_directory_path() / ("partner_secret_" + std::to_string(getpid()));
  fs::create_directories(outside);
  DeviceFolder::Touch(outside / "secret.txt", "secret");
  DeviceFolder::Touch(LogFolder() / "LOG261221102030.TXT", "log lines");
  DeviceFolder::Touch(device.Root() / "kept" / "inside.txt", "inside");
  fs::create_symlink(outside / "secret.txt", LogFolder() / "leak.txt");
  fs::create_symlink(device.Root() / "kept" / "inside.txt", LogFolder() / "inside.txt");
  struct Case {
    const char16_t* name;
    bool bSuccess;
    std::string contents;
  } cases[] = {{u"leak.txt", false, ""}, {u"LOG261221102030.TXT", true, "log lines"}, {u"inside.txt", true, "inside"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.name).GetString());
    CLogGetFile* pAnswer = GetFile(c.name);
    ASSERT_NE(pAnswer, nullptr);
    EXPECT_EQ(pAnswer->m_bSuccess, c.bSuccess);
    auto* pEntry = dynamic_cast<QV_CBackupFile*>(pAnswer->GetFileEntry());
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(Contents(*pEntry), c.contents);
  }
  fs::remove_all(outside);
}

// An empty log folder is "\LOG" of the device root.
TEST_F(LogServicePartner, AnEmptyLogFolderStaysInsideTheDeviceRoot) {
  CLogSrvParam cmd = SetDir(CString());
  client.Ask<CLogSrvParam>(cmd);
  EXPECT_EQ(LogDir(), u"\\LOG");
  EXPECT_TRUE(fs::is_directory(device.Root() / "LOG"));
}

// Command 6 with a settings folder whose text holds a NUL: the part after it named the
// program folder, the write went to the part before it. No settings file is written.
TEST_F(SysCmdPartner, ASettingsFolderWithANulInsideIsRefused) {
  const fs::path outside = fs::temp_directory_path() / ("partner_ini_" + std::to_string(getpid()));
  fs::create_directories(outside);
  DeviceFolder::Touch(outside / "VYNOR6.INI", "[DEFAULT]\r\n");
  auto pHostile = Settings(
      u"NETZ$QUESIZE$666", WithNul((outside / "VYNOR6.INI").string(), "/../../../../../.." + device.Program().string() + "/"));
  EXPECT_EQ(client.Ask(*pHostile), nullptr);
  std::ifstream in(outside / "VYNOR6.INI");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "[DEFAULT]\r\n");
  EXPECT_EQ(device.Get(u"NETZ", u"QUESIZE"), u"<none>");
  // The same setting into the program folder named plainly is written.
  EXPECT_NE(client.Ask(*Settings(u"NETZ$QUESIZE$5000", device.ProgramFolder())), nullptr);
  EXPECT_EQ(device.Get(u"NETZ", u"QUESIZE"), u"5000");
  fs::remove_all(outside);
}

// Command 6 never writes a setting that decides what a partner may do; an ordinary key is
// written as before. Each refusal is answered as an ordinary write is.
TEST_F(SysCmdPartner, TheSettingsCommandLeavesTheKeysThatGuardTheDevice) {
  const char16_t* guarded[][2] = {{u"TRANSPASS", u"KEY"},           {u"transpass", u"OTHER"},
                                  {u"BACKUP", u"RESTORE_ACTIONS"},   {u"backup", u"restore_actions"},
                                  {u"SYS_REMOTE", u"CONFIG"},        {u"SYS_REMOTE", u"LOGMaxMessageBytes"},
                                  {u"SYS_REMOTE", u"LOGMaxSendQueueBytes"}, {u"SYS_REMOTE", u"LOGMaxConnections"},
                                  {u"SYS_REMOTE", u"LOGIdleSeconds"}};
  for (const auto& [section, key] : guarded) {
    SCOPED_TRACE(CStringA(CString(section) + u"$" + key).GetString());
    QV_CSysSystem_Data* pAnswer = client.Ask(*Settings(CString(section) + u"$" + key + u"$1"));
    ASSERT_NE(pAnswer, nullptr);
    EXPECT_EQ(pAnswer->m_strText1, u"EXTRADIENST");
    EXPECT_EQ(device.Get(section, key), u"<none>");
  }
  for (const auto& [section, key] : {std::pair{u"BACKUP", u"FOLDER"}, std::pair{u"SYS_REMOTE", u"BROWSE"}}) {
    EXPECT_NE(client.Ask(*Settings(CString(section) + u"$" + key + u"$1")), nullptr);
    EXPECT_EQ(device.Get(section, key), u"1");
  }
}

// A listing does not descend into links to folders: two links back up made a listing
// without end. Such a link is listed as an entry without contents; a link to a file inside
// the root is listed with the file's contents.
TEST_F(SysCmdPartner, AListingDoesNotFollowFolderLinks) {
  const fs::path tree = device.Root() / "tree";
  DeviceFolder::Touch(tree / "a" / "file.txt", "file");
  DeviceFolder::Touch(device.Root() / "kept" / "inside.txt", "inside");
  fs::create_directory_symlink(device.Root(), tree / "a" / "up");
  fs::create_directory_symlink(tree, tree / "back");
  fs::create_symlink(device.Root() / "kept" / "inside.txt", tree / "link.txt");
  QV_CSysSystem_Data request;
  request.m_dwCommand = 5;
  request.m_lstItems.AddTail(Entry(u"\\tree\\*", u"\\Ziel\\*"));
  QV_CSysSystem_Data* pAnswer = client.Ask(request);
  ASSERT_NE(pAnswer, nullptr);
  std::map<std::string, std::string> listed;
  for (POSITION pos = pAnswer->m_lstItems.GetHeadPosition(); pos != nullptr;) {
    auto* pEntry = dynamic_cast<QV_CBackupFile*>(pAnswer->m_lstItems.GetNext(pos));
    ASSERT_NE(pEntry, nullptr);
    listed[std::string(CStringA(pEntry->GetSourcePath()).GetString())] = Contents(*pEntry);
  }
  const std::map<std::string, std::string> expected = {{"\\tree\\a\\file.txt", "file"},
                                                       {"\\tree\\a\\up", ""},
                                                       {"\\tree\\back", ""},
                                                       {"\\tree\\link.txt", "inside"}};
  EXPECT_EQ(listed, expected);
}

// A worker busy in a handler does not hold the close of the transport for ever: after the
// drain's time-out and a grace it is abandoned.
TEST(TransportStop, AWorkerBusyInAHandlerIsAbandonedAfterABoundedWait) {
  transport_testing::WinsockScope winsock;
  struct Blocking : QV_CSysCliSrv {
    explicit Blocking(QV_CSysAdviseSink& sink) : QV_CSysCliSrv(&sink, CSysCmdSrv::kSystemKind) {}
    int OnServer(CObject*, BOOL&, QV_CTcpIpConnection*) override {
      bEntered = true;
      while (!bRelease) Sleep(20);
      bReturned = true;
      return 0;
    }
    std::atomic<bool> bEntered{false}, bRelease{false}, bReturned{false};
  };
  static std::unique_ptr<Blocking> pBlocking;  // outlives the transport: the abandoned worker returns into it
  auto pServer = std::make_unique<QV_CSysAdviseSink>(QV_CSysAdviseSink::modeServer, u"DEVICE=TCP/IP;PORT=0;TIMEOUT=1;",
                                                     [&](QV_CSysAdviseSink& sink) { pBlocking = std::make_unique<Blocking>(sink); });
  const USHORT port = static_cast<QV_CTransportTcpIp*>(pServer->GetTransport())->GetListenPort();
  CString strInit;
  strInit.Format(u"DEVICE=TCP/IP;PORT=%u;TIMEOUT=1;HOST=127.0.0.1;", static_cast<UINT>(port));
  QV_CSysAdviseSink client(QV_CSysAdviseSink::modeClient, strInit);
  QV_CSysSystem_Data request;
  request.m_dwCommand = 5;
  client.SendToServer(CSysCmdSrv::kSystemKind, &request);
  ASSERT_TRUE(WaitUntil([&] { return pBlocking->bEntered.load(); }));
  const auto start = std::chrono::steady_clock::now();
  pServer.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  pBlocking->bRelease = true;
  EXPECT_TRUE(WaitUntil([&] { return pBlocking->bReturned.load(); }));
  Sleep(100);  // the worker leaves the handler's frame and ends on its own
}

// After a failed login the connection's next login is answered a second later at the
// earliest; the right password then still logs in.
TEST_F(SysCmdPartner, ALoginAfterAFailedOneIsAnsweredNoSoonerThanASecondLater) {
  device.Set(u"TRANSPASS", u"KEY", u"pw");
  // Timed from before the failed login: its answer may reach a loaded machine's client late.
  const auto failedAt = std::chrono::steady_clock::now();
  QV_CSysSystem_Data* pFailed = client.Password(0, 1, u"", u"guess");
  ASSERT_NE(pFailed, nullptr);
  EXPECT_EQ(pFailed->m_strText6, u"FALSE");
  QV_CSysSystem_Data* pLogin = client.Password(0, 1, u"", u"pw");
  ASSERT_NE(pLogin, nullptr);
  EXPECT_EQ(pLogin->m_strText6, u"TRUE");
  EXPECT_GE(std::chrono::steady_clock::now() - failedAt, std::chrono::milliseconds(950));
  EXPECT_NE(client.Ask(12), nullptr);  // logged in
}

namespace {

// Records of sources 1..n, each naming its sink with a text of the given length: every one
// joins the image.
std::unique_ptr<CLogDaten> SinkNames(DWORD dwSources, std::size_t nChars, char cFill) {
  auto pDaten = std::make_unique<CLogDaten>();
  for (DWORD i = 1; i <= dwSources; ++i) {
    CLogRec* pRec = vyn::test::NewRec(i, 1, 1, LOG_ERROR);
    const std::string strName = "sink" + std::to_string(i) + "-" + std::string(nChars, cFill);
    pRec->AddField(new CLogField(WORD{LOGFIELD_SINKNAME}, strName.c_str(), CLogField::attrInc));
    pDaten->m_listRecs.AddTail(pRec);
  }
  return pDaten;
}

ULONGLONG LogBytes(const fs::path& folder) {
  ULONGLONG qwBytes = 0;
  for (const auto& file : vyn::test::LogFiles(folder)) qwBytes += fs::file_size(file);
  return qwBytes;
}

}  // namespace

// The image keeps at most half a log file, its oldest sources leaving first, and a file
// repeats it at most once: 20 sources of 2.7 KB once made a new file with the whole image for
// every record.
TEST_F(LogServicePartner, TheImageKeepsHalfAFileAndAFileRepeatsItAtMostOnce) {
  CSrvParam param = vyn::test::TestParam(DeviceFolder::Text(LogFolder().string()));
  param.m_dwMaxLogFileSize = 20000;
  srv.SetSrvParam(param);
  auto pDaten = SinkNames(20, 2700, 'i');
  client.Ask<CLogDaten>(*pDaten);
  ASSERT_TRUE(WaitUntil([&] { return srv.GetQueueCount() == 0 && srv.GetImageCount() > 0; }));
  EXPECT_LE(srv.GetImageBytes(), 10000u);
  EXPECT_LE(srv.GetImageCount(), 3);  // the newest sources that fit
  // Once the last record is written the files hold the records and few images.
  std::string all;
  ASSERT_TRUE(WaitUntil([&] {
    all.clear();
    for (const auto& file : vyn::test::LogFiles(LogFolder())) all += vyn::test::ReadAll(file);
    return all.find("sink20-") != std::string::npos;
  }));
  EXPECT_LT(LogBytes(LogFolder()), 20u * 2800 + 5u * 10000);
}

// "Online on" queues the image's copies through the connection's bounded send queue: a
// partner that asks again and again and never reads gets no more copies than the bound
// holds, and its requests beyond it are refused. A partner that reads is served.
TEST_F(LogServicePartner, OnlineRequestsQueueTheImageWithinTheSendQueueBound) {
  CSrvParam param = vyn::test::TestParam(DeviceFolder::Text(LogFolder().string()));
  param.m_dwMaxLogFileSize = 4u * 1048576;  // an image of up to 2 MiB
  srv.SetSrvParam(param);
  auto pDaten = SinkNames(64, 30000, 'o');
  client.Ask<CLogDaten>(*pDaten);
  ASSERT_TRUE(WaitUntil([&] { return srv.GetQueueCount() == 0 && srv.GetImageCount() == 64; }));
  vyn::test::RawPeer greedy(service.GetListenPort(), 65536);
  ASSERT_TRUE(greedy.Connected());
  std::string requests = vyn::test::HelloFrame("greedy");
  for (DWORD i = 1; i <= 300; ++i) {
    CLogOnlinelog on(true, 7, i);
    requests += vyn::test::CommandFrame(on);
  }
  CLogCliConnect done(u"greedy-done", 1, 7);
  requests += vyn::test::CommandFrame(done);
  ASSERT_TRUE(greedy.Send(requests));
  auto registered = [&](const CString& strName) {
    CCliInfoArray clients(true, RUNTIME_CLASS(CCliInfo));
    srv.GetClientList(clients);
    for (INT_PTR i = 0; i < clients.GetSize(); ++i)
      if (clients[i]->GetClientName() == strName) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil([&] { return registered(u"greedy-done"); }, 120000));
  // 32 MiB hold some 16 images of 2 MiB; the socket buffers take a little more.
  EXPECT_LE(srv.GetOnlineCount(), 24);
  EXPECT_GT(srv.GetOnlineCount(), 0);
  const int nGreedy = srv.GetOnlineCount();
  CLogOnlinelog on(true, 8, 1);
  client.Ask<CLogOnlinelog>(on);
  EXPECT_EQ(srv.GetOnlineCount(), nGreedy + 1);
}

// A log folder read back from the settings passes the confinement a partner's folder passes:
// one outside the device root becomes "\LOG" of the root, one inside stays.
TEST(LogServiceSettings, AStoredLogFolderOutsideTheDeviceRootIsNotTaken) {
  const ProgramSettingsKept settings;
  DeviceFolder device;
  const fs::path outside = fs::temp_directory_path() / ("partner_stored_" + std::to_string(getpid()));
  const std::string inside = (device.Root() / "kept").string();
  struct Case {
    std::string stored, taken;
  } cases[] = {{outside.string(), "\\LOG"}, {inside, inside}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    DeviceFolder::Touch(ProgramSettingsKept::File(), "[SYS_REMOTE]\r\nLOGDirectory=" + c.stored + "\r\n");
    CLogSrv srv;
    CLogService service(srv, u"DEVICE=TCP/IP;PORT=0;TIMEOUT=2;");
    CSrvParam param;
    srv.GetSrvParam(param);
    CString strDir;
    param.GetLogDir(strDir);
    EXPECT_EQ(std::string(CStringA(strDir).GetString()), c.taken);
  }
  EXPECT_FALSE(fs::exists(outside));
}
