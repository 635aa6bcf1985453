// The server's file service: file lists and fetches answered from the project's folders, and
// every other path left out of the answer.
#include <gtest/gtest.h>

#include <filesystem>

#include "NetzTesting.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Netz/NetAbgleichDaten.h"

using namespace netz_test;

namespace {

// SetUp only lays out files, and each test starts the server itself through Serve, after it has
// added its own links or settings. Requests are passed straight to the server's methods, and the
// answers are read back from the record of sent messages.
class NetFileService : public NetzTest {
 protected:
  void SetUp() override {
    root.write("Demo/Bilder/a.bin", "aaa");
    root.write("Demo/Bilder/b.bin", "bb");
    root.write("Demo/Bilder/c.txt", "c");
    // This folder lies beside the project on the same device. Its file must not turn up in an
    // answer.
    root.write("Other/x.bin", "secret");
  }
  void Serve(BOOL bDataServer = FALSE) {
    // Each call replaces the project, so a test can serve more than once. With bDataServer the
    // computer DSRV is named as the data server, and requests from that name are then treated
    // differently from a client's.
    m_pProjekt = std::make_unique<CProjektRT>(u"Demo", u"\\Demo\\", FALSE);
    ASSERT_TRUE(m_pProjekt->CreateNetObjects(OwnHost(), bDataServer ? u"DSRV" : u"", bDataServer));
    QV_CNetStatus begin(Status_SbToServer_Beginn);
    QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
  }
  static std::unique_ptr<QV_CSystemDaten> Request(DWORD dwType, LPCWSTR pszSender) {
    auto pRequest = std::make_unique<QV_CSystemDaten>(dwType, 30000);
    pRequest->m_strSender = pszSender;
    // The number is arbitrary. The tests look for it in the answer to a fetch, to show that it is
    // carried over from the request.
    pRequest->m_dwRequestNumber = 7;
    return pRequest;
  }
  static QV_CNetAbgleichDaten* Wanted(LPCWSTR pszFolder, LPCWSTR pszPattern) {
    // The local folder differs from the server's, so the two cannot be confused in an answer. The
    // raw pointer is meant for a request's object list.
    return new QV_CNetAbgleichDaten(pszFolder, u"\\Local\\Bilder", pszPattern, RUNTIME_CLASS(QV_CBackupFile));
  }
  // The answers sent to the computer, in order.
  std::vector<std::unique_ptr<QV_CSystemDaten>> Answers(const std::u16string& ziel) {
    // Each call decodes the record anew and returns objects of its own. A test may therefore move
    // an element out of the returned vector without changing what later calls see.
    std::vector<std::unique_ptr<QV_CSystemDaten>> answers;
    for (const NetSrvSent& s : record.Sent()) {
      if (s.ziel != ziel || s.dwType != NETMODULE_SYSTEM) continue;
      EXPECT_EQ(s.cPrio, 2);
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      if (auto* pAnswer = dynamic_cast<QV_CSystemDaten*>(pObject.get())) {
        // The vector takes over the object, so pObject has to let go of it first.
        pObject.release();
        answers.emplace_back(pAnswer);
      }
    }
    return answers;
  }
  static std::vector<CString> Names(const QV_CSystemDaten& answer) {
    std::vector<CString> names;
    for (POSITION pos = answer.m_objects.GetHeadPosition(); pos != nullptr;)
      if (auto* pEntry = dynamic_cast<QV_CBackupFile*>(answer.m_objects.GetNext(pos)))
        names.push_back(QV_FileSystem::GetFileName(pEntry->GetSourcePath()));
    // Sorting makes the comparison independent of the order in which the folder was read.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
  }
  std::unique_ptr<QV_CSystemDaten> ListFor(LPCWSTR pszSender, std::initializer_list<QV_CNetAbgleichDaten*> wanted) {
    // Resetting the record lets the wait below count to exactly one answer, even when a test asks
    // for several lists.
    record.Reset();
    Serve(m_bDataServer);
    auto pRequest = Request(1, pszSender);
    for (QV_CNetAbgleichDaten* p : wanted) pRequest->m_objects.AddTail(p);
    netSystem()->Server_HoleDateiliste(pRequest.get());
    EXPECT_TRUE(WaitFor([&] { return Answers(pszSender).size() == 1; }));
    auto answers = Answers(pszSender);
    // Without an answer the wait has already reported the failure, and the caller gets a null
    // pointer.
    return answers.empty() ? nullptr : std::move(answers[0]);
  }
  // ListFor passes this on to Serve, so a test has to set it before its first list.
  BOOL m_bDataServer = FALSE;
};

TEST_F(NetFileService, OnlyTheProjectsFoldersAreServed) {
  Serve();
  // Relative paths count from the project's folder, and a drive letter before the project's path
  // does no harm. The path \Demo\..\Other\x.bin begins with the project's folder but leads out of
  // it, so comparing the beginning would not do. The device root and the empty path are refused
  // too.
  const struct {
    const char16_t* path;
    BOOL bServable;
  } cases[] = {{u"\\Demo\\Bilder\\a.bin", TRUE}, {u"Bilder\\a.bin", TRUE},     {u"\\Demo", TRUE},
               {u"C:\\Demo\\Bilder\\*", TRUE},   {u"\\Other\\x.bin", FALSE},  {u"\\Demo\\..\\Other\\x.bin", FALSE},
               {u"..\\Other\\x.bin", FALSE},     {u"\\", FALSE},              {u"", FALSE}};
  for (const auto& c : cases)
    EXPECT_EQ(QV_CNetSystem::IsServablePath(m_pProjekt.get(), c.path), c.bServable) << vyn::Utf16ToUtf8(c.path);
}

// A path is served where it really leads: a Linux path with the project's names, or a link of
// a served folder to elsewhere, is not served.
TEST_F(NetFileService, APathIsServedOnlyWhereItReallyLeads) {
  // The system's temporary folder holds the device root: a folder outside it.
  std::filesystem::create_directory_symlink(std::filesystem::temp_directory_path(), root.at("Demo/Bilder/out"));
  // This link stays on the device but leaves the project, while the one before it leaves the
  // device altogether.
  std::filesystem::create_directory_symlink(root.at("Other"), root.at("Demo/Bilder/other"));
  // This link leads from one project folder to another, so its files are still served. Links as
  // such are not refused.
  std::filesystem::create_directory_symlink(root.at("Demo/Bilder"), root.at("Demo/pictures"));
  Serve();
  // The device root as the host system names it. With it in front the path really leads to the
  // project's file and is served, while a bare /Demo names a different place on the host and is
  // not.
  const std::u16string wide = vyn::Utf8ToUtf16(root.root());
  const struct {
    std::u16string path;
    BOOL bServable;
  } cases[] = {{u"/Demo/Bilder/a.bin", FALSE},         {u"/Demo", FALSE},
               {u"\\Demo\\Bilder\\out\\x.bin", FALSE}, {u"Bilder\\other\\x.bin", FALSE},
               {u"\\Demo\\pictures\\a.bin", TRUE},    {wide + u"/Demo/Bilder/a.bin", TRUE}};
  for (const auto& c : cases)
    EXPECT_EQ(QV_CNetSystem::IsServablePath(m_pProjekt.get(), c.path.c_str()), c.bServable)
        << vyn::Utf16ToUtf8(c.path);
}

TEST_F(NetFileService, AnEmptyRequestGetsAnEmptyList) {
  ErrorLog log;
  const auto pAnswer = ListFor(u"PC5", {});
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(pAnswer->m_dwRequestType, 1u);
  EXPECT_TRUE(pAnswer->m_objects.IsEmpty());
  // Nothing follows Ext: because the request named no patterns. The request is still logged and
  // answered.
  EXPECT_TRUE(log.Has("Ende Client:PC5 holt Dateiliste Project:Demo! Ext:"));
}

TEST_F(NetFileService, TheListHoldsTheFolderPatternsFilesAndLeavesOutOtherFolders) {
  ErrorLog log;
  // The second folder leads out of the project. It adds no files and does not spoil the answer for
  // the first.
  const auto pAnswer = ListFor(u"PC5", {Wanted(u"Bilder", u"*.bin"), Wanted(u"..\\Other", u"*.bin")});
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(Names(*pAnswer), (std::vector<CString>{u"a.bin", u"b.bin"}));
  // The log names the patterns as requested, so the one for the refused folder appears as well.
  EXPECT_TRUE(log.Has("Ende Client:PC5 holt Dateiliste Project:Demo! Ext:*.bin;*.bin;"));
}

TEST_F(NetFileService, APatternWithAFolderPartListsNothing) {
  ErrorLog log;
  // The folder Bilder is allowed in each of these, so the refusal has to come from the pattern:
  // parent steps with either slash, and a drive letter. The last pattern is plain and shows that
  // the others do not stop the rest of the request.
  const auto pAnswer = ListFor(u"PC5", {Wanted(u"Bilder", u"..\\..\\Other\\*.*"), Wanted(u"Bilder", u"..\\*.*"),
                                        Wanted(u"Bilder", u"../../Other/*.*"), Wanted(u"Bilder", u"C:*.*"),
                                        Wanted(u"Bilder", u"*.bin")});
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(Names(*pAnswer), (std::vector<CString>{u"a.bin", u"b.bin"}));
  EXPECT_TRUE(log.Has("SysMod Client:PC5 Project:Demo Request of \\Demo\\Bilder refused: ..\\..\\Other\\*.* is not a "
                      "file name pattern!"));
}

TEST_F(NetFileService, ARequestWithAWrongFirstObjectGetsNoAnswer) {
  Serve();
  ErrorLog log;
  auto pRequest = Request(1, u"PC5");
  // A file list request should hold QV_CNetAbgleichDaten objects. This object is of another class,
  // and the request is dropped as a whole.
  pRequest->m_objects.AddTail(new QV_CSystemDaten);
  netSystem()->Server_HoleDateiliste(pRequest.get());
  // A missing answer cannot be waited for, so the pause gives a wrong one time to show up.
  Sleep(50);
  EXPECT_TRUE(Answers(u"PC5").empty());
  EXPECT_TRUE(log.Has("SysMod Client:PC5 Project:Demo Request file list with illegal object QV_CSystemDaten. Request ignored!"));
}

TEST_F(NetFileService, TheDataServerGetsOnlyWhatTheEarlierObjectsGave) {
  // This list serves as the base count, so the test need not know how many files match the project
  // pattern.
  const auto transferList = [&] { return ListFor(u"DSRV", {Wanted(u"\\", u"*.PROJEKT")})->m_objects.GetCount(); };
  // Must be set before the first list, since ListFor starts the server with it.
  m_bDataServer = TRUE;
  const INT_PTR nProject = transferList();
  const auto pData = ListFor(u"DSRV", {Wanted(u"\\", u"*.PROJEKT"), Wanted(u"Bilder", u"*.bin")});
  EXPECT_EQ(pData->m_objects.GetCount(), nProject);
  // The same request from another sender gets two files more, a.bin and b.bin. The difference thus
  // comes from the sender and not from the request.
  const auto pClient = ListFor(u"PC5", {Wanted(u"\\", u"*.PROJEKT"), Wanted(u"Bilder", u"*.bin")});
  EXPECT_EQ(pClient->m_objects.GetCount(), nProject + 2);
}

TEST_F(NetFileService, TwoFilesComeInOneAnswerInRequestOrderAndAnOutsideFileNot) {
  Serve();
  auto pRequest = Request(2, u"PC5");
  // The name b.bin is asked for before a.bin, so an answer sorted by name would fail. The outside
  // file stands between them to show that leaving it out does not end the answer.
  for (const char16_t* name : {u"\\Demo\\Bilder\\b.bin", u"\\Other\\x.bin", u"\\Demo\\Bilder\\a.bin"}) {
    auto* pEntry = new QV_CBackupFile;
    // The entry only names source and target. The contents are filled in by the server for the
    // answer.
    pEntry->SetEntry(name, CString(u"\\Local\\Bilder\\") + QV_FileSystem::GetFileName(name), u"", 0);
    pRequest->m_objects.AddTail(pEntry);
  }
  netSystem()->Server_HoleDatei(pRequest.get());
  ASSERT_TRUE(WaitFor([&] { return Answers(u"PC5").size() == 1; }));
  const auto pAnswer = std::move(Answers(u"PC5")[0]);
  EXPECT_EQ(pAnswer->m_dwRequestType, 2u);
  EXPECT_EQ(pAnswer->m_dwRequestNumber, 7u);
  ASSERT_EQ(pAnswer->m_objects.GetCount(), 2);
  const auto* pFirst = static_cast<QV_CBackupFile*>(pAnswer->m_objects.GetHead());
  const auto* pSecond = static_cast<QV_CBackupFile*>(pAnswer->m_objects.GetTail());
  EXPECT_EQ(QV_FileSystem::GetFileName(pFirst->GetSourcePath()), CString(u"b.bin"));
  // The target comes back as the client gave it, although the server read the file from its own
  // folder.
  EXPECT_EQ(pFirst->GetTargetPath(), CString(u"\\Local\\Bilder\\b.bin"));
  EXPECT_EQ(pFirst->GetContents().GetLength(), 2u);
  EXPECT_EQ(QV_FileSystem::GetFileName(pSecond->GetSourcePath()), CString(u"a.bin"));
}

TEST_F(NetFileService, TheHandlerLeavesAFetchToTheFetchThread) {
  Serve();
  auto pRequest = Request(2, u"PC5");
  auto* pEntry = new QV_CBackupFile;
  pEntry->SetEntry(u"\\Demo\\Bilder\\a.bin", u"\\Local\\Bilder\\a.bin", u"", 0);
  pRequest->m_objects.AddTail(pEntry);
  // Starts as TRUE, so that the FALSE checked below must come from the handler. FALSE means that
  // the handler has kept the request.
  int bDelete = TRUE;
  // If the request was kept, the test has to release it afterwards. Otherwise pRequest would
  // delete it a second time, perhaps while the fetch thread is using it.
  QV_CNetSystem::Net_System_Srv(netSystem(), pRequest.get(), bDelete);
  // The fetch thread has the request now.
  if (!bDelete) pRequest.release();
  EXPECT_FALSE(bDelete);
  ASSERT_TRUE(WaitFor([&] { return Answers(u"PC5").size() == 1; }));
  EXPECT_EQ(Answers(u"PC5")[0]->m_objects.GetCount(), 1);
}

TEST_F(NetFileService, AFetchBeyondOneBlockOfTheNetworkIsAnsweredWithoutFiles) {
  // The file's 5000 bytes alone exceed the block size of 4000 set next, while the 3 bytes of a.bin
  // fit.
  root.write("Demo/Bilder/big.bin", std::string(5000, 'g'));
  NetzSetting block(u"NET_MAXBLOCKSIZE", u"4000");
  Serve();
  ErrorLog log;
  const struct {
    const char16_t* name;
    INT_PTR nFiles;
  } cases[] = {{u"\\Demo\\Bilder\\a.bin", 1}, {u"\\Demo\\Bilder\\big.bin", 0}};
  for (const auto& [name, nFiles] : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(name));
    // Without the reset the answer of the first case would satisfy the wait of the second.
    record.Reset();
    auto pRequest = Request(2, u"PC5");
    auto* pEntry = new QV_CBackupFile;
    pEntry->SetEntry(name, CString(u"\\Local\\Bilder\\") + QV_FileSystem::GetFileName(name), u"", 0);
    pRequest->m_objects.AddTail(pEntry);
    netSystem()->Server_HoleDatei(pRequest.get());
    ASSERT_TRUE(WaitFor([&] { return Answers(u"PC5").size() == 1; }));
    const auto pAnswer = std::move(Answers(u"PC5")[0]);
    // The refused fetch is answered too, with its number and an empty list, so the requester can
    // tell which fetch brought nothing.
    EXPECT_EQ(pAnswer->m_dwRequestNumber, 7u);
    EXPECT_EQ(pAnswer->m_objects.GetCount(), nFiles);
  }
  // The size compared is larger than the contents: 6024 is the file's 5000 bytes and 1024 more. A
  // file just under the block size can therefore be refused as well.
  EXPECT_TRUE(log.Has("SysMod Client:PC5 Project:Demo Fetch of 6024 bytes refused, a block holds 4000!"));
}

}  // namespace
