// The log writer: lines, files, the image, rotation, the queue cap and the disk check.
#include <unistd.h>

#include "LogSrvTestSupport.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_ObList.h"

using namespace vyn::test;

namespace {

// Lines of the records below, laid out by hand.
const std::string kLineApp =
    "01\tL\t0A000001\t10\t20\t2A\t261221102030,123456\t20\t03\t8001\tapp\t0031\thello\r\n";
// An image line differs from the line of the record itself in three ways: kind A instead of L,
// 80000003 instead of 2A, and only the incremental fields. Field 1 is incremental and shows as
// 8001 (0001 with bit 8000 set), so it stays; field 49, written as 0031 in hex, is dropped.
const std::string kImageApp = "01\tA\t0A000001\t10\t20\t80000003\t261221102030,123456\t20\t03\t8001\tapp\r\n";
const std::string kLineSecond = "01\tL\t0A000001\t10\t20\t2A\t261221102030,123456\t40\t05\t0031\tsecond\r\n";
const std::string kLineOther = "01\tL\t0A000001\t11\t21\t2A\t261221102030,123456\t20\t03\t8001\tother\r\n";
const std::string kImageOther = "01\tA\t0A000001\t11\t21\t80000003\t261221102030,123456\t20\t03\t8001\tother\r\n";

CLogRec* AppRec() {
  CLogRec* p = NewRec(0x10, 0x20, 3, LOG_NOTICE);
  p->AddField(new CLogField(WORD{1}, u"app", CLogField::attrInc));
  p->AddField(new CLogField(WORD{49}, "hello", BYTE{0}));
  return p;
}
// This record has no incremental field, so it adds nothing to the image. The tests use it to make
// the writer open or extend a file while the expected image stays as it was.
CLogRec* SecondRec() {
  CLogRec* p = NewRec(0x10, 0x20, 5, LOG_INFO);
  p->AddField(new CLogField(WORD{49}, "second", BYTE{0}));
  return p;
}
CLogRec* OtherRec() {
  // The source numbers differ from those of AppRec, so the image keeps this record as an entry of
  // its own beside the first one.
  CLogRec* p = NewRec(0x11, 0x21, 3, LOG_NOTICE);
  p->AddField(new CLogField(WORD{1}, u"other", CLogField::attrInc));
  return p;
}
// The end record that unregistering queues for source (0x10, 0x20).
CLogRec* EndRec() {
  // The source numbers must equal those of AppRec, because they decide which image entry goes; the
  // kind 'D' marks the record as an end record instead of a line to write.
  CLogRec* p = NewRec(0x10, 0x20, 0, LOG_ALL, static_cast<LOGREC_KINDOF>('D'));
  p->AddField(new CLogField(WORD{1}, "", CLogField::attrInc));
  return p;
}

// Waits (bounded) until the UTC second has changed, so that the next file gets a new name.
void NextSecond() {
  // Comparing for "different" instead of "greater" also covers the step from second 59 to 0. The
  // wait ends after about 3 seconds (300 times 10 ms) and reports nothing if the clock did not
  // move.
  SYSTEMTIME a{}, b{};
  GetSystemTime(&a);
  for (int i = 0; i < 300; ++i) {
    GetSystemTime(&b);
    if (b.wSecond != a.wSecond) return;
    Sleep(10);
  }
}

// The tests call WriterPass and CheckDisk themselves, so records stay queued until a test asks for
// a pass, and the queue and the image can be checked between the steps.
class LogFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { srv.SetSrvParam(TestParam(dir.str())); }
  void Add(CLogRec* p) { srv.AddDirect(p); }
  // Each call starts again from TestParam, so a change made by an earlier call is lost and must be
  // repeated if it is still wanted. The parameter is a plain function pointer, so a lambda passed
  // here cannot capture anything.
  void SetParam(void (*change)(CSrvParam&)) {
    CSrvParam param = TestParam(dir.str());
    change(param);
    srv.SetSrvParam(param);
  }

  // The folder is declared before the server so that it is destroyed after it: the server may
  // still have a file open there when the test ends.
  ScratchDir dir;
  CLogSrv srv;
};

}  // namespace

TEST(LogFileNameTest, LogAndTwelveDigitsOfTheUtcTime) {
  struct Case {
    // The name takes two digits of the year and pads every other part to two, so 2001-01-02
    // 03:04:05 gives 010102030405 and the year 2100 gives 00.
    WORD y, mo, d, h, mi, s;
    const char16_t* name;
  } cases[] = {
      {2026, 12, 21, 10, 20, 30, u"LOG261221102030.TXT"},
      {2001, 1, 2, 3, 4, 5, u"LOG010102030405.TXT"},
      {2100, 6, 30, 23, 59, 59, u"LOG000630235959.TXT"},
  };
  for (const Case& c : cases) {
    SYSTEMTIME st{};
    st.wYear = c.y, st.wMonth = c.mo, st.wDay = c.d, st.wHour = c.h, st.wMinute = c.mi, st.wSecond = c.s;
    EXPECT_EQ(CLogSrv::MakeLogFileName(st), CString(c.name));
  }
}

TEST_F(LogFilesTest, RecordsBecomeTabSeparatedLinesInQueueOrder) {
  Add(AppRec());
  Add(SecondRec());
  EXPECT_TRUE(srv.WriterPass());
  EXPECT_EQ(srv.GetQueueCount(), 0);
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 1u);
  // The image was empty when the file was made: nothing but the two lines.
  EXPECT_EQ(ReadAll(files[0]), kLineApp + kLineSecond);
  // Two records were written but one entry is kept, since "second" carries no incremental field.
  EXPECT_EQ(srv.GetImageCount(), 1);

  // The next pass reopens the same file and appends.
  Add(SecondRec());
  EXPECT_TRUE(srv.WriterPass());
  EXPECT_EQ(LogFiles(dir.path()).size(), 1u);
  EXPECT_EQ(ReadAll(files[0]), kLineApp + kLineSecond + kLineSecond);
}

TEST_F(LogFilesTest, ANewFileBeginsWithTheImage) {
  Add(AppRec());
  Add(OtherRec());
  ASSERT_TRUE(srv.WriterPass());
  // File names are exact to the second. Without this wait the new file could get the name of the
  // first one, and the lines would end up in a single file.
  NextSecond();
  srv.SetSrvParam(TestParam(dir.str()));  // new parameters: the next record opens a new file
  Add(SecondRec());
  ASSERT_TRUE(srv.WriterPass());
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(ReadAll(files[0]), kLineApp + kLineOther);
  // The image comes before the record that caused the file to be opened, with its sources in the
  // order in which they were first logged.
  EXPECT_EQ(ReadAll(files[1]), kImageApp + kImageOther + kLineSecond);
}

TEST_F(LogFilesTest, AnEndRecordRemovesItsSourceFromTheImageAndIsNeverWritten) {
  Add(AppRec());
  Add(OtherRec());
  ASSERT_TRUE(srv.WriterPass());
  EXPECT_EQ(srv.GetImageCount(), 2);
  // A state record alone never makes the writer open a file.
  NextSecond();
  srv.SetSrvParam(TestParam(dir.str()));
  // The new parameters have ended the use of the first file, so a pass that wrote anything would
  // have to open a second one. The count of one file afterwards shows that the end record was
  // handled without writing.
  Add(EndRec());
  ASSERT_TRUE(srv.WriterPass());
  EXPECT_EQ(LogFiles(dir.path()).size(), 1u);
  EXPECT_EQ(srv.GetImageCount(), 1);
  Add(SecondRec());
  ASSERT_TRUE(srv.WriterPass());
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(ReadAll(files[0]), kLineApp + kLineOther);  // earlier lines stay
  EXPECT_EQ(ReadAll(files[1]), kImageOther + kLineSecond);
}

TEST_F(LogFilesTest, AnEmptyIncrementalFieldLeavesTheImageAndTheLatestValueStays) {
  Add(AppRec());
  CLogRec* p = NewRec(0x10, 0x20, 3, LOG_NOTICE);
  // Field 2 is set here and emptied by the next record, while field 1 goes from "app" to "app2".
  // The image merges the three records of the source field by field and ends with field 1 alone.
  p->AddField(new CLogField(WORD{2}, u"two", CLogField::attrInc));
  p->AddField(new CLogField(WORD{1}, u"app2", CLogField::attrInc));
  Add(p);
  p = NewRec(0x10, 0x20, 3, LOG_NOTICE);
  p->AddField(new CLogField(WORD{2}, u"", CLogField::attrInc));
  Add(p);
  ASSERT_TRUE(srv.WriterPass());
  NextSecond();
  srv.SetSrvParam(TestParam(dir.str()));
  Add(SecondRec());
  ASSERT_TRUE(srv.WriterPass());
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(ReadAll(files[1]), "01\tA\t0A000001\t10\t20\t80000003\t261221102030,123456\t20\t03\t8001\tapp2\r\n" +
                                   kLineSecond);
}

TEST_F(LogFilesTest, TheImageRepeatsAfterImageCntRecords) {
  SetParam([](CSrvParam& p) { p.m_dwImageCnt = 3; });
  Add(AppRec());
  // The file holds five records: "app" and two "second" make three, then the image is repeated,
  // then two more follow. The count starts again at the repeat, so no further image appears at the
  // end.
  for (int i = 0; i < 4; ++i) Add(SecondRec());
  ASSERT_TRUE(srv.WriterPass());
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadAll(files[0]), kLineApp + kLineSecond + kLineSecond + kImageApp + kLineSecond + kLineSecond);
}

TEST_F(LogFilesTest, AFileClosesAtItsSizeLimitAndTheNextRecordStartsANewOne) {
  // Each record line is longer than the limit: every file closes after its first record.
  SetParam([](CSrvParam& p) { p.m_dwMaxLogFileSize = 40; });
  Add(AppRec());
  ASSERT_TRUE(srv.WriterPass());
  EXPECT_TRUE(srv.GetCurrentLogFile().IsEmpty());
  // The first file is closed but its name is still taken for the rest of this second; the wait
  // makes sure that the next record gets a file of its own.
  NextSecond();
  Add(SecondRec());
  ASSERT_TRUE(srv.WriterPass());
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(ReadAll(files[0]), kLineApp);
  // The image keeps at most half a file: here its one record is too long for it.
  EXPECT_EQ(ReadAll(files[1]), kLineSecond);
  EXPECT_EQ(srv.GetImageCount(), 0);
}

TEST_F(LogFilesTest, TheQueueKeepsTheNewestRecordsUpToItsCap) {
  SetParam([](CSrvParam& p) { p.m_dwMaxBufferedRecs = 3; });
  // With a cap of 3, adding 4 drops 1 and adding 5 drops 2. The count is checked before the pass,
  // which shows that the cap acts when records are added and not when they are written.
  for (DWORD i = 1; i <= 5; ++i) {
    CLogRec* p = NewRec(0x10, 0x20, 5, LOG_INFO);
    p->AddField(new CLogField(WORD{49}, i, CLogField::attrDecimal));
    Add(p);
  }
  EXPECT_EQ(srv.GetQueueCount(), 3);
  ASSERT_TRUE(srv.WriterPass());
  const std::string head = "01\tL\t0A000001\t10\t20\t2A\t261221102030,123456\t40\t05\t0031\t";
  EXPECT_EQ(ReadAll(LogFiles(dir.path()).at(0)), head + "3\r\n" + head + "4\r\n" + head + "5\r\n");
}

TEST_F(LogFilesTest, RecordsWaitWhileTheFolderCannotBeMadeAndAreWrittenLater) {
  const auto blocker = dir.path() / "blocker";
  { std::ofstream(blocker) << "x"; }
  const CString strDir(blocker.string().c_str());  // a file stands where the folder belongs
  CSrvParam param = TestParam(strDir);
  srv.SetSrvParam(param);
  Add(AppRec());
  Add(SecondRec());
  // A failed pass must leave its records in the queue in their old order; the pass after the
  // blocker is removed then writes both as if nothing had happened.
  EXPECT_FALSE(srv.WriterPass());
  EXPECT_EQ(srv.GetQueueCount(), 2);
  std::filesystem::remove(blocker);
  EXPECT_TRUE(srv.WriterPass());  // the folder is made now
  EXPECT_EQ(srv.GetQueueCount(), 0);
  EXPECT_EQ(ReadAll(LogFiles(blocker).at(0)), kLineApp + kLineSecond);
}

TEST_F(LogFilesTest, AnEmptyLogFolderBecomesLogOfTheDeviceRoot) {
  srv.SetSrvParam(TestParam(CString()));
  CSrvParam param;
  // The default is read back from the server's own parameters, so SetSrvParam has replaced the
  // empty text itself. The result is a device path, which MapPath turns into a folder below the
  // device root.
  srv.GetSrvParam(param);
  CString strDir;
  param.GetLogDir(strDir);
  EXPECT_EQ(strDir, u"\\LOG");
  EXPECT_EQ(vyn::MapPath(strDir.View()), vyn::DeviceRoot() + "/LOG");
}

TEST_F(LogFilesTest, TheFileListNamesTheLogFilesOfTheFolderOnly) {
  for (const char* name : {"LOG261221102030.TXT", "LOG261221102031.TXT", "OTHER.TXT", "LOG.DAT"})
    std::ofstream(dir.path() / name) << "abc";
  // This directory has a name that fits the pattern, so the list must look at the kind of entry as
  // well as at its name. The file in "sub" fits too, but lies one level too deep.
  std::filesystem::create_directory(dir.path() / "LOGSUB.TXT");
  std::filesystem::create_directory(dir.path() / "sub");
  std::ofstream(dir.path() / "sub" / "LOG261221102032.TXT") << "abc";
  QV_CObList list;
  ASSERT_TRUE(srv.GetLogFileList(list));
  std::vector<std::string> names;
  // GetNext returns the entry at pos and moves pos on, to null after the last one, so the loop
  // needs no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    auto* pEntry = static_cast<QV_CBackupFile*>(list.GetNext(pos));
    EXPECT_EQ(pEntry->GetSize(), 3u);
    names.push_back(CStringA(QV_FileSystem::GetFileName(pEntry->GetSourcePath())).GetString());
  }
  // The list promises no order here, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LOG261221102030.TXT", "LOG261221102031.TXT"}));

  srv.SetSrvParam(TestParam(CString((dir.path() / "missing").string().c_str())));
  QV_CObList none;
  EXPECT_FALSE(srv.GetLogFileList(none));
}

namespace {

// A log file of the given size without its blocks (sparse).
void MakeSizedLog(const std::filesystem::path& dir, int n, ULONGLONG qwSize) {
  char name[32];
  // The number fills the seconds of the name, so a higher n means a later file and n has to stay
  // below 60.
  std::snprintf(name, sizeof name, "LOG2612211020%02d.TXT", n);
  const auto path = dir / name;
  { std::ofstream(path) << ""; }
  std::filesystem::resize_file(path, qwSize);
}

}  // namespace

TEST_F(LogFilesTest, TheDiskCheckDeletesTheOldestFilesBeyondTheUsedSpace) {
  constexpr ULONGLONG kMB = 1048576;
  for (int i = 0; i < 3; ++i) MakeSizedLog(dir.path(), i, 600 * kMB);
  std::ofstream(dir.path() / "KEEP.TXT") << "x";
  SetParam([](CSrvParam& p) {
    // The total of 1800 MB is over 1024, and so are the 1200 MB left after the first deletion; 600
    // MB fit. A minimum free space of 0 keeps the state of the real disk out of the result.
    p.m_dwMaxUsedDiskSpace = 1024;
    p.m_dwMinFreeDiskSpace = 0;
  });
  srv.CheckDisk();
  EXPECT_EQ(LogFiles(dir.path()).size(), 1u);  // 1800 MB: two go, 600 MB stay
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "KEEP.TXT"));
}

TEST_F(LogFilesTest, BelowTheMinimumUsedSpaceNothingIsDeletedForSpace) {
  constexpr ULONGLONG kMB = 1048576;
  for (int i = 0; i < 4; ++i) MakeSizedLog(dir.path(), i, kMB);
  SetParam([](CSrvParam& p) {
    // The four files use 4 MB, which is below the minimum of 5. That minimum wins over both other
    // rules, although each of them would ask for deletions here.
    p.m_dwMinUsedDiskSpace = 5;
    p.m_dwMaxUsedDiskSpace = 1;
    p.m_dwMinFreeDiskSpace = 0xFFFFFFFFu;  // never enough free space
  });
  srv.CheckDisk();
  EXPECT_EQ(LogFiles(dir.path()).size(), 4u);
}

TEST_F(LogFilesTest, TheDiskCheckDeletesFilesPastTheirLifetime) {
  for (int i = 0; i < 2; ++i) MakeSizedLog(dir.path(), i, 10);
  SetParam([](CSrvParam& p) { p.m_dwMinFreeDiskSpace = 0; });
  srv.CheckDisk();  // 14 days: the new files stay
  EXPECT_EQ(LogFiles(dir.path()).size(), 2u);
  // Files made in the current second are not yet past a cutoff of "now", so the clock has to move
  // on first.
  NextSecond();
  SetParam([](CSrvParam& p) {
    p.m_dwMinFreeDiskSpace = 0;
    p.m_dwLogLifeTime = 0;  // the cutoff is now: every file made before this second goes
  });
  srv.CheckDisk();
  EXPECT_EQ(LogFiles(dir.path()).size(), 0u);
}

TEST_F(LogFilesTest, TheFreeSpaceIsTheLogFoldersVolumes) {
  constexpr ULONGLONG kMB = 1048576;
  // Three files of 2.5 MB use 7.5 MB. That is above the minimum of 5 set below, so the check is
  // allowed to delete and a wrong free-space figure would show.
  for (int i = 0; i < 3; ++i) MakeSizedLog(dir.path(), i, 5 * kMB / 2);
  const auto space = std::filesystem::space(dir.path());
  const DWORD dwHalfFreeMB = static_cast<DWORD>(space.available / kMB / 2);
  // A margin of 0 would be met by any volume, and the test would prove nothing.
  ASSERT_GT(dwHalfFreeMB, 0u);
  // The margin is met by the volume (half of what it has free), the used space is within its
  // limit: nothing goes.
  SetParam([](CSrvParam& p) {
    p.m_dwMinUsedDiskSpace = 5;
    p.m_dwMaxUsedDiskSpace = 1024;
  });
  // The margin is known only at run time and SetParam takes no capturing lambda, so the current
  // parameters are read, changed and set again.
  CSrvParam param;
  srv.GetSrvParam(param);
  param.m_dwMinFreeDiskSpace = dwHalfFreeMB;
  srv.SetSrvParam(param);
  srv.CheckDisk();
  EXPECT_EQ(LogFiles(dir.path()).size(), 3u);
}

TEST_F(LogFilesTest, TheFileBeingWrittenIsNeverDeleted) {
  struct Case {
    const char* pszRule;
    void (*change)(CSrvParam&);
  } cases[] = {
      {"space", [](CSrvParam& p) {
         p.m_dwMinUsedDiskSpace = 0;
         p.m_dwMaxUsedDiskSpace = 0;
         p.m_dwMinFreeDiskSpace = 0xFFFFFFFFu;  // never met
       }},
      {"age", [](CSrvParam& p) {
         p.m_dwMinFreeDiskSpace = 0;
         p.m_dwLogLifeTime = 0;  // the cutoff is now
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszRule);
    for (int i = 0; i < 2; ++i) MakeSizedLog(dir.path(), i, 10);
    SetParam(c.change);
    Add(AppRec());
    srv.WriterPass();
    const CString strCurrent = srv.GetCurrentLogFile();
    // Without an open file there would be nothing to protect, and the comparison below would have
    // no meaning.
    ASSERT_FALSE(strCurrent.IsEmpty());
    srv.CheckDisk();
    const auto files = LogFiles(dir.path());
    ASSERT_EQ(files.size(), 1u);
    // The server gives the file with its folder. The last 19 characters are the bare name: 3 for
    // LOG, 12 digits and 4 for .TXT.
    EXPECT_EQ(CString(files[0].filename().string().c_str()), strCurrent.Right(19));
  }
}

TEST_F(LogFilesTest, WithinOneSecondAFullFileGoesOnWithoutRepeatingTheImage) {
  // A limit of one byte makes every record fill the file. The name for the next file is still the
  // same within the second, so the writer goes on in the file it has.
  SetParam([](CSrvParam& p) { p.m_dwMaxLogFileSize = 1; });
  NextSecond();  // the pass below runs within one second
  Add(AppRec());
  Add(SecondRec());
  Add(OtherRec());
  srv.WriterPass();
  const auto files = LogFiles(dir.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadAll(files[0]), kLineApp + kLineSecond + kLineOther);
}
