// The client's file load against answers laid out by the test as the server: the file list,
// stale files, batches, the skipped database file and a second load refused; and the checks
// on every file the server sends.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "NetzTesting.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Netz/NetAbgleichDaten.h"

using namespace netz_test;

namespace {

// The test plays the server in both directions. SentRecords decodes what the client has sent so
// far, and Answer hands a reply back through the record as if it came from SRVA. A load advances
// only when the test answers, so each step can be checked before the next one is set off.
class NetFileLoad : public NetzTest {
 protected:
  void SetUp() override {
    JoinAsClient();
    // The begin status stops the supervision of the server. Without it the supervision could find
    // the server silent and change the online state that is set by hand below.
    QV_CNetStatus begin(Status_SbToServer_Beginn);
    QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
    netSystem()->SetState(QV_CNetSystem::kOnline);
  }

  void WriteFile(const std::string& relative, std::size_t nBytes, char fill) {
    root.write(relative, std::string(nBytes, fill));
  }

  // The records the client sent to the server on the module, in order.
  std::vector<std::unique_ptr<QV_CSystemDaten>> SentRecords(DWORD dwModule, DWORD dwRequestType) {
    // The whole record is decoded afresh on each call, so the result grows during a test. Its size
    // is the number of such records sent so far, not since the last call.
    std::vector<std::unique_ptr<QV_CSystemDaten>> records;
    for (const NetSrvSent& s : record.Sent()) {
      if (s.ziel != u"S" || s.dwType != dwModule) continue;
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      auto* pRecord = dynamic_cast<QV_CSystemDaten*>(pObject.get());
      if (pRecord && pRecord->m_dwRequestType == dwRequestType) {
        EXPECT_EQ(s.cPrio, 2);
        // The record pointer is the same object that pObject holds. It is released before the
        // vector takes it over, or both would delete it.
        pObject.release();
        records.emplace_back(pRecord);
      }
    }
    return records;
  }

  // The server's answer, delivered to the client's module 0.
  void Answer(QV_CSystemDaten& answer) {
    ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_SYSTEM, BodyOf(answer), 2), S_OK);
  }

  // A file entry of the server's folder \srv, bound for the local folder.
  static QV_CBackupFile* Entry(const CString& name, const CString& localFolder, BOOL bContents) {
    // An entry of a file list goes without contents, an entry that answers a fetch with them. The
    // source is read under \srv, so the test has to write the file there first. The caller takes
    // over the raw pointer and puts it into an answer's object list.
    auto* pEntry = new QV_CBackupFile;
    EXPECT_TRUE(pEntry->BackupFile(CString(u"\\srv\\") + name, localFolder, bContents, 0, u"", nullptr));
    return pEntry;
  }
};

}  // namespace

TEST_F(NetFileLoad, DifferingFilesComeInBatchesStaleFilesGoAndDatabasesStay) {
  for (const char* name : {"a.DAT", "b.DAT", "c.DAT"}) WriteFile(std::string("srv/") + name, 100000, name[0]);
  WriteFile("srv/x.mdb.DAT", 10, 'x');
  // This file exists only on the client's side. It is missing from the server's list below, and
  // that makes it stale.
  WriteFile("Demo/Data/old.DAT", 5, 'o');
  ErrorLog log;
  netSystem()->AddLoadFile(u"*.DAT", u"Data", nullptr);
  // With FALSE as the second argument the call returns while the load is still running, so the
  // test has to pump until the requests appear.
  ASSERT_TRUE(netSystem()->LoadFilesFromServer(4, FALSE, FALSE, FALSE));
  // The first load cannot have ended yet, since its file list is unanswered. The second call
  // therefore meets a running load and is refused.
  EXPECT_FALSE(netSystem()->LoadFilesFromServer(4, FALSE, FALSE, FALSE));
  EXPECT_TRUE(log.Has("SysMod Fileload is already RUN Project:Demo!"));

  ASSERT_TRUE(PumpUntil([&] { return !SentRecords(NETMODULE_SYSTEM_QUEUE, 1).empty(); }));
  // The records are kept in a local variable because pWanted points into the first of them.
  const auto lists = SentRecords(NETMODULE_SYSTEM_QUEUE, 1);
  ASSERT_EQ(lists[0]->m_objects.GetCount(), 1);
  auto* pWanted = dynamic_cast<QV_CNetAbgleichDaten*>(lists[0]->m_objects.GetHead());
  ASSERT_NE(pWanted, nullptr);
  EXPECT_EQ(pWanted->m_strPattern, CString(u"*.DAT"));
  EXPECT_EQ(pWanted->m_strFolder, CString(u"Data"));
  // The server sends back the client's own local path as the target folder, so the test takes it
  // from the request instead of spelling it out.
  const CString local = pWanted->m_strLocalPath;

  QV_CSystemDaten list(1, 30000);
  // The list offers x.mdb.DAT like the other files. That it is in no fetch below is thus the
  // client's choice and not a gap in the list.
  for (const char16_t* name : {u"a.DAT", u"b.DAT", u"c.DAT", u"x.mdb.DAT"}) list.m_objects.AddTail(Entry(name, local, FALSE));
  Answer(list);

  // The first batch goes out once 200000 bytes exceed the batch size, the last one after it.
  for (DWORD dwNumber : {1u, 2u}) {
    SCOPED_TRACE(dwNumber);
    // The count covers all fetches up to now, so the second pass waits for a total of two. The
    // files a and b make 200000 bytes and go into fetch 1, and c is left for fetch 2.
    ASSERT_TRUE(PumpUntil([&] { return SentRecords(NETMODULE_SYSTEM, 2).size() == dwNumber; }));
    const auto fetches = SentRecords(NETMODULE_SYSTEM, 2);
    QV_CSystemDaten& fetch = *fetches.back();
    EXPECT_EQ(fetch.m_dwRequestNumber, dwNumber);
    EXPECT_EQ(fetch.m_objects.GetCount(), dwNumber == 1 ? 2 : 1);
    QV_CSystemDaten answer(2, 30000);
    // The answer repeats the number of the fetch it belongs to.
    answer.m_dwRequestNumber = dwNumber;
    for (POSITION pos = fetch.m_objects.GetHeadPosition(); pos;) {
      auto* pWantedFile = dynamic_cast<QV_CBackupFile*>(fetch.m_objects.GetNext(pos));
      ASSERT_NE(pWantedFile, nullptr);
      EXPECT_EQ(pWantedFile->GetSourcePath().Find(u".mdb"), -1);
      answer.m_objects.AddTail(Entry(QV_FileSystem::GetFileName(pWantedFile->GetSourcePath()), local, TRUE));
    }
    Answer(answer);
  }
  // This wait also ends when the load stops without having written the last file. The wait after
  // it then decides whether the file is there.
  ASSERT_TRUE(PumpUntil([&] { return !netSystem()->IsFileLoadRunning() || root.exists("Demo/Data/c.DAT"); }));
  ASSERT_TRUE(PumpUntil([&] { return root.exists("Demo/Data/c.DAT"); }));
  EXPECT_EQ(root.read("Demo/Data/a.DAT"), std::string(100000, 'a'));
  EXPECT_EQ(root.read("Demo/Data/c.DAT"), std::string(100000, 'c'));
  EXPECT_FALSE(root.exists("Demo/Data/old.DAT"));
  EXPECT_FALSE(root.exists("Demo/Data/x.mdb.DAT"));
  // The count is taken again after the load, to show that no third fetch followed for the database
  // file.
  EXPECT_EQ(SentRecords(NETMODULE_SYSTEM, 2).size(), 2u);
}

TEST_F(NetFileLoad, FilesFromTheServerAreTakenOnlyAsTheAnswerToTheFetchOfALoad) {
  WriteFile("srv/f.DAT", 3, 'f');
  ErrorLog log;
  QV_CSystemDaten answer(2, 30000);
  // The number 1 is the one a first fetch would carry. A plausible number is not enough when no
  // load has been started.
  answer.m_dwRequestNumber = 1;
  answer.m_objects.AddTail(Entry(u"f.DAT", u"\\Demo\\Data", TRUE));
  Answer(answer);
  const std::string ignored = "SysMod Files from server ignored, no file load asked for them Project:Demo!";
  // The log line shows that the answer has been handled. Checked earlier, the missing file could
  // merely mean that the answer was still waiting.
  ASSERT_TRUE(PumpUntil([&] { return log.Has(ignored); }));
  EXPECT_FALSE(root.exists("Demo/Data/f.DAT"));
}

TEST_F(NetFileLoad, AWaitingLoadReturnsWhenTheSwitchEndsItsThread) {
  // The client project from SetUp is dropped first, because this test needs the standby role.
  m_pProjekt.reset();
  JoinAsStandby();
  QV_CNetStatus begin(Status_SbToServer_Beginn);
  QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
  netSystem()->SetState(QV_CNetSystem::kOnline);
  record.SetSwitchAnswer(u"SRVA");
  netSystem()->AddLoadFile(u"*.DAT", u"Data", nullptr);
  // The server never answers the file list; the switch ends the load while this thread waits.
  std::atomic<bool> bReturned{false};
  // The switch must not come before the load runs, so the thread polls for it. The flag bReturned
  // ends the polling if the load comes back without ever being seen running; otherwise the join
  // below would hang.
  std::thread switcher([&] {
    while (!netSystem()->IsFileLoadRunning() && !bReturned) Sleep(1);
    netSystem()->SwitchServer();
  });
  // The waiting call returns FALSE because the load was ended before its files came.
  EXPECT_FALSE(netSystem()->LoadFilesFromServer(4, TRUE, FALSE, FALSE));
  bReturned = true;
  switcher.join();
  EXPECT_FALSE(netSystem()->IsFileLoadRunning());
}

TEST_F(NetFileLoad, ALoadOnAServerIsRefused) {
  m_pProjekt.reset();
  JoinAsServer();
  ErrorLog log;
  netSystem()->AddLoadFile(u"*.DAT", u"Data", nullptr);
  // The load is asked to wait, yet it returns at once, since the refusal comes before anything is
  // sent to wait for.
  EXPECT_FALSE(netSystem()->LoadFilesFromServer(4, TRUE, FALSE, FALSE));
  EXPECT_TRUE(log.Has("SysMod Servermodul can not load files Project:Demo!"));
}

TEST_F(NetFileLoad, AReceivedFileIsWrittenOnlyWhereTheProjectAllowsAndRunsNoCode) {
  WriteFile("srv/ok.DAT", 3, 'k');
  WriteFile("srv/tool.DLL", 3, 'd');
  ErrorLog log;
  // The field written is the path under the device root where the file would appear. It is checked
  // for the refused cases too, so that a refusal which still wrote the file would fail.
  struct Case {
    const char* name;
    const char16_t* file;
    const char16_t* folder;
    WORD wKind;
    BOOL bWritten;
    std::string written;
  } cases[] = {
      {"inside the project", u"ok.DAT", u"\\Demo\\Data", 0, TRUE, "Demo/Data/ok.DAT"},
      {"outside the project", u"ok.DAT", u"\\Other", 0, FALSE, "Other/ok.DAT"},
      {"registers a component", u"tool.DLL", u"\\Demo\\Data", QV_CBackupFile::kindRegister, FALSE, "Demo/Data/tool.DLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_CBackupFile entry;
    ASSERT_TRUE(entry.BackupFile(CString(u"\\srv\\") + c.file, c.folder, TRUE, c.wKind, u"", nullptr));
    // The entry goes straight to the check, without a load or a network message, so the result
    // depends on its target and kind alone.
    EXPECT_EQ(QV_CNetSystem::RestoreReceivedFile(m_pProjekt.get(), &entry), c.bWritten);
    // The comparison with FALSE turns the BOOL into a bool, the type that exists returns.
    EXPECT_EQ(root.exists(c.written), c.bWritten != FALSE);
  }
  int nRefused = 0;
  // The list has two texts: the last two literals join into one. Each refusal has its own reason,
  // so a DLL refused merely for its folder would not count.
  for (const char* prefix : {"SysMod File from server refused, target not allowed: \\Other\\ok.DAT Project:Demo",
                             "SysMod File from server refused, it would run code (RESTORE_ACTIONS): "
                             "\\Demo\\Data\\tool.DLL Project:Demo"})
    nRefused += log.Has(prefix);
  EXPECT_EQ(nRefused, 2);
}

// A folder of the project that is a link to elsewhere takes no received file, nor a folder
// for one.
TEST_F(NetFileLoad, AReceivedFileIsNotWrittenThroughALinkOutOfTheDevice) {
  WriteFile("srv/ok.DAT", 3, 'k');
  // A folder beside the device root, removed however the test ends.
  struct Outside {
    std::filesystem::path path;
    ~Outside() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } const beside{root.root() + "-outside"};
  const std::filesystem::path& outside = beside.path;
  std::filesystem::create_directories(outside);
  // The project folder must exist before a link can be made in it.
  std::filesystem::create_directories(root.at("Demo"));
  std::filesystem::create_directory_symlink(outside, root.at("Demo/out"));
  ErrorLog log;
  QV_CBackupFile entry;
  // By its name the target lies within the project, as \Demo\out\new. Only following the link
  // shows that it leads outside.
  ASSERT_TRUE(entry.BackupFile(u"\\srv\\ok.DAT", u"\\Demo\\out\\new", TRUE, 0, u"", nullptr));
  EXPECT_FALSE(QV_CNetSystem::RestoreReceivedFile(m_pProjekt.get(), &entry));
  // The subfolder must be missing as well: creating it before the target is checked would already
  // change something outside.
  EXPECT_FALSE(std::filesystem::exists(outside / "new"));
  EXPECT_TRUE(log.Has("SysMod File from server refused, target not allowed: \\Demo\\out\\new\\ok.DAT Project:Demo"));
}
