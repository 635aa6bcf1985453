/*
 * Checks the pair of files behind one archive, the value file .ARX and the string file .ARS, from
 * opening through deletion to the end of a period. The tests lay raw bytes into a temporary
 * folder, run a CArchivFile on the path and then look at the names and contents left on disk.
 * FinishFile moves the pair from its open name to a closed name made from the end time, value file
 * first. A step hook interferes between the two renames, and FinishInterruptedPeriodEnd then has
 * to complete what was left half done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "ArchivTesting.h"
#include "QvTempFolder.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Sy_Ma32/RemanentFile.h"

namespace {

using archiv_test::Lay;

// Writes a header through the real class into memory and returns its bytes as a string, the form
// folder.write takes. Flag 0x04 makes the header name a string file; with 0 the value file stands
// alone.
std::string HeaderFile(BYTE nFlags) {
  CArchivFileHeader header;
  header.SetName(CString(u"AB"));
  header.SetStartTime(3600);
  header.SetEndTime(7200);
  header.SetBatchText(CString(u"B7"));
  header.SetFlags(nFlags);
  CMemFile file;
  header.WriteToFile(file);
  const Bytes bytes = FileBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

// Only the file name is put in upper case; the folder part stays as given.
TEST(ArchivFile, AFileObjectNamesItsPairInUpperCaseInItsFolder) {
  CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  EXPECT_EQ(file.GetValueFilePath(), CString(u"\\arch\\AB.ARX"));
  EXPECT_EQ(file.GetStringFilePath(), CString(u"\\arch\\AB.ARS"));
}

TEST(ArchivFile, OpeningReadsTheHeaderAndOpensTheStringFileItNames) {
  QvTempFolder folder;
  folder.write("arch/AB.ARX", HeaderFile(0x04));
  CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  // The header names a string file that is missing: both stay closed.
  EXPECT_FALSE(file.Open(nullptr, nullptr, CFile::modeRead));
  EXPECT_FALSE(file.HasOpenStringFile());
  // An empty string file is enough for opening to succeed, so its content is not checked at this
  // point.
  folder.write("arch/AB.ARS", "");
  ASSERT_TRUE(file.Open(nullptr, nullptr, CFile::modeRead));
  EXPECT_TRUE(file.HasOpenStringFile());
  // The position is 0 although the header has already been read.
  EXPECT_EQ(file.GetPosition(), 0u);
  file.Close();
  EXPECT_FALSE(file.HasOpenStringFile());
}

TEST(ArchivFile, TheTimesComeFromTheHeaderOnDisk) {
  QvTempFolder folder;
  CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  // No Open comes before GetTimes. Each call reads the disk anew, so one object reports a missing
  // file, then a good one, then one too short for a header. The batch text may be left out by
  // passing nullptr.
  EXPECT_FALSE(file.GetTimes(dwStart, dwEnd, nullptr));
  folder.write("arch/AB.ARX", HeaderFile(0));
  CString strBatch;
  ASSERT_TRUE(file.GetTimes(dwStart, dwEnd, &strBatch));
  EXPECT_EQ(dwStart, 3600u);
  EXPECT_EQ(dwEnd, 7200u);
  EXPECT_EQ(strBatch, CString(u"B7"));
  folder.write("arch/AB.ARX", "abc");
  EXPECT_FALSE(file.GetTimes(dwStart, dwEnd, nullptr));
}

TEST(ArchivFile, DeletingRemovesBothFilesOfThePair) {
  QvTempFolder folder;
  folder.write("arch/AB.ARX", HeaderFile(0x04));
  folder.write("arch/AB.ARS", "");
  folder.write("arch/CD.ARX", HeaderFile(0));
  CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  // The pair is open when it is deleted, so Delete has to cope with its own open files.
  ASSERT_TRUE(file.Open(nullptr, nullptr, CFile::modeRead));
  EXPECT_TRUE(file.Delete());
  EXPECT_FALSE(folder.exists("arch/AB.ARX"));
  EXPECT_FALSE(folder.exists("arch/AB.ARS"));
  EXPECT_TRUE(folder.exists("arch/CD.ARX"));
}

TEST(ArchivFile, FinishingMovesThePairToItsClosedNames) {
  QvTempFolder folder;
  folder.write("arch/AB.ARX", HeaderFile(0x04));
  Lay stringHeader;
  stringHeader.w(33).b(1);
  archiv_test::Name15(stringHeader, u"AB");
  folder.write("arch/AB.ARS", std::string(stringHeader.get().begin(), stringHeader.get().end()));
  CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  CString strPath;
  // 946782245 is 2000-01-02 03:04:05 UTC, which gives the digits 000102030405 after the short
  // name.
  file.GetClosedFilePath(946782245, strPath);
  EXPECT_EQ(strPath, CString(u"\\arch\\AB000102030405.ARX"));

  ASSERT_TRUE(file.FinishFile(946782245));
  EXPECT_FALSE(folder.exists("arch/AB.ARX"));
  EXPECT_FALSE(folder.exists("arch/AB.ARS"));
  CArchivFile closed(nullptr, FALSE, CString(u"\\arch\\AB000102030405"), TRUE);
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  ASSERT_TRUE(closed.GetTimes(dwStart, dwEnd, nullptr));
  // The header was laid down with the end 7200, so finishing also writes the new end time into the
  // value file.
  EXPECT_EQ(dwEnd, 946782245u);
  const std::string strings = folder.read("arch/AB000102030405.ARS");
  Lay renamed;
  renamed.w(33).b(1);
  archiv_test::Name15(renamed, u"AB000102030405");
  // Renaming on disk is not enough: the name inside the string file's header changes to the closed
  // one as well.
  EXPECT_EQ(Bytes(strings.begin(), strings.end()), Bytes(renamed));
}

// The string file's header as a pair's file names it.
std::string StringHeaderFile(const std::u16string& name) {
  Lay header;
  header.w(33).b(1);
  archiv_test::Name15(header, name);
  return std::string(header.get().begin(), header.get().end());
}

// Runs the step hook's work at one step of the period end only, and takes the hook away again.
struct AtValueFileClosed {
  explicit AtValueFileClosed(void (*pfnWork)()) {
    // The hook lambda captures nothing and reads the work from this static member, so it has to be
    // set before the hook is installed. Only one such object may be alive at a time, as a second
    // would replace the work of the first.
    s_pfnWork = pfnWork;
    SetRemanentStepHook([](const char* pszStep) {
      // The comparison is by text, since comparing the bare pointers would not compare the step
      // names.
      if (std::string_view(pszStep) == "archive value file closed") s_pfnWork();
    });
  }
  ~AtValueFileClosed() { SetRemanentStepHook(nullptr); }
  static inline void (*s_pfnWork)() = nullptr;
};

// A type of its own, so that EXPECT_THROW cannot take some other exception for the planned stop.
struct Stopped {};

// A stop between the renames, as a power loss there: the closed value file and the open string
// file; the next start gives the string file to its closed pair, which then opens whole.
TEST(ArchivFile, APeriodEndStoppedBetweenItsRenamesIsFinishedByTheNextStart) {
  QvTempFolder folder;
  folder.write("arch/AB.ARX", HeaderFile(0x04));
  folder.write("arch/AB.ARS", StringHeaderFile(u"AB"));
  {
    // The scope ends the hook before the next start is played through, so the recovery runs
    // undisturbed.
    const AtValueFileClosed stop([] { throw Stopped{}; });
    CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
    EXPECT_THROW(file.FinishFile(946782245), Stopped);
  }
  ASSERT_TRUE(folder.exists("arch/AB000102030405.ARX"));
  ASSERT_TRUE(folder.exists("arch/AB.ARS"));
  ASSERT_FALSE(folder.exists("arch/AB000102030405.ARS"));

  CArchivFile open(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  EXPECT_TRUE(open.FinishInterruptedPeriodEnd());
  EXPECT_FALSE(folder.exists("arch/AB.ARS"));
  // The recovered string file also carries the closed name in its header, just as after an
  // undisturbed period end.
  EXPECT_EQ(folder.read("arch/AB000102030405.ARS"), StringHeaderFile(u"AB000102030405"));
  CArchivFile closed(nullptr, FALSE, CString(u"\\arch\\AB000102030405"), TRUE);
  EXPECT_TRUE(closed.Open(nullptr, nullptr, CFile::modeRead));
  EXPECT_TRUE(closed.HasOpenStringFile());
}

// An open string file of its own name, or one whose closed pair is whole, stays where it is.
TEST(ArchivFile, TheNextStartMovesOnlyAStringFileThatItsClosedPairLacks) {
  QvTempFolder folder;
  folder.write("arch/AB.ARS", StringHeaderFile(u"AB"));
  CArchivFile own(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  // Having nothing to move counts as success. Here the header still has the open name and no
  // closed value file exists.
  EXPECT_TRUE(own.FinishInterruptedPeriodEnd());
  EXPECT_EQ(folder.read("arch/AB.ARS"), StringHeaderFile(u"AB"));

  // Now the header has the closed name, but the closed pair already has its string file. The text
  // "kept" shows that this file is not overwritten.
  folder.write("arch/AB.ARS", StringHeaderFile(u"AB000102030405"));
  folder.write("arch/AB000102030405.ARX", HeaderFile(0x04));
  folder.write("arch/AB000102030405.ARS", "kept");
  EXPECT_TRUE(own.FinishInterruptedPeriodEnd());
  EXPECT_TRUE(folder.exists("arch/AB.ARS"));
  EXPECT_EQ(folder.read("arch/AB000102030405.ARS"), "kept");
}

// The string file cannot take its closed name: the period end fails, and the next start moves
// the string file once it can.
TEST(ArchivFile, APeriodEndWhoseStringFileCannotBeRenamedFails) {
  QvTempFolder folder;
  // The work is passed as a plain function pointer, so its lambda cannot capture the folder and
  // reaches it through this static.
  static QvTempFolder* s_pFolder = &folder;
  folder.write("arch/AB.ARX", HeaderFile(0x04));
  folder.write("arch/AB.ARS", StringHeaderFile(u"AB"));
  {
    // A directory under the closed string name blocks the rename. It is made in the hook, so it
    // appears only after the value file has taken its closed name.
    const AtValueFileClosed block([] { std::filesystem::create_directory(s_pFolder->at("arch/AB000102030405.ARS")); });
    CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
    EXPECT_FALSE(file.FinishFile(946782245));
  }
  CArchivFile open(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  // The result is TRUE even though the directory still blocks the move, so only the files on disk
  // tell whether the string file was moved.
  EXPECT_TRUE(open.FinishInterruptedPeriodEnd());
  EXPECT_TRUE(folder.exists("arch/AB.ARS"));
  // With the empty directory gone, the same call on the same object completes the move, so the
  // recovery can be repeated until it works.
  std::filesystem::remove(folder.at("arch/AB000102030405.ARS"));
  EXPECT_TRUE(open.FinishInterruptedPeriodEnd());
  EXPECT_FALSE(folder.exists("arch/AB.ARS"));
  EXPECT_EQ(folder.read("arch/AB000102030405.ARS"), StringHeaderFile(u"AB000102030405"));
}

TEST(ArchivFile, FinishingKeepsTheOpenNamesWhenAClosedFileExists) {
  QvTempFolder folder;
  folder.write("arch/AB.ARX", HeaderFile(0));
  folder.write("arch/AB000102030405.ARX", "old");
  CArchivFile file(nullptr, FALSE, CString(u"\\arch\\ab"), TRUE);
  // A closed file that already exists is never replaced: finishing fails, and both files keep
  // their names and the old one its content.
  EXPECT_FALSE(file.FinishFile(946782245));
  EXPECT_TRUE(folder.exists("arch/AB.ARX"));
  EXPECT_EQ(folder.read("arch/AB000102030405.ARX"), "old");
}

}  // namespace
