/*
 * Checks on disk how CArchivWriteFile creates and extends the value file of a running archive. The
 * fixture builds a project in a temporary folder and an archive with one variable; each write
 * first replaces that variable's record and then passes the variable to WriteRecord. The files are
 * then compared with bytes laid out by hand: header, one entry, then the records. Other cases
 * start from leftovers of an earlier run, a closed pair or a damaged file, and check what is
 * renamed before the new file is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArchivTesting.h"
#include "QvTempFolder.h"
#include "platform/kernel_time.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using archiv_test::Lay;
using archiv_test::Name15;
using archiv_test::Zeros;

// The header of the value file the archive SR makes: cyclic, begun at 3600, one variable.
Lay SrHeader() {
  // The first field is the header's own length, 61 bytes. The begin time, the cyclic byte and the
  // variable count repeat what the fixture sets in m_archiv, so both must change together.
  Lay lay;
  lay.dw(61).w(1).w(24);
  Name15(lay, u"SR").w(0).dw(1).dw(0).dw(3600).dw(0).w(0).b(0x01).w(1);
  return lay;
}

// The entry of an archived variable without names or link, as made for writing (count 0).
Lay& EmptyEntry(Lay& lay) {
  // With both names empty only the 48 fixed bytes remain. The 36 zeros cover two 16-byte GUIDs and
  // the 4-byte id.
  lay.w(48).b(1).b(0).b(0).b(0).b(0);
  return Zeros(lay, 36).dw(0).b(0);
}

Lay& Record(Lay& lay, WORD wFlags, DWORD nTime, double dValue, ULONGLONG nStatus) {
  return lay.w(wFlags).w(0).dw(nTime).d(dValue).raw(&nStatus, sizeof nStatus);
}

// Turns a device path into one that m_folder understands: the leading backslash is dropped and the
// others become slashes, so \P1\x gives P1/x. The path must not be empty, or substr throws.
std::string Relative(const CString& strDevicePath) {
  std::string path = vyn::Utf16ToUtf8(strDevicePath.GetString()).substr(1);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

class ArchivWriteFileTest : public ::testing::Test {
 protected:
  ArchivWriteFileTest() : m_projekt(std::make_unique<CProjektRT>(u"P1", u"\\P1\\", FALSE)) {
    // The project's folder and its settings' folder, as a written project has them.
    m_folder.write("P1/RT/FILES/vynor/system/project.ini", "");
    m_archiv.m_strShortName = u"SR";
    m_archiv.m_nCyclic = 0x01;
    m_archiv.m_dwTimeGap = 1;
    m_archiv.m_dwBeginTime = 3600;
    m_archiv.AddTail(new QV_CVarArv);
    // Without this, WriteRecord would report success and write nothing.
    m_archiv.SetRunning(TRUE);
  }

  QV_CVarArv& Variable() { return *m_archiv.GetVariable(0); }
  // Also notes the value file's path, so it has to run before ValueFile or any use of
  // m_strValuePath.
  std::unique_ptr<CArchivWriteFile> MakeFile() {
    auto pFile = std::make_unique<CArchivWriteFile>(m_projekt.get(), m_archiv);
    m_strValuePath = Relative(pFile->GetValueFilePath());
    return pFile;
  }
  BOOL Write(CArchivWriteFile& file, double dValue, DWORD nTime, ULONGLONG nStatus, WORD nMilliseconds = 0) {
    Variable().m_Record = CArchivRecord(dValue, nStatus, nTime, nMilliseconds);
    return file.WriteRecord(Variable(), 0, FALSE);
  }
  Bytes ValueFile() const {
    const std::string bytes = m_folder.read(m_strValuePath);
    return Bytes(bytes.begin(), bytes.end());
  }

  // Declared first so that the folder exists before the project is built and is destroyed after
  // the project and the archive.
  QvTempFolder m_folder;
  std::unique_ptr<CProjektRT> m_projekt;
  QV_CArchiv m_archiv;
  std::string m_strValuePath;
};

TEST_F(ArchivWriteFileTest, TheFirstRecordMakesThePairAndEveryRecordIsAppendedAsItsBytes) {
  auto pFile = MakeFile();
  EXPECT_EQ(m_strValuePath.substr(m_strValuePath.size() - 7), "/SR.ARX");
  ASSERT_TRUE(Write(*pFile, 1.5, 3601, 0x10, 5));
  ASSERT_TRUE(Write(*pFile, -2.0, 3602, 0x1000, 999));
  pFile->CloseAndNotify();

  // The entry's value count stays 0 although two records follow, since appending does not go back
  // to change it.
  Lay expected = SrHeader();
  EmptyEntry(expected);
  Record(expected, 0x0004 | (5 << 6), 3601, 1.5, 0x10);
  Record(expected, static_cast<WORD>(0x0004 | (999 << 6)), 3602, -2.0, 0x1000);
  EXPECT_EQ(ValueFile(), Bytes(expected));
}

// A period end stopped between its renames: the closed value file and the open string file,
// which names it. The pair made for the next record leaves that string file to its closed pair.
TEST_F(ArchivWriteFileTest, TheFirstRecordAfterAStoppedPeriodEndGivesTheStringFileToItsClosedPair) {
  auto pFile = MakeFile();
  // Cuts off "SR.ARX", 6 characters, and keeps the slash before it.
  const std::string strFolder = m_strValuePath.substr(0, m_strValuePath.size() - 6);
  const Bytes header = SrHeader().get();
  m_folder.write(strFolder + "SR000102030405.ARX", std::string(header.begin(), header.end()));
  Lay strings;
  strings.w(33).b(1);
  // This name inside the string file, not its file name SR.ARS, ties it to the closed value file.
  Name15(strings, u"SR000102030405");
  const std::string strStrings(strings.get().begin(), strings.get().end());
  m_folder.write(strFolder + "SR.ARS", strStrings);
  ASSERT_TRUE(Write(*pFile, 1.5, 3601, 0x10));
  pFile->CloseAndNotify();
  EXPECT_TRUE(m_folder.exists(m_strValuePath));
  EXPECT_FALSE(m_folder.exists(strFolder + "SR.ARS"));
  // The string file is renamed and its bytes stay as they were.
  EXPECT_EQ(m_folder.read(strFolder + "SR000102030405.ARS"), strStrings);
}

TEST_F(ArchivWriteFileTest, AnArchiveThatDoesNotRunWritesNothing) {
  m_archiv.SetRunning(FALSE);
  auto pFile = MakeFile();
  // Not running counts as success, so the caller gets TRUE while no file is created.
  EXPECT_TRUE(Write(*pFile, 1.5, 3601, 0x10));
  EXPECT_FALSE(m_folder.exists(m_strValuePath));
}

TEST_F(ArchivWriteFileTest, TheStatusLockBitOrTheCallerPutsTheSubstituteStatusInPlace) {
  m_folder.write("P1/RT/FILES/vynor/system/project.ini", "[ARCHIV]\r\nSTATUSSPERRBIT=5\r\n");
  auto pFile = MakeFile();
  EXPECT_EQ(pFile->GetStatusLockBit(), 5);
  struct Fall {
    ULONGLONG nStatus;
    BOOL bSubstitute;
    ULONGLONG nWritten;
  };
  // Bit 5 is the mask 0x20, so the first status is replaced by 0x40000 and 0x10 passes unchanged.
  // In the last case the caller asks for the substitute, whatever the status bits say.
  const Fall faelle[] = {{0x20, FALSE, 0x40000}, {0x10, FALSE, 0x10}, {0x10, TRUE, 0x40000}};
  Lay expected = SrHeader();
  EmptyEntry(expected);
  DWORD nTime = 3601;
  for (const Fall& fall : faelle) {
    Variable().m_Record = CArchivRecord(4.0, fall.nStatus, nTime, 0);
    ASSERT_TRUE(pFile->WriteRecord(Variable(), 0, fall.bSubstitute));
    // The variable does not resolve: its record keeps its value and takes the status.
    Record(expected, 0x0004, nTime++, 4.0, fall.nWritten);
  }
  pFile->CloseAndNotify();
  EXPECT_EQ(ValueFile(), Bytes(expected));
}

TEST_F(ArchivWriteFileTest, APairThatCannotBeOpenedIsMovedAsideAndANewOneIsMade) {
  auto pFile = MakeFile();
  m_folder.write(m_strValuePath, "damaged");
  // 2000-01-02 03:04:05 UTC names the backup.
  SYSTEMTIME st{2000, 1, 0, 2, 3, 4, 5, 0};
  ASSERT_TRUE(SetSystemTime(&st));
  ASSERT_TRUE(Write(*pFile, 1.5, 3601, 0x10));
  // The clock shift outlives the object under test, so it is taken back before later tests run.
  vyn::ResetClockOffset();
  pFile->CloseAndNotify();

  const std::string strFolder = m_strValuePath.substr(0, m_strValuePath.size() - 6);
  // The unreadable content is kept whole under the backup name, and the new file starts again from
  // header and entry.
  EXPECT_EQ(m_folder.read(strFolder + "SR000102030405.BKX"), "damaged");
  Lay expected = SrHeader();
  EmptyEntry(expected);
  Record(expected, 0x0004, 3601, 1.5, 0x10);
  EXPECT_EQ(ValueFile(), Bytes(expected));
}

}  // namespace
