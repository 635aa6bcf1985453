/*
 * Runs the archive code end to end on a small plant with one hourly archive, SR, whose closed
 * files end at 11:00, 12:00 and 13:00. Data mostly goes from a CFilter through CArchivDaten::Load
 * into CArchDat objects, is filtered, revised, saved, exported or sent between client and server,
 * and is then read back with a fresh object. Derived fixtures set ini options or add batches and a
 * follow-up archive before the test body runs. The send hook and the project list outlive a single
 * test, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "../../Projekt/ProjektPaths.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "../../MainFrame/tests/DialogTesting.h"
#include "ArchivTesting.h"
#include "ArvNetTesting.h"
#include "HourlyArchive.h"
#include "ErrorLogCapture.h"
#include "MsgBoxTesting.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Archiv/ActiveArchives.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivFileLimit.h"
#include "vynor/Archiv/ArchivFollowUp.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/ArvAuswahlDlg.h"
#include "vynor/Archiv/ArvFileList.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/Archiv/QV_ArchivExportFilter.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Archiv/VbaArchive.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktArchiv.h"

namespace {

using sysmath_test::ClockScope;
using sysmath_test::ZoneScope;

// Moments of 2026-07-01 in Europe/Berlin (CEST, UTC+2).
using archiv_test::k2026Jan1;
using archiv_test::kAt10;
using archiv_test::kHour;
using archiv_test::kMinute;

using Punkte = std::vector<std::pair<int, double>>;

// The records of a file's first channel as (minutes after 10:00, value).
Punkte Records(const CArchDat& file) {
  Punkte points;
  // A file without channels gives the same empty list as one whose first channel is empty.
  if (file.GetChannelCount() == 0) return points;
  for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr;) {
    const CWertDat* pRecord = file.GetChannel(0)->GetNextValue(pos);
    // The difference is cast to int before the division because it wraps for times before 10:00:
    // 09:30 gives -1800 as an int and so -30 minutes, while an unsigned division would give a huge
    // number.
    points.emplace_back(static_cast<int>(pRecord->GetTime() - kAt10) / static_cast<int>(kMinute), pRecord->GetValue());
  }
  return points;
}

// The hourly archive SR with its three closed files from 10:00 (HourlyArchive.h).
class ArchivLoad : public archiv_test::HourlyArchiveTest {
 protected:
  // The ini text has to go through the constructor, since the base class builds the plant from it
  // before the test body starts. Fixtures that need an option derive from this class and pass
  // their section here.
  explicit ArchivLoad(const std::string& ini = "") : HourlyArchiveTest(ini) {}

  // Sets just the archive and the period. Criteria and batch settings in the filter stay as they
  // are, so a test can move the period of a filter it has already used.
  static void Period(CFilter& filter, DWORD dwFrom, DWORD dwTo) {
    filter.m_strTitel = u"SR";
    filter.m_FromTime = CTime(dwFrom);
    filter.m_ToTime = CTime(dwTo);
  }

};

// The candidates come newest first and each file taken goes to the head: the oldest stands
// first.
TEST_F(ArchivLoad, TheFilesOfThePeriodLoadOldestFirstAndTheFilterKeepsTheRecordsFromFromToBeforeTo) {
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10 + 90 * kMinute, kAt10 + 2 * kHour);
  ASSERT_TRUE(daten.Load(filter));
  ASSERT_EQ(daten.GetFileCount(), 2);
  // A closed file is named by its end: the name for 12:00 holds the records after 11:00 up to and
  // including 12:00.
  EXPECT_EQ(daten.GetFile(0)->GetName(), ClosedName(kAt10 + 2 * kHour));
  // The file ending at 13:00 is loaded although no record of it lies between 11:30 and 12:00. Load
  // picks whole files by their period, and Filter then works on the single records.
  EXPECT_EQ(daten.GetFile(1)->GetName(), ClosedName(kAt10 + 3 * kHour));
  EXPECT_EQ(Records(*daten.GetFile(0)), (Punkte{{75, 2.0}, {90, 11.0}, {120, 101.0}}));
  ASSERT_TRUE(daten.Filter(filter));
  // A record at the end of the range is removed, one at its start kept.
  EXPECT_EQ(Records(*daten.GetFile(0)), (Punkte{{90, 11.0}}));
  EXPECT_EQ(Records(*daten.GetFile(1)), Punkte{});

  // A file whose end is the range's start is taken; an empty archive name loads nothing.
  CArchivDaten edge(&m_plant.projekt());
  Period(filter, kAt10 + kHour, kAt10 + kHour + 1);
  ASSERT_TRUE(edge.Load(filter));
  // The files ending at 11:00 and at 12:00 are both taken. The record of a full hour stands in the
  // file that ends with it, so leaving out the file that ends at the start of the range would lose
  // the record of 11:00.
  EXPECT_EQ(edge.GetFileCount(), 2);
  filter.m_strTitel = u"";
  EXPECT_FALSE(CArchivDaten(&m_plant.projekt()).Load(filter));
}

TEST_F(ArchivLoad, ADamagedFileIsLeftOutOfTheLoad) {
  // Serves just to turn the archive file's name into its full path on disk.
  CArchivFile damaged(&m_plant.projekt(), FALSE, ClosedName(kAt10 + 2 * kHour), TRUE);
  const CString strPath = damaged.GetValueFilePath();
  {
    // The header stays whole, a record index beyond the channels follows.
    CFile file(strPath, CFile::modeReadWrite);
    file.SeekToEnd();
    // 24 bytes make one whole record, so the file's length still fits and only the content of the
    // record gives the damage away.
    const BYTE bad[24] = {0x04, 0, 9, 0, 1, 1, 1, 1};
    file.Write(bad, sizeof bad);
  }
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10, kAt10 + 3 * kHour);
  // One damaged file does not fail the load: the answer stays TRUE and the other two files are
  // there.
  ASSERT_TRUE(daten.Load(filter));
  EXPECT_EQ(daten.GetFileCount(), 2);
  EXPECT_EQ(daten.FindFileByName(ClosedName(kAt10 + 2 * kHour)), nullptr);
}

class ArchivLoadSmallMemory : public ArchivLoad {
 protected:
  ArchivLoadSmallMemory() : ArchivLoad("[ARCHIV]\r\nSPEICHER=1\r\n") {}
};

// With SPEICHER 1 (1024 bytes) the first file, larger than that, ends the load with nothing
// loaded; the stand-alone project's operator is told.
TEST_F(ArchivLoadSmallMemory, AFileBeyondTheMemoryLimitEndsTheLoadWithWhatWasLoaded) {
  projekt_test::Display display;
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10, kAt10 + 3 * kHour);
  // Make the newest file large.
  std::vector<Record> many;
  // 60 records of 24 bytes make 1440 bytes, more than the limit of 1024. This is the newest file
  // and so the first one tried, which is why the two small files behind it are not loaded either.
  for (DWORD i = 0; i < 60; ++i) many.push_back({kAt10 + 2 * kHour + i * kMinute + 1, double(i)});
  WriteClosed(kAt10 + 2 * kHour, many);
  // Has to stand ready before Load, which waits in the message box until a key is pressed.
  msgbox_test::Operator op(u"Archive SR uncompletely read\r Insert smaller timearea \ror deactivate a curve !", nullptr,
                           msgbox_test::PressKey(VK_RETURN));
  EXPECT_TRUE(daten.Load(filter));
  EXPECT_TRUE(op.found());
  EXPECT_EQ(daten.GetFileCount(), 0);
}

// One row of the filter test: set changes a filter that already has its period, and kept lists the
// records left over from the three fixed ones.
struct Kriterium {
  const char* name;
  void (*set)(CFilter&);
  Punkte kept;
};

// Records of 10:15 (1.0, status 0x11), 10:30 (10.0, 0x01), 10:45 (20.0, 0x10).
const Kriterium kKriterien[] = {
    {"period only", [](CFilter&) {}, {{15, 1.0}, {30, 10.0}, {45, 20.0}}},
    {"criteria off while all entries",
     [](CFilter& f) {
       // m_nAllEntries keeps its default here, and the range from 5 to 15, which would leave just
       // 10.0, is ignored. The rows below set it to 0 to switch their criteria on.
       f.m_nValue = 1;
       f.m_dMinValue = 5;
       f.m_dMaxValue = 15;
     },
     {{15, 1.0}, {30, 10.0}, {45, 20.0}}},
    {"value range inclusive",
     [](CFilter& f) {
       f.m_nAllEntries = 0;
       f.m_nValue = 1;
       // Both limits equal a record's value, so the row fails if either comparison excludes its
       // limit.
       f.m_dMinValue = 10;
       f.m_dMaxValue = 20;
     },
     {{30, 10.0}, {45, 20.0}}},
    {"a status mask contained",
     [](CFilter& f) {
       f.m_nAllEntries = 0;
       f.m_nStatus = 1;
       f.m_nSelStatCount = 1;
       // Every bit of the mask must be in the status: 0x11 and 0x10 contain 0x10, while 0x01 does
       // not.
       f.m_SelStates[0] = 0x10;
     },
     {{15, 1.0}, {45, 20.0}}},
    {"one of two masks",
     [](CFilter& f) {
       f.m_nAllEntries = 0;
       f.m_nStatus = 1;
       f.m_nSelStatCount = 2;
       // A shared bit is not enough: the status 0x10 has one bit in common with the mask 0x11 and
       // is still dropped. One mask that fits is sufficient, so 0x20 fitting nowhere does no harm.
       f.m_SelStates[0] = 0x11;
       f.m_SelStates[1] = 0x20;
     },
     {{15, 1.0}}},
    {"masks beyond the count do not count",
     [](CFilter& f) {
       f.m_nAllEntries = 0;
       f.m_nStatus = 1;
       // With a count of 0 the mask in slot 0 is not looked at. The status criterion itself stays
       // on, so nothing can meet it and no record is kept.
       f.m_nSelStatCount = 0;
       f.m_SelStates[0] = 0x1;
     },
     {}},
};

TEST_F(ArchivLoad, TheFilterKeepsTheRecordsThatMeetItsCriteria) {
  for (const Kriterium& kriterium : kKriterien) {
    SCOPED_TRACE(kriterium.name);
    CArchivDaten daten(&m_plant.projekt());
    auto* pFile = new CArchDat(&m_plant.projekt(), 0);
    pFile->InitFromArchive(*m_pArchiv);
    pFile->GetChannel(0)->AddValue(CArchivRecord(1.0, 0x11, kAt10 + 15 * kMinute, 0));
    pFile->GetChannel(0)->AddValue(CArchivRecord(10.0, 0x01, kAt10 + 30 * kMinute, 0));
    pFile->GetChannel(0)->AddValue(CArchivRecord(20.0, 0x10, kAt10 + 45 * kMinute, 0));
    // From here on daten holds the file and the test does not delete it. pFile stays usable for
    // the comparison as long as daten lives.
    daten.AddFile(pFile);
    CFilter filter;
    Period(filter, kAt10, kAt10 + kHour);
    kriterium.set(filter);
    ASSERT_TRUE(daten.Filter(filter));
    EXPECT_EQ(Records(*pFile), kriterium.kept);
  }
}

TEST_F(ArchivLoad, TheVariableCriterionRemovesTheChannelsNotSelected) {
  auto* pOther = new QV_CVarArv(&m_plant.projekt());
  pOther->m_Variable = CProjektVariable(&m_plant.projekt(), 1, nullptr);
  // The added channel carries a calculation, so the archive now has two channels that can be told
  // apart by it.
  pOther->m_nCalculation = '2';
  m_pArchiv->AddTail(pOther);
  CArchivDaten daten(&m_plant.projekt());
  auto* pFile = new CArchDat(&m_plant.projekt(), 0);
  pFile->InitFromArchive(*m_pArchiv);
  daten.AddFile(pFile);
  CFilter filter;
  Period(filter, kAt10, kAt10 + kHour);
  filter.m_nAllEntries = 0;
  filter.m_nVar = 1;
  const CString strPlain = ChannelName();
  // The selection holds the name with the suffix of the calculation. It has to match the channel
  // with '2' and must not match the one that goes by the plain name.
  filter.GetSelVars().AddTail(strPlain + u" [MW]");
  ASSERT_TRUE(daten.Filter(filter));
  ASSERT_EQ(pFile->GetChannelCount(), 1);
  EXPECT_EQ(pFile->GetChannel(0)->m_nCalculation, '2');
}

TEST_F(ArchivLoad, AnInsertedRecordGoesIntoTheFileOfItsPeriodWhichIsSavedWithIt) {
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10, kAt10 + 3 * kHour);
  ASSERT_TRUE(daten.Load(filter));
  ASSERT_EQ(daten.GetFileCount(), 3);
  const CString strChannel = ChannelName();
  // 11:20 belongs to the file ending at 12:00. The caller names the channel and the time, and
  // daten finds the file itself.
  const CWertDat* pStored = daten.InsertRecord(strChannel, 0, CArchivRecord(7.0, 0x1, kAt10 + 80 * kMinute, 0));
  ASSERT_NE(pStored, nullptr);
  CArchDat* pFile = daten.FindFileByName(ClosedName(kAt10 + 2 * kHour));
  ASSERT_NE(pFile, nullptr);
  EXPECT_TRUE(pFile->IsModified());
  EXPECT_EQ(Records(*pFile), (Punkte{{75, 2.0}, {80, 7.0}, {90, 11.0}, {120, 101.0}}));

  // Replaced at the same time the record takes the values; at another time it moves.
  CWertDat* pReplaced = daten.ReplaceRecord(*pFile->GetChannel(0), *pFile->GetChannel(0)->GetValue(1),
                                            CArchivRecord(8.0, 0x1, kAt10 + 80 * kMinute, 0));
  // The same pointer comes back, so the record was overwritten in place and a pointer held by a
  // caller stays good when the time does not change.
  EXPECT_EQ(pReplaced, pStored);
  // Moves the record of 11:15 to 11:25. It has to land between 11:20 and 11:30, because the
  // records of a channel are kept in the order of their times.
  ASSERT_NE(daten.ReplaceRecord(*pFile->GetChannel(0), *pFile->GetChannel(0)->GetValue(0),
                                CArchivRecord(3.0, 0x1, kAt10 + 85 * kMinute, 0)),
            nullptr);
  EXPECT_EQ(Records(*pFile), (Punkte{{80, 8.0}, {85, 3.0}, {90, 11.0}, {120, 101.0}}));

  EXPECT_EQ(daten.Save(FALSE, TRUE), CArchivDaten::kSaved);
  // A fresh object reads the file from disk, so the comparison shows what Save wrote and not what
  // daten holds in memory.
  CArchDat read(&m_plant.projekt(), 0);
  ASSERT_EQ(read.ReadArchivFile(ClosedName(kAt10 + 2 * kHour)), CArchDat::kRead);
  EXPECT_EQ(Records(read), (Punkte{{80, 8.0}, {85, 3.0}, {90, 11.0}, {120, 101.0}}));
  // The untouched files were not written again.
  EXPECT_FALSE(daten.FindFileByName(ClosedName(kAt10 + kHour))->IsModified());
}

TEST_F(ArchivLoad, ARecordOfATimeWithoutFileMakesTheFileFromTheArchive) {
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10 - 2 * kHour, kAt10 + 3 * kHour);
  ASSERT_TRUE(daten.Load(filter));
  // 09:30 belongs to the period from 09:00 to 10:00, for which there is no file. The new one takes
  // its name from the end, 10:00, and its start from the archive's period of one hour.
  ASSERT_NE(daten.InsertRecord(ChannelName(), 0, CArchivRecord(5.0, 0x1, kAt10 - 30 * kMinute, 0)), nullptr);
  ASSERT_EQ(daten.Save(FALSE, TRUE), CArchivDaten::kSaved);
  CArchDat read(&m_plant.projekt(), 0);
  ASSERT_EQ(read.ReadArchivFile(ClosedName(kAt10)), CArchDat::kRead);
  EXPECT_EQ(read.GetStartTime(), kAt10 - kHour);
  EXPECT_EQ(Records(read), (Punkte{{-30, 5.0}}));
}

TEST_F(ArchivLoad, AFileChangedOnDiskSinceItWasLoadedIsNotOverwritten) {
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10, kAt10 + kHour);
  ASSERT_TRUE(daten.Load(filter));
  ASSERT_NE(daten.InsertRecord(ChannelName(), 0, CArchivRecord(7.0, 0x1, kAt10 + 20 * kMinute, 0)), nullptr);
  // Someone else writes the file meanwhile, with a later modification time.
  CArchDat other(&m_plant.projekt(), 0);
  ASSERT_EQ(other.ReadArchivFile(ClosedName(kAt10 + kHour)), CArchDat::kRead);
  // Emptying the file gives the other writer's version a content that cannot be mistaken for the
  // revision held in daten.
  other.GetChannel(0)->RemoveAllValues();
  ASSERT_EQ(other.WriteArchivFile(other.GetName()), 0);
  CFileStatus status{};
  ASSERT_TRUE(
      CFile::GetStatus(CArchivFile(&m_plant.projekt(), FALSE, other.GetName(), TRUE).GetValueFilePath(), status));
  // The ten seconds make the time differ for certain, even when load and write fall into the same
  // second.
  status.m_mtime = CTime(status.m_mtime.GetTime() + 10);
  CFile::SetStatus(CArchivFile(&m_plant.projekt(), FALSE, other.GetName(), TRUE).GetValueFilePath(), status);

  EXPECT_EQ(daten.Save(FALSE, TRUE), CArchivDaten::kNotSaved);
  CArchDat read(&m_plant.projekt(), 0);
  // The file must still be as empty as the other writer left it, since a refused save may not
  // touch it.
  ASSERT_EQ(read.ReadArchivFile(other.GetName()), CArchDat::kRead);
  EXPECT_EQ(Records(read), Punkte{});
  // Its new time is taken over: a second save writes it.
  EXPECT_EQ(daten.Save(FALSE, TRUE), CArchivDaten::kSaved);
}

TEST_F(ArchivLoad, SavingNeedsTheArchiveManagerAndTheArchive) {
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10, kAt10 + kHour);
  filter.m_strTitel = u"XY";
  // Loading for an archive that is not configured succeeds with no files; only Save needs the
  // archive itself.
  ASSERT_TRUE(daten.Load(filter));
  qvtest::ErrorLogCapture log;
  EXPECT_EQ(daten.Save(FALSE, TRUE), CArchivDaten::kNotPossible);
  m_plant.projekt().SetArchivVerw(nullptr);
  EXPECT_EQ(daten.Save(FALSE, TRUE), CArchivDaten::kNotPossible);
  // The two refusals leave different messages, in the order in which they were provoked. The log
  // is checked before LoadFromServer is called, so that call cannot change the expected list.
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"The archive is not configured!", "Historian not instantiated!"}));
  EXPECT_FALSE(daten.LoadFromServer(filter));
  // The fixture still owns the manager. It is entered again so that the project is left as the
  // fixture set it up.
  m_plant.projekt().SetArchivVerw(m_pVerw.get());
}

// A revised open file of the running archive is written while the archive cannot append, the
// archive's running sums follow it, and the archive's next record goes into the new pair.
TEST_F(ArchivLoad, TheRevisedOpenFileOfARunningArchiveKeepsTheRecordsAppendedAfterIt) {
  m_pArchiv->SetRunning(TRUE);
  CArchivWriteFile& writer = m_pArchiv->CreateWriteFile();
  QV_CVarArv& archived = *m_pArchiv->GetVariable(0);
  archived.m_Record = CArchivRecord(4.0, 0x1, kAt10 + 3 * kHour + 5 * kMinute, 0);
  ASSERT_TRUE(writer.WriteRecord(archived, 0, FALSE));
  // Closes the pair of files, so that the load below finds the record of 13:05 on disk.
  writer.CloseAndNotify();

  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10 + 3 * kHour, kAt10 + 4 * kHour);
  ASSERT_TRUE(daten.Load(filter));
  // The open file has the plain archive name without a stem, as its end is not yet known.
  CArchDat* pOpen = daten.FindFileByName(u"SR");
  ASSERT_NE(pOpen, nullptr);
  ASSERT_NE(daten.InsertRecord(ChannelName(), 0, CArchivRecord(9.0, 0x4, kAt10 + 3 * kHour + 10 * kMinute, 0)),
            nullptr);
  EXPECT_EQ(daten.Save(FALSE, TRUE), CArchivDaten::kSaved);
  // The sums are rebuilt from the revised file: 4.0 and the inserted 9.0 give a count of 2 and a
  // sum of 13.0, and the maximum moves to 13:10 together with its status. Without this the running
  // sums would lack the inserted value.
  EXPECT_EQ(archived.m_BerVar.m_nCount, 2u);
  EXPECT_EQ(archived.m_BerVar.m_dSum, 13.0);
  EXPECT_EQ(archived.m_BerVar.m_dMax, 9.0);
  EXPECT_EQ(archived.m_BerVar.m_nMaxTime, kAt10 + 3 * kHour + 10 * kMinute);
  EXPECT_EQ(archived.m_BerVar.m_nMaxStatus & 0x4, 0x4u);

  // The same writer goes on after the save. A writer still tied to the replaced files would lose
  // this record or write it where nobody reads it.
  archived.m_Record = CArchivRecord(6.0, 0x1, kAt10 + 3 * kHour + 15 * kMinute, 0);
  ASSERT_TRUE(writer.WriteRecord(archived, 0, FALSE));
  writer.CloseAndNotify();
  CArchDat read(&m_plant.projekt(), 0);
  ASSERT_EQ(read.ReadArchivFile(u"SR"), CArchDat::kRead);
  EXPECT_EQ(Records(read), (Punkte{{185, 4.0}, {190, 9.0}, {195, 6.0}}));
  m_pArchiv->SetRunning(FALSE);
}

class ArchivRevision : public ArchivLoad {
 protected:
  ArchivRevision() : ArchivLoad("[BTB]\r\nARCHIV_WRITE=1\r\n") {}
};

TEST_F(ArchivRevision, DeletedAndChangedRecordsAreLoggedUntilTheFileIsWritten) {
  CArchDat file(&m_plant.projekt(), 0);
  ASSERT_EQ(file.ReadArchivFile(ClosedName(kAt10 + kHour)), CArchDat::kRead);
  // first and second refer to records inside file, so file has to outlive them and must not drop
  // those records before the last use below.
  const CWertDat& first = *file.GetChannel(0)->GetValue(0);
  const CWertDat& second = *file.GetChannel(0)->GetValue(1);
  file.LogRecordDeleted(first);
  file.LogRecordChanged(first, second);
  ASSERT_EQ(file.GetRevisionEventCount(), 2);
  CString strFirst;
  CString strSecond;
  m_pVariable->FormatValue(strFirst, 1.0);
  m_pVariable->FormatValue(strSecond, 10.0);
  const CString strName = ClosedName(kAt10 + kHour);
  // The texts are put together with the variable's own value format. Hours, minutes and seconds
  // carry no leading zeros, so 10:15:00 appears as 10:15:0.
  EXPECT_EQ(file.GetRevisionEvent(0)->m_strText,
            CString(u"@Archive@ \"") + strName + u"\": @Value@ [1.7.2026 10:15:0   " + strFirst + u"] @deleted.");
  EXPECT_EQ(file.GetRevisionEvent(1)->m_strText, CString(u"@Archive@ \"") + strName +
                                                     u"\": @Value@ [1.7.2026 10:15:0   " + strFirst +
                                                     u"] @changed to@ [1.7.2026 10:30:0   " + strSecond + u"].");
  ASSERT_EQ(file.WriteArchivFile(file.GetName()), 0);
  // Writing takes the events along, so a second write does not report the same change twice.
  EXPECT_EQ(file.GetRevisionEventCount(), 0);

  // Without the option nothing is collected.
  CArchDat plain(nullptr, 0);
  // This object has no project, so there is no option to allow the collecting. The record may come
  // from another file.
  plain.LogRecordDeleted(first);
  EXPECT_EQ(plain.GetRevisionEventCount(), 0);
}

}  // namespace

namespace {

struct Grenze {
  // Seen over the rows, bit 0 switches the limit on, 0x0800 exports the files that exceed it
  // before they go, and 0x0010 keeps them in the folder. A count of 0 means no limit even with bit
  // 0 set.
  DWORD dwFileFormat;
  WORD wCount;
  int nKept;      // closed files left in the data folder
  int nExported;  // closed files in the export folder
};

// Three closed files and the open one, whose period ends at 14:00.
const Grenze kGrenzen[] = {
    {0x0009, 0, 4, 0},  // no limit
    {0x0008, 2, 4, 0},  // limit off
    {0x0009, 2, 2, 0},  // the oldest deleted
    {0x0809, 2, 2, 2},  // the oldest exported
    {0x0019, 2, 4, 0},  // kept on disk
};

TEST_F(ArchivLoad, APeriodEndKeepsAtMostCountClosedFiles) {
  for (const Grenze& grenze : kGrenzen) {
    SCOPED_TRACE(grenze.dwFileFormat);
    SCOPED_TRACE(grenze.wCount);
    m_pArchiv->m_dwFileFormat = grenze.dwFileFormat;
    m_pArchiv->m_wCount = grenze.wCount;
    // The files are written anew for each row, because the row before may have deleted some. Each
    // holds one record a minute after its start, which later tells the exported files apart.
    for (DWORD nHour = 0; nHour < 3; ++nHour) WriteClosed(kAt10 + nHour * kHour, {{kAt10 + nHour * kHour + 60, 1.0}});
    CArchDat open(&m_plant.projekt(), 0);
    open.InitFromArchive(*m_pArchiv);
    open.SetName(u"SR");
    open.SetStartTime(kAt10 + 3 * kHour);
    open.GetChannel(0)->AddValue(CArchivRecord(2.0, 0x1, kAt10 + 3 * kHour + 60, 0));
    ASSERT_EQ(open.WriteArchivFile(u"SR"), 0);

    // Closes the open file under the name for 14:00 and then applies the limit. That makes four
    // closed files, so a count of 2 removes those ending at 11:00 and 12:00.
    ASSERT_TRUE(m_pArchiv->EndPeriod(kAt10 + 4 * kHour));
    m_pArchiv->DeleteWriteFile();
    CStringList kept;
    archiv_limit::CollectClosedFiles(&m_plant.projekt(), u"SR", kept);
    EXPECT_EQ(kept.GetCount(), grenze.nKept);
    if (grenze.nKept == 2) {
      // The list is sorted oldest first, so head and tail prove that the two newest files were
      // kept and not just any two.
      EXPECT_EQ(kept.GetHead(), ClosedName(kAt10 + 3 * kHour) + u".ARX");
      EXPECT_EQ(kept.GetTail(), ClosedName(kAt10 + 4 * kHour) + u".ARX");
    }
    CString strFolder;
    m_plant.projekt().GetConfiguredPath(strFolder, u"EXPORTARV", nullptr, TRUE);
    int nExported = 0;
    // All four names are tried in the export folder, not just the expected ones, so a wrongly
    // exported file would be counted too.
    for (DWORD nHour = 1; nHour <= 4; ++nHour) {
      CArchDat exported(&m_plant.projekt(), 0);
      if (exported.ReadArchivFile(strFolder + ClosedName(kAt10 + nHour * kHour)) == CArchDat::kRead) {
        ++nExported;
        EXPECT_EQ(Records(exported), (Punkte{{static_cast<int>(nHour - 1) * 60 + 1, 1.0}}));
        // The export folder has to be empty again before the next row counts its files.
        exported.DeleteArchivFile(strFolder + ClosedName(kAt10 + nHour * kHour));
      }
    }
    EXPECT_EQ(nExported, grenze.nExported);
    // Also clears the data folder, as a file left over would raise the next row's count.
    for (POSITION pos = kept.GetHeadPosition(); pos != nullptr;)
      CArchDat(&m_plant.projekt(), 0).DeleteArchivFile(kept.GetNext(pos));
  }
  // All files are gone by now, so the export of a missing file has to answer FALSE.
  EXPECT_FALSE(m_pArchiv->ExportArchivFile(ClosedName(kAt10 + kHour)));
}

}  // namespace

namespace {

// Delivers what has been posted to this thread and returns as soon as its queue is empty. Tests
// call it because they run no message loop of their own.
void PumpMessages() {
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The queue's files: a pair with a cut header, a whole file, and a file of an archive that is
// not configured.
TEST_F(ArchivLoad, TheEvacuationKeepsAnUnreadablePairUnderItsBackupNames) {
  const CString strWhole = ClosedName(kAt10 + kHour) + u".ARX";
  const CString strCut = ClosedName(kAt10 + 2 * kHour) + u".ARX";
  const CArchivFile cut(&m_plant.projekt(), FALSE, strCut, TRUE);
  {
    CFile value(cut.GetValueFilePath(), CFile::modeCreate | CFile::modeWrite);
    // The first four bytes promise a header of 61 bytes, but just ten are there, so reading stops
    // inside the name.
    const BYTE header[10] = {61, 0, 0, 0, 1, 0, 24, 0, 'S', 0};
    value.Write(header, sizeof header);
    CFile text(cut.GetStringFilePath(), CFile::modeCreate | CFile::modeWrite);
    text.Write(header, sizeof header);
  }
  m_pVerw->QueueEvacuation(strWhole, m_pArchiv);
  m_pVerw->QueueEvacuation(strCut, m_pArchiv);
  m_pVerw->QueueEvacuation(u"XY260701110000.ARX", nullptr);
  EXPECT_TRUE(m_pVerw->IsQueuedForEvacuation(strCut));
  // The archive views do not list queued files.
  CArvFileList list(&m_plant.projekt(), 0);
  // Two of the three closed files are queued, which leaves the one ending at 13:00.
  EXPECT_EQ(list.BuildList(u"SR", kAt10, kAt10 + 3 * kHour, FALSE, nullptr), 1);

  // The unreadable pair's report goes to the main frame as a system event of the project.
  CWinApp app(u"evacuation");
  std::vector<std::pair<WPARAM, CString>> events;
  projekt_test::TestMainFrame frame(app, {WM_MAINFRM_SYSTEM_EVENT}, [&](UINT, WPARAM wParam, LPARAM lParam) {
    // The message carries a CString made by its sender. The receiver has to take it over, and the
    // unique_ptr frees it once the text has been copied.
    std::unique_ptr<CString> pText(reinterpret_cast<CString*>(lParam));
    events.emplace_back(wParam, *pText);
  });
  qvtest::ErrorLogCapture log;
  // Works through all three entries and empties the queue even though none of them could be
  // evacuated. The report is posted, so it reaches the frame only with PumpMessages.
  m_pVerw->WorkOffEvacuation();
  PumpMessages();
  EXPECT_EQ(events, (std::vector<std::pair<WPARAM, CString>>{
                        {reinterpret_cast<WPARAM>(&m_plant.projekt()),
                         u"Cannot read archive " + strCut + u" for SQL export, file renamed."}}));
  EXPECT_EQ(m_pVerw->GetEvacuationCount(), 0);
  EXPECT_FALSE(QV_FileSystem::FileExists(cut.GetValueFilePath()));
  CString strBackup = cut.GetValueFilePath();
  // Both files of the pair keep their stem and change just the extension, ARX to BKX for the
  // values and BKS for the strings. That way the pair stays together and no longer turns up as an
  // archive file.
  strBackup.Replace(u".ARX", u".BKX");
  EXPECT_TRUE(QV_FileSystem::FileExists(strBackup));
  strBackup.Replace(u".BKX", u".BKS");
  EXPECT_TRUE(QV_FileSystem::FileExists(strBackup));
  // Nothing took the whole file's data: it stays.
  EXPECT_TRUE(QV_FileSystem::FileExists(CArchivFile(&m_plant.projekt(), FALSE, strWhole, TRUE).GetValueFilePath()));
  EXPECT_EQ(log.Field(49), (std::vector<std::string>{
                               "Archive file damaged: " + vyn::Utf16ToUtf8(cut.GetValueFilePath().GetString()),
                               "Cannot read archive " + vyn::Utf16ToUtf8(strCut.GetString()) +
                                   " for SQL export, file renamed.",
                               "XY260701110000.ARX is not a valid archive for project P. Cannot evacuate into "
                               "SQL-database!"}));
}

TEST_F(ArchivLoad, ARereadArchivCmpBindsTheQueuedFilesToTheNewArchives) {
  m_pVerw->QueueEvacuation(ClosedName(kAt10 + kHour) + u".ARX", m_pArchiv);
  // Deliberately bound to the wrong archive. Rebinding looks the archive up anew by the file's
  // name, and for XY there is none.
  m_pVerw->QueueEvacuation(u"XY260701110000.ARX", m_pArchiv);
  m_pVerw->RebindEvacuationQueue();
  qvtest::ErrorLogCapture log;
  m_pVerw->WorkOffEvacuation();
  // The one entry comes from XY. The SR file found its archive again and is passed over in
  // silence.
  EXPECT_EQ(log.Field(49).size(), 1u);
}

}  // namespace

namespace {

TEST_F(ArchivLoad, TheLoadedFilesTravelAsTheArchiveNameAndTheListObject) {
  CArchivDaten daten(&m_plant.projekt());
  CFilter filter;
  Period(filter, kAt10, kAt10 + 1);
  ASSERT_TRUE(daten.Load(filter));
  // Clears the loaded files so that one small, empty data set can stand for the list, which keeps
  // the expected bytes easy to lay down.
  daten.Reset();
  auto* pFile = new CArchDat(&m_plant.projekt(), 0);
  pFile->SetName(u"SR");
  daten.AddFile(pFile);
  CProjekt* pProjekt = &m_plant.projekt();
  archiv_test::Lay expected;
  expected.s(u"SR").dw(1).newClass("QV_CObList").w(1).newClass("CArchDat").bytes(
      variablen_test::StoredFor(pProjekt, *pFile));
  // The data set's bytes are taken from storing it alone, so this test checks just the frame
  // around it: name, list object and class names.
  EXPECT_EQ(variablen_test::StoredFor(pProjekt, daten), expected.get());

  // Made without a project. The project is taken over from the archive it is loaded from, as the
  // next check shows.
  CArchivDaten read;
  variablen_test::LoadFor(pProjekt, read, expected);
  EXPECT_EQ(read.GetProjekt(), &m_plant.projekt());
  EXPECT_EQ(read.GetArchivName(), CString(u"SR"));
  ASSERT_EQ(read.GetFileCount(), 1);
  EXPECT_EQ(read.GetFile(0)->GetName(), CString(u"SR"));

  // A list holding anything but data sets is refused.
  archiv_test::Lay foreign;
  // The class CArvHdr can be stored and loaded as such, but it has no place in this list. The list
  // must stay empty, since its users treat every element as a CArchDat.
  foreign.s(u"SR").dw(1).newClass("QV_CObList").w(1).newClass("CArvHdr").dw(0).dw(0).s(u"").s(u"");
  CArchivDaten refused;
  ExpectArchiveException([&] { variablen_test::LoadFor(pProjekt, refused, foreign); });
  EXPECT_EQ(refused.GetFileCount(), 0);
}

}  // namespace

namespace {

std::vector<std::u16string> ListTexts() {
  HWND hList = GetDlgItem(active_archives::GetActiveArchivesWindow(), active_archives::kListId);
  std::vector<std::u16string> texts;
  const auto nCount = static_cast<int>(SendMessage(hList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < nCount; ++i) {
    // LB_GETTEXT gets no buffer size, so 128 units have to be enough for the longest entry and its
    // terminator.
    char16_t szText[128] = {};
    SendMessage(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szText));
    texts.emplace_back(szText);
  }
  return texts;
}

TEST_F(ArchivLoad, TheActiveArchivesListShowsTheRunningArchivesAndFollowsTheirStartsAndEnds) {
  projekt_test::Display display;
  m_pArchiv->m_strLongName = u"Ramp";
  m_pArchiv->SetRunning(TRUE);
  auto* pBoiler = new QV_CArchiv(&m_plant.projekt());
  pBoiler->m_strShortName = u"AB";
  pBoiler->m_strLongName = u"Boiler";
  m_pVerw->AddArchiv(pBoiler);
  // With no window open there is nothing to update, and that counts as success, so archives can
  // start without caring about the list.
  EXPECT_TRUE(active_archives::UpdateActiveArchive(pBoiler, TRUE));  // no list open

  active_archives::ShowActiveArchives(nullptr);
  HWND hDialog = active_archives::GetActiveArchivesWindow();
  ASSERT_NE(hDialog, nullptr);
  // AB is configured but not running, so the list starts with SR alone.
  EXPECT_EQ(ListTexts(), (std::vector<std::u16string>{u"SR_Ramp"}));
  EXPECT_EQ(GetDlgItem(hDialog, active_archives::kExitId), nullptr);
  EXPECT_EQ(GetDlgItem(hDialog, active_archives::kAllId), nullptr);
  active_archives::ShowActiveArchives(nullptr);
  // A second call keeps the window that is already open instead of making another one.
  EXPECT_EQ(active_archives::GetActiveArchivesWindow(), hDialog);

  // Started on another thread, the entry arrives through the dialog's messages.
  std::thread([pBoiler] { EXPECT_TRUE(active_archives::UpdateActiveArchive(pBoiler, TRUE)); }).join();
  // The thread was joined before any message was delivered, so the update must not wait for the
  // dialog's thread. If it did, both sides would hang. The entry appears only now.
  PumpMessages();
  EXPECT_EQ(ListTexts(), (std::vector<std::u16string>{u"SR_Ramp", u"AB_Boiler"}));
  EXPECT_TRUE(active_archives::UpdateActiveArchive(m_pArchiv, FALSE));
  // Taking out an entry that is no longer there also answers TRUE. On the dialog's own thread the
  // change shows at once, without pumping messages.
  EXPECT_TRUE(active_archives::UpdateActiveArchive(m_pArchiv, FALSE));
  EXPECT_EQ(ListTexts(), (std::vector<std::u16string>{u"AB_Boiler"}));

  // "Close" ends it.
  SendMessage(hDialog, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(active_archives::GetActiveArchivesWindow(), nullptr);
  // Closing without an open window answers FALSE.
  EXPECT_FALSE(active_archives::CloseActiveArchives());
  m_pArchiv->SetRunning(FALSE);
}

TEST_F(ArchivLoad, WithTwoProjectsAnEntryNamesItsProject) {
  m_pArchiv->m_strLongName = u"Ramp";
  EXPECT_EQ(active_archives::GetEntryText(*m_pArchiv, TRUE), CString(u"SR_Ramp"));
  CProjektRT other(u"PLANT1", u"\\PLANT1\\", FALSE);
  // The second project makes the archive names ambiguous, and from then on the entry adds its
  // project. The flag decides about the blank before the bracket.
  CProjektListe::Get().AddProjekt(&other);
  EXPECT_EQ(active_archives::GetEntryText(*m_pArchiv, TRUE), CString(u"SR_Ramp (P)"));
  EXPECT_EQ(active_archives::GetEntryText(*m_pArchiv, FALSE), CString(u"SR_Ramp(P)"));
  // The list holds a pointer to a local object, so it has to be taken out before other ends.
  CProjektListe::Get().RemoveProjekt(&other);
}

}  // namespace

namespace {

using archiv_test::NetRole;
using archiv_test::LoopbackNet;
using Sent = std::vector<archiv_net::Message>;

// Declared ahead because the tests before its definition use it. The unnamed namespaces of one
// source file are the same namespace, so this is the function defined further down.
std::string Stem(DWORD dwEnd);

// The server's load thread reads the files and sends them; the client's wait takes them and
// its registration ends.
TEST_F(ArchivLoad, AClientsLoadIsAnsweredWithTheFilesTheServersLoadThreadRead) {
  CProjektRT& projekt = m_plant.projekt();
  // The same manager plays server and client, so a message sent by one side is carried out by this
  // process.
  LoopbackNet net(*m_pVerw, *m_pVerw);
  CFilter filter;
  Period(filter, kAt10, kAt10 + 3 * kHour);
  CArchivDaten daten(&projekt);
  ASSERT_TRUE(daten.LoadFromServer(filter));
  EXPECT_EQ(net.Sent(), (Sent{archiv_net::Message::ListeAnfordern, archiv_net::Message::ListeSchicken}));
  ASSERT_EQ(daten.GetFileCount(), 3);
  // The files come whole: the record at 11:00 is there although the period was only used to choose
  // the files, and nothing has been filtered yet.
  EXPECT_EQ(Records(*daten.GetFile(0)), (Punkte{{15, 1.0}, {30, 10.0}, {60, 100.0}}));
  EXPECT_EQ(Records(*daten.GetFile(2)), (Punkte{{135, 3.0}, {150, 12.0}, {180, 102.0}}));
  EXPECT_EQ(daten.GetFrom(), kAt10);
  // The registration opened for the wait has to be gone, otherwise a late answer would find a
  // listener that no longer waits.
  EXPECT_EQ(projekt.GetListenerRegistry().GetCount(), 0);
}

TEST_F(ArchivLoad, WithoutAWayToTheServerTheLocalFilesAnswer) {
  qvtest::ErrorLogCapture log;
  CFilter filter;
  Period(filter, kAt10, kAt10 + 3 * kHour);
  // Two rounds show that the failing way to the server does not add a log entry per load, while
  // the local files answer both times.
  for (int i = 0; i < 2; ++i) {
    CArchivDaten daten(&m_plant.projekt());
    ASSERT_TRUE(daten.LoadFromServer(filter));
    EXPECT_EQ(daten.GetFileCount(), 3);
  }
  // Not sent without archive network, logged at most once.
  EXPECT_LE(log.Field(49).size(), 1u);
  EXPECT_EQ(m_plant.projekt().GetListenerRegistry().GetCount(), 0);
}

// A client's revision is saved by the server; the client's file list comes from the server's
// folder, and a server that does not answer leaves the client's list empty.
TEST_F(ArchivLoad, AClientSavesAndListsThroughTheServer) {
  NetRole role(PROJEKT_ROLE_CLIENT);
  CProjektRT client(u"CLIENT1", u"\\CLIENT1\\", FALSE);
  ASSERT_TRUE(client.CreateNetObjects(u"S1", u"", FALSE));
  ASSERT_TRUE(client.IsNetClientSide());
  CArchivVerw clientVerw(&client);
  client.SetArchivVerw(&clientVerw);
  // Takes the manager out of the project even when an ASSERT leaves the test early. It is declared
  // after clientVerw and so destroyed before it, which keeps the project from pointing to a dead
  // manager.
  struct Detach {
    CProjektRT& projekt;
    ~Detach() { projekt.SetArchivVerw(nullptr); }
  } detach{client};
  LoopbackNet net(*m_pVerw, clientVerw);

  CArvFileList list(&client, 0);
  // The client's own folder holds none of these files, so the three names can only come from the
  // server. They arrive newest first.
  EXPECT_EQ(list.BuildList(u"SR", kAt10, kAt10 + 3 * kHour, TRUE, nullptr), 3);
  std::vector<std::string> names;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    names.push_back(vyn::Utf16ToUtf8(list.GetNext(pos)->m_strFileName.GetString()));
  EXPECT_EQ(names, (std::vector<std::string>{Stem(kAt10 + 3 * kHour), Stem(kAt10 + 2 * kHour), Stem(kAt10 + kHour)}));

  CFilter filter;
  Period(filter, kAt10 + 90 * kMinute, kAt10 + 2 * kHour);
  CArchivDaten revised(&m_plant.projekt());
  ASSERT_TRUE(revised.Load(filter));
  revised.GetFile(0)->GetChannel(0)->RemoveValueAt(0);
  // A change made directly on the channel is marked by hand here, whereas InsertRecord sets the
  // mark itself. Save looks at this mark to choose the files to write.
  revised.GetFile(0)->SetModified(TRUE);
  CArchivDaten sent(&client);
  sent.SetArchivName(u"SR");
  // The client's data gets a copy of its own, since revised keeps and later frees the original
  // file.
  sent.AddFile(new CArchDat(*revised.GetFile(0)));
  EXPECT_EQ(sent.Save(FALSE, FALSE), CArchivDaten::kSaved);
  CArchivDaten reread(&m_plant.projekt());
  ASSERT_TRUE(reread.Load(filter));
  EXPECT_EQ(reread.GetFile(0)->GetChannel(0)->GetValueCount(), 2);
  // Four messages in two pairs, each request followed by its answer: first for the names, then for
  // the save.
  EXPECT_EQ(net.Sent(), (Sent{archiv_net::Message::NamenAnfordern, archiv_net::Message::NamenSchicken,
                             archiv_net::Message::ListeSpeichern, archiv_net::Message::ListeSpeichernAntwort}));
  EXPECT_EQ(client.GetListenerRegistry().GetCount(), 0);
}

// A wait without answer ends at its time-out and takes the registration back; an answer
// that came meanwhile (the registration gone) ends it at once.
TEST_F(ArchivLoad, AWaitForTheServerEndsAtItsTimeOutAndTakesTheRegistrationBack) {
  CProjektRT& projekt = m_plant.projekt();
  CWinApp app(u"archivwait");
  CArchivDaten daten(&projekt);
  CDeleteWatch watch;
  const CDeleteBool deleted(&watch, &daten);
  // Registers daten with the project under an id. An answer is matched to its waiting data by this
  // id.
  const WORD wId = daten.AddProjekt(&projekt);
  // Nobody answers, so the full 300 ms pass. The wait has to remove the registration itself, as no
  // answer will do it.
  EXPECT_EQ(archiv_net::WaitForAnswer(projekt, wId, deleted, 300), archiv_net::Wait::TimedOut);
  EXPECT_FALSE(projekt.GetListenerRegistry().ContainsId(wId));
  // The id is no longer registered, which the wait reads as an answer already received. The long
  // time-out of 60 seconds would show if it waited nevertheless.
  EXPECT_EQ(archiv_net::WaitForAnswer(projekt, wId, deleted, 60000), archiv_net::Wait::Answered);
}

}  // namespace

namespace {

std::vector<std::string> FileNames(const CArchivDaten& daten) {
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < daten.GetFileCount(); ++i)
    names.push_back(vyn::Utf16ToUtf8(daten.GetFile(i)->GetName().GetString()));
  return names;
}

std::string Stem(DWORD dwEnd) {
  CString strStem;
  BuildArchivFileStem(dwEnd, strStem);
  return "SR" + vyn::Utf16ToUtf8(strStem.GetString());
}

// The three closed hours are the batches "Mix1" (10-11), "Batch2" (11-12) and "Batch3" (12-13).
class ArchivBatches : public ArchivLoad {
 protected:
  ArchivBatches() {
    const char16_t* const batches[] = {u"Mix1", u"Batch2", u"Batch3"};
    for (DWORD nHour = 0; nHour < 3; ++nHour) {
      const DWORD dwStart = kAt10 + nHour * kHour;
      // Replaces the fixture's files by ones with a batch text and a single record, 1.0, 2.0 and
      // 3.0, each a quarter of an hour after the start.
      WriteClosed(dwStart, {{dwStart + 15 * kMinute, 1.0 + nHour}}, batches[nHour]);
    }
  }
  // Activates the batch filter beside the normal period. In both patterns "*" stands for any text,
  // and an empty archive pattern leaves the filter's own archive in force.
  static void Batches(CFilter& filter, const char16_t* pszArchive, const char16_t* pszName) {
    filter.GetChargenFilter().m_byFilterActive = 1;
    filter.GetChargenFilter().m_strArchive = pszArchive;
    filter.GetChargenFilter().m_strName = pszName;
  }
};

struct BatchCase {
  const char* name;
  const char16_t* archive;
  const char16_t* batch;
  DWORD from;
  std::vector<std::string> files;
};

// With a file period a batch is taken when its end lies after the period's start: the file
// that ends at from is left out, unlike without batch filter.
TEST_F(ArchivBatches, AFileIsTakenAsABatchOfItsArchiveAndNameThatEndsAfterFrom) {
  const BatchCase cases[] = {
      {"every batch", u"*", u"*", kAt10, {Stem(kAt10 + kHour), Stem(kAt10 + 2 * kHour), Stem(kAt10 + 3 * kHour)}},
      {"ending at from", u"", u"*", kAt10 + kHour, {Stem(kAt10 + 2 * kHour), Stem(kAt10 + 3 * kHour)}},
      {"by name", u"*", u"Batch*", kAt10, {Stem(kAt10 + 2 * kHour), Stem(kAt10 + 3 * kHour)}},
      {"by names", u"*", u"*3|Mix1", kAt10, {Stem(kAt10 + kHour), Stem(kAt10 + 3 * kHour)}},
      {"listed archive", u"XY SR", u"Mix1", kAt10, {Stem(kAt10 + kHour)}},
      {"other archive", u"XY", u"*", kAt10, {}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFilter filter;
    // The end at 13:20 lies behind all three batches, so only the start and the patterns decide.
    // In the rows, "|" separates batch names and a blank separates archive names.
    Period(filter, c.from, kAt10 + 3 * kHour + 20 * kMinute);
    Batches(filter, c.archive, c.batch);
    CArchivDaten daten(&m_plant.projekt());
    // The load succeeds even for the row that expects no file, so an empty result is not an error.
    ASSERT_TRUE(daten.Load(filter));
    EXPECT_EQ(FileNames(daten), c.files);
  }
}

// The newest Count closed batches of all time; the open file is the batch still running.
TEST_F(ArchivBatches, TheLastBatchesAreTheNewestClosedOnesAndTheirPeriodReachesBackTo2000) {
  CArchDat open(&m_plant.projekt(), 0);
  open.InitFromArchive(*m_pArchiv);
  open.SetName(u"SR");
  open.SetStartTime(kAt10 + 3 * kHour);
  open.GetChannel(0)->AddValue(CArchivRecord(9.0, 0x1, kAt10 + 3 * kHour + 10 * kMinute, 0));
  ASSERT_EQ(open.WriteArchivFile(u"SR"), 0);

  CFilter filter;
  // One second long on purpose: with the last batches asked for, the given period must play no
  // part in choosing the files.
  Period(filter, kAt10 + 2 * kHour, kAt10 + 2 * kHour + 1);
  Batches(filter, u"*", u"*");
  filter.GetChargenFilter().m_byLastCharge = 1;
  filter.GetChargenFilter().m_dwCount = 2;
  CArchivDaten daten(&m_plant.projekt());
  ASSERT_TRUE(daten.Load(filter));
  EXPECT_EQ(FileNames(daten), (std::vector<std::string>{Stem(kAt10 + 2 * kHour), Stem(kAt10 + 3 * kHour)}));
  // The filter passed in is changed by Load. A caller that needs its old period has to keep a
  // copy.
  EXPECT_EQ(filter.m_FromTime.GetTime(), CTime(2000, 1, 1, 0, 0, 0).GetTime());
  EXPECT_EQ(filter.m_ToTime.GetTime(), static_cast<LONGLONG>(kAt10 + 3 * kHour + 30 * kMinute));
  ASSERT_TRUE(daten.Filter(filter));
  // The record of 11:15 survives, because Filter uses the period moved back to 2000 and not the
  // second given above.
  EXPECT_EQ(daten.GetFile(0)->GetChannel(0)->GetValueCount(), 1);

  // Asking for the last 0 batches is refused, in contrast to a search that finds none.
  filter.GetChargenFilter().m_dwCount = 0;
  EXPECT_FALSE(CArchivDaten(&m_plant.projekt()).Load(filter));
}

// Without a file period the batch filter's time limits decide, and a batch over an edge of the
// period widens it to the batch's own edge.
TEST_F(ArchivBatches, WithoutFilePeriodTheTimeLimitsDecideAndABatchOverAnEdgeWidensThePeriod) {
  // Takes the file period away, so the selection goes by the time limits set below.
  m_pArchiv->m_dwCycle = 0;
  CFilter filter;
  Period(filter, kAt10 + 30 * kMinute, kAt10 + 2 * kHour + 30 * kMinute);
  Batches(filter, u"*", u"*");
  filter.GetChargenFilter().m_wTimeLimits = QV_CChargenFilter::kInsideOnly;
  CArchivDaten inside(&m_plant.projekt());
  ASSERT_TRUE(inside.Load(filter));
  // The period runs from 10:30 to 12:30. The batch from 11:00 to 12:00 is the only one lying
  // wholly inside, and the period stays as it was.
  EXPECT_EQ(FileNames(inside), std::vector<std::string>{Stem(kAt10 + 2 * kHour)});
  EXPECT_EQ(filter.m_FromTime.GetTime(), static_cast<LONGLONG>(kAt10 + 30 * kMinute));

  // Now the batches cut by 10:30 and 12:30 count as well. Their own edges, 10:00 and 13:00, become
  // the new period, so Filter will not cut off their records.
  filter.GetChargenFilter().m_wTimeLimits = QV_CChargenFilter::kWidenBoth;
  CArchivDaten widened(&m_plant.projekt());
  ASSERT_TRUE(widened.Load(filter));
  EXPECT_EQ(widened.GetFileCount(), 3);
  EXPECT_EQ(filter.m_FromTime.GetTime(), static_cast<LONGLONG>(kAt10));
  EXPECT_EQ(filter.m_ToTime.GetTime(), static_cast<LONGLONG>(kAt10 + 3 * kHour));
}

class ArchivNamedFiles : public ArchivLoad {
 protected:
  // With this option the names are worked out from the period, which saves a look into the folder
  // but may name files that do not exist.
  ArchivNamedFiles() : ArchivLoad("[ARCHEDIT]\r\nONLY_ARV_VERSION_1=1\r\n") {}
};

std::vector<std::string> ListNames(const CArvFileList& list) {
  std::vector<std::string> names;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    names.push_back(vyn::Utf16ToUtf8(list.GetNext(pos)->m_strFileName.GetString()));
  return names;
}

// The names come from the file period (nothing is read); a range of more than 300 periods, a
// forced scan and a filter without time criterion look into the folder.
TEST_F(ArchivNamedFiles, TheFilesAreNamedFromTheFilePeriodUnlessTheFolderIsScanned) {
  CArvFileList list(&m_plant.projekt(), 0);
  // The five names are the open file and the ends at 13:00, 12:00, 11:00 and 10:00. No file ends
  // at 10:00, which shows that the folder was not read; the scan below finds the three real ones.
  EXPECT_EQ(list.BuildList(u"SR", kAt10, kAt10 + 3 * kHour, FALSE, nullptr), 5);
  EXPECT_EQ(ListNames(list), (std::vector<std::string>{"SR", Stem(kAt10 + 3 * kHour), Stem(kAt10 + 2 * kHour),
                                                        Stem(kAt10 + kHour), Stem(kAt10)}));
  EXPECT_EQ(list.BuildList(u"SR", kAt10, kAt10 + 3 * kHour, TRUE, nullptr), 3);
  // 301 hourly periods are just over the limit, so the folder is scanned. It yields the one closed
  // file that touches 10:00.
  EXPECT_EQ(list.BuildList(u"SR", kAt10 - 301 * kHour, kAt10, FALSE, nullptr), 1);

  // A file off the period's raster is found only by a scan.
  WriteClosed(kAt10 + kHour, {{kAt10 + 70 * kMinute, 7.0}}, u"", 30 * kMinute);
  CFilter filter;
  // The added file runs from 11:00 to 11:30, so its end is no multiple of the hourly period and
  // its name is not among those worked out.
  Period(filter, kAt10 + kHour, kAt10 + 105 * kMinute);
  CArchivDaten named(&m_plant.projekt());
  ASSERT_TRUE(named.Load(filter));
  EXPECT_EQ(FileNames(named), (std::vector<std::string>{Stem(kAt10 + kHour), Stem(kAt10 + 2 * kHour)}));
  filter.m_wTimeSubKind = CFilter::kTimeSubKindNone;
  CArchivDaten scanned(&m_plant.projekt());
  ASSERT_TRUE(scanned.Load(filter));
  EXPECT_EQ(FileNames(scanned), (std::vector<std::string>{Stem(kAt10 + kHour), Stem(kAt10 + 90 * kMinute),
                                                           Stem(kAt10 + 2 * kHour)}));
}

}  // namespace

namespace {

// Makes an archive with a single variable that is not yet known to any manager. The caller passes
// it on to AddArchiv.
QV_CArchiv* SpontaneousArchive(CProjektRT& projekt, const char16_t* pszName) {
  auto* pArchiv = new QV_CArchiv(&projekt);
  pArchiv->m_strShortName = pszName;
  pArchiv->m_nCyclic = 0x02;
  auto* pArchived = new QV_CVarArv(&projekt);
  pArchived->m_Variable = CProjektVariable(&projekt, 1, nullptr);
  pArchiv->AddTail(pArchived);
  return pArchiv;
}

// A project of version 6.50, whose archiv.cmp the test writes.
class ArchivReload : public ArchivLoad {
 protected:
  ArchivReload() : ArchivLoad("[VERSION]\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n") {
    // The version has to be read before a test stores anything; the test checks that 6.50 arrives
    // as 6500.
    BOOL bLater = FALSE;
    m_plant.projekt().CheckVersion(FALSE, bLater);
  }
};

// "AB" was started by hand, "CD" was not; the reload reads the changed archiv.cmp, which adds
// "EF", and starts "AB" again. A reload that finds archiv.cmp unchanged touches nothing.
TEST_F(ArchivReload, AReloadOfAChangedArchivCmpStartsTheArchivesStartedByHandAgain) {
  CProjektRT& projekt = m_plant.projekt();
  ASSERT_EQ(projekt.GetVersion(), 6500);
  m_pArchiv->m_nModus = 0;
  m_pVerw->AddArchiv(SpontaneousArchive(projekt, u"AB"));
  m_pVerw->AddArchiv(SpontaneousArchive(projekt, u"CD"));
  // TRUE writes archiv.cmp and FALSE reads it. The read replaces the archive objects, so from here
  // on the test finds archives by name and no longer uses pointers from before.
  ASSERT_TRUE(m_pVerw->LoadStore(TRUE));
  ASSERT_TRUE(m_pVerw->LoadStore(FALSE));
  ASSERT_TRUE(m_pVerw->StartArchiveByName(u"AB", TRUE));
  EXPECT_TRUE(m_pVerw->Reload());
  EXPECT_TRUE(m_pVerw->FindArchiv(u"AB")->IsRunning());
  {
    // A second manager changes the file behind the back of the first, just as an editor in another
    // program would.
    CArchivVerw writer(&projekt);
    ASSERT_TRUE(writer.LoadStore(FALSE));
    writer.AddArchiv(SpontaneousArchive(projekt, u"EF"));
    ASSERT_TRUE(writer.LoadStore(TRUE));
  }
  CProjektListener listener;
  ASSERT_NE(listener.AddProjekt(&projekt), 0);
  CStringList changed;
  changed.AddTail(u"variables.cmp");
  // The change of another file alone leaves the registered listeners in place. Once ARCHIV.CMP is
  // in the list and the reload is announced with TRUE, the registration is ended.
  m_pVerw->OnProjectReloading(FALSE, changed);
  EXPECT_EQ(projekt.GetListenerRegistry().GetCount(), 1);
  changed.AddTail(u"ARCHIV.CMP");
  m_pVerw->OnProjectReloading(TRUE, changed);
  EXPECT_EQ(projekt.GetListenerRegistry().GetCount(), 0);

  EXPECT_TRUE(m_pVerw->Reload());
  // SR, AB, CD and the new EF. Being started by hand has to be remembered by name, since the
  // running AB is a new object after the read.
  ASSERT_EQ(m_pVerw->GetCount(), 4);
  EXPECT_TRUE(m_pVerw->FindArchiv(u"AB")->IsRunning());
  EXPECT_FALSE(m_pVerw->FindArchiv(u"CD")->IsRunning());
  EXPECT_FALSE(m_pVerw->FindArchiv(u"EF")->IsRunning());
}

// The tree of archive objects mirrors what archiv.cmp held at its last read.
TEST_F(ArchivReload, EachReadOfArchivCmpBuildsTheTreeOfArchiveObjectsAnew) {
  CProjektRT& projekt = m_plant.projekt();
  // Adding archives by hand builds no tree; the first read of archiv.cmp does.
  EXPECT_EQ(m_pVerw->GetArchiveCollection(), nullptr);
  auto* pEmpty = new QV_CArchiv(&projekt);
  pEmpty->m_strShortName = u"EM";
  m_pVerw->AddArchiv(pEmpty);
  ASSERT_TRUE(m_pVerw->LoadStore(TRUE));
  ASSERT_TRUE(m_pVerw->LoadStore(FALSE));
  const CVbaArchiveCollection* pTree = m_pVerw->GetArchiveCollection();
  ASSERT_NE(pTree, nullptr);
  ASSERT_EQ(pTree->GetCount(), 2);
  const CVbaArchive* pRamp = pTree->Find(u"SR");
  ASSERT_NE(pRamp, nullptr);
  // The tree points to the manager's own archives and variables and holds no copies, so it must
  // not outlive them.
  EXPECT_EQ(pRamp->GetArchiv(), m_pVerw->FindArchiv(u"SR"));
  ASSERT_EQ(pRamp->GetVariables()->GetCount(), 1);
  POSITION pos = pRamp->GetVariables()->GetHeadPosition();
  EXPECT_EQ(pRamp->GetVariables()->GetNext(pos)->GetVariable(), m_pVerw->FindArchiv(u"SR")->GetVariable(0));
  EXPECT_TRUE(pRamp->GetFilters()->IsEmpty());
  // EM has no variables, and its list is there but empty, so users need not test for a null
  // pointer.
  EXPECT_TRUE(pTree->Find(u"EM")->GetVariables()->IsEmpty());

  // A second read releases the first tree whole (the sanitizer sees any object left).
  ASSERT_TRUE(m_pVerw->LoadStore(FALSE));
  ASSERT_NE(m_pVerw->GetArchiveCollection(), nullptr);
  EXPECT_EQ(m_pVerw->GetArchiveCollection()->GetCount(), 2);
  m_pVerw->ReleaseArchives();
  EXPECT_EQ(m_pVerw->GetArchiveCollection(), nullptr);
}

}  // namespace

namespace {

// "DA" follows "SR": its variables take the sum, average, minimum, maximum and last value of
// SR's variable, and the sum of an SR channel that does not exist. It has no file period.
class ArchivFollowUp : public ArchivLoad {
 protected:
  ArchivFollowUp() {
    m_pFollowUp = new QV_CArchiv(&m_plant.projekt());
    m_pFollowUp->m_strShortName = u"DA";
    m_pFollowUp->m_strSourceShortName = u"SR";
    m_pFollowUp->m_dwCycle = 0;
    // Pairs of calculation and source calculation. Their order is the order of DA's channels and
    // so of the expected lists below. The last pair asks for a channel of SR with calculation
    // 0x31, which SR does not have.
    const std::pair<BYTE, BYTE> calculations[] = {{0x31, 0}, {0x32, 0}, {0x33, 0}, {0x34, 0}, {0, 0}, {0x31, 0x31}};
    for (const auto& [nCalculation, nSourceCalc] : calculations) {
      auto* pVariable = new QV_CVarArv(&m_plant.projekt());
      pVariable->m_Variable = CProjektVariable(&m_plant.projekt(), 1, nullptr);
      pVariable->m_strShortName = u"SR";
      pVariable->m_nCalculation = nCalculation;
      pVariable->m_nSourceCalc = nSourceCalc;
      m_pFollowUp->AddTail(pVariable);
    }
    m_pVerw->AddArchiv(m_pFollowUp);
    // The link needs both ends: DA names its source, and SR lists DA as a follower.
    m_pArchiv->m_FollowUpArchives.AddTail(u"DA");
  }
  // Each channel's records of DA's open file as (value, status, time).
  std::vector<std::vector<std::tuple<double, ULONGLONG, DWORD>>> FollowUpRecords() {
    CArchDat file(&m_plant.projekt(), 0);
    std::vector<std::vector<std::tuple<double, ULONGLONG, DWORD>>> channels;
    // While DA has no open file yet, the result is empty. The tests use this to tell that nothing
    // was passed on.
    if (file.ReadArchivFile(u"DA") != CArchDat::kRead) return channels;
    for (INT_PTR i = 0; i < file.GetChannelCount(); ++i) {
      auto& records = channels.emplace_back();
      for (POSITION pos = file.GetChannel(i)->GetFirstValue(); pos != nullptr;) {
        const CWertDat* pRecord = file.GetChannel(i)->GetNextValue(pos);
        records.emplace_back(pRecord->GetValue(), pRecord->GetStatus(), pRecord->GetTime());
      }
    }
    return channels;
  }
  QV_CArchiv* m_pFollowUp = nullptr;
};

using Rec = std::tuple<double, ULONGLONG, DWORD>;
using Channels = std::vector<std::vector<Rec>>;

// Sums and averages stand at the period's end with the ORed status, extremes at their own
// time and status (or, with the source's Flags bit 31, at the end), the raw value is the
// period's last; a period without values gives 0.0 with status 0x40000.
TEST_F(ArchivFollowUp, AClosedPeriodGivesEachFollowUpVariableItsCalculation) {
  const DWORD dwEnd = kAt10 + kHour;
  CArchDat period(&m_plant.projekt(), 0);
  period.InitFromArchive(*m_pArchiv);
  period.SetEndTime(dwEnd);
  CKnlDat& channel = *period.GetChannel(0);
  channel.AddValue(CArchivRecord(4.0, 0x1, kAt10 + 15 * kMinute, 0));
  channel.AddValue(CArchivRecord(1.0, 0x2, kAt10 + 30 * kMinute, 0));
  channel.AddValue(CArchivRecord(7.0, 0x4, kAt10 + 45 * kMinute, 0));
  // From 4.0, 1.0 and 7.0 come the sum 12.0 and the average 4.0 with status 0x1 | 0x2 | 0x4 = 0x7.
  // The last value stands at the period's end too, but keeps its own status 0x4.
  archiv_followup::PassPeriod(*m_pArchiv, period, dwEnd);
  EXPECT_EQ(FollowUpRecords(), (Channels{{Rec{12.0, 0x7, dwEnd}},
                                         {Rec{4.0, 0x7, dwEnd}},
                                         {Rec{1.0, 0x2, kAt10 + 30 * kMinute}},
                                         {Rec{7.0, 0x4, kAt10 + 45 * kMinute}},
                                         {Rec{7.0, 0x4, dwEnd}},
                                         {Rec{0.0, 0x40000, dwEnd}}}));
  EXPECT_EQ(m_pFollowUp->m_dwLastCycleTime, dwEnd);

  m_pArchiv->SetFlags(m_pArchiv->GetFlags() | (1u << 31));
  // The same data passed with a later end appends to DA's open file, hence the look at the last
  // record. The time comes from the argument and not from the end stored in period.
  archiv_followup::PassPeriod(*m_pArchiv, period, dwEnd + kHour);
  const Channels channels = FollowUpRecords();
  ASSERT_EQ(channels.size(), 6u);
  EXPECT_EQ(channels[2].back(), (Rec{1.0, 0x7, dwEnd + kHour}));
  EXPECT_EQ(channels[3].back(), (Rec{7.0, 0x7, dwEnd + kHour}));
}

// The replacement files queued at the start pass their periods on only with Flags bit 4; a
// period end reads the closed file of the period.
TEST_F(ArchivFollowUp, ReplacementFilesAndClosedPeriodsReachTheFollowUpArchive) {
  // Queues the headers of the files ending at 11:00 and 12:00, as a start of the archive would
  // find them.
  const auto queue = [this] {
    for (DWORD nHour = 1; nHour <= 2; ++nHour)
      m_pArchiv->m_ReplacementHeaders.AddTail(
          new CArvHdr(ClosedName(kAt10 + nHour * kHour), u"", kAt10 + (nHour - 1) * kHour, kAt10 + nHour * kHour));
  };
  queue();
  EXPECT_TRUE(m_pArchiv->PassReplacementFiles());
  // Without the flag the answer is TRUE as well, but the entries stay queued. They are cleared by
  // hand below, otherwise the next call would queue them twice.
  EXPECT_EQ(m_pArchiv->m_ReplacementHeaders.GetCount(), 2);
  EXPECT_EQ(FollowUpRecords(), Channels{});
  m_pArchiv->m_ReplacementHeaders.Freigeben();

  m_pArchiv->SetFlags(m_pArchiv->GetFlags() | (1u << 4));
  queue();
  EXPECT_TRUE(m_pArchiv->PassReplacementFiles());
  EXPECT_TRUE(m_pArchiv->m_ReplacementHeaders.IsEmpty());
  archiv_followup::OnPeriodClosed(*m_pArchiv, kAt10 + 3 * kHour);
  const Channels channels = FollowUpRecords();
  ASSERT_EQ(channels.size(), 6u);
  // The sums show which file was read: 1 + 10 + 100 = 111, 2 + 11 + 101 = 114 and 3 + 12 + 102 =
  // 117.
  EXPECT_EQ(channels[0], (std::vector<Rec>{Rec{111.0, 0x1, kAt10 + kHour}, Rec{114.0, 0x1, kAt10 + 2 * kHour},
                                           Rec{117.0, 0x1, kAt10 + 3 * kHour}}));
}

}  // namespace

namespace {

struct SaveAnswer {
  CString strComputer;
  // -1 is neither success nor refusal, so a check fails if no answer came at all.
  INT nResult = -1;
  std::vector<std::string> names;
};
// The send hooks are lambdas without captures, so they can hand what they see to the test only
// through a global. Each use starts by setting it back.
SaveAnswer g_answer;

// The server saves the client's revised data and answers with the result and the files' times;
// the client's waiting data takes the times and its registration ends.
TEST_F(ArchivLoad, AClientsSaveIsDoneOnTheServerAndTheAnswerGivesTheNewFileTimes) {
  CProjektRT& projekt = m_plant.projekt();
  CFilter filter;
  Period(filter, kAt10 + 90 * kMinute, kAt10 + 2 * kHour);
  CArchivDaten revised(&projekt);
  ASSERT_TRUE(revised.Load(filter));
  ASSERT_EQ(revised.GetFileCount(), 2);
  revised.GetFile(0)->GetChannel(0)->RemoveValueAt(0);
  revised.GetFile(0)->SetModified(TRUE);
  g_answer = SaveAnswer();
  archiv_net::SetSendHook([](const archiv_net::CNotice& notice) -> BOOL {
    const auto* pAnswer = dynamic_cast<const QV_CListeSpeichernAntwort*>(notice.pData);
    // FALSE leaves other messages unhandled; only the answer to the save is caught here.
    if (notice.kind != archiv_net::Message::ListeSpeichernAntwort || pAnswer == nullptr) return FALSE;
    g_answer.strComputer = notice.strName;
    g_answer.nResult = pAnswer->m_nResult;
    for (POSITION pos = pAnswer->m_fileTimes.GetStartPosition(); pos != nullptr;) {
      CString strName;
      DWORD dwTime = 0;
      pAnswer->m_fileTimes.GetNextAssoc(pos, strName, dwTime);
      g_answer.names.push_back(vyn::Utf16ToUtf8(strName.GetString()));
    }
    return TRUE;
  });
  // Stands for the request of computer PC1 with id 7. Execute does the server's part in this
  // process, and the answer is addressed to the computer named here.
  QV_CListeSpeichern save(&projekt, 7, &revised, u"PC1");
  EXPECT_TRUE(save.Execute(*m_pVerw));
  archiv_net::SetSendHook(nullptr);
  EXPECT_EQ(g_answer.strComputer, CString(u"PC1"));
  EXPECT_EQ(g_answer.nResult, 1);
  // A map gives its entries in no fixed order. Both loaded files are named, although just one was
  // modified.
  std::sort(g_answer.names.begin(), g_answer.names.end());
  EXPECT_EQ(g_answer.names, (std::vector<std::string>{Stem(kAt10 + 2 * kHour), Stem(kAt10 + 3 * kHour)}));
  CArchivDaten reread(&projekt);
  ASSERT_TRUE(reread.Load(filter));
  EXPECT_EQ(reread.GetFile(0)->GetChannel(0)->GetValueCount(), 2);

  CArchivDaten waiting(&projekt);
  ASSERT_TRUE(waiting.Load(filter));
  const WORD wId = waiting.AddProjekt(&projekt);
  QV_CListeSpeichernAntwort answer(&projekt, wId, 1);
  answer.m_fileTimes.SetAt(ClosedName(kAt10 + 2 * kHour), 4242);
  EXPECT_TRUE(answer.Execute(*m_pVerw));
  // The answer carries the new file time into the waiting data. Without it the client's next save
  // would take the server's own write for a change by someone else.
  EXPECT_EQ(waiting.GetFile(0)->GetFileStatus().m_mtime.GetTime(), 4242);
  EXPECT_FALSE(projekt.GetListenerRegistry().ContainsId(wId));
  // The first answer ended the registration, so the same answer finds no listener and reports
  // FALSE.
  EXPECT_FALSE(answer.Execute(*m_pVerw));
}

// A client's save that names a file outside the data folder writes nothing and is answered
// as not done.
TEST_F(ArchivLoad, AClientsSaveNamingAFileOutsideTheDataFolderIsRefused) {
  CProjektRT& projekt = m_plant.projekt();
  CString strDataFolder;
  CProjektRT::GetDataPath(&projekt, FALSE, strDataFolder, FALSE);
  // The folder has to exist, so that a write to \P\X would succeed and the missing file can only
  // be due to the refusal.
  QV_FileSystem::MakePath(u"\\P\\");
  CFilter filter;
  Period(filter, kAt10 + 90 * kMinute, kAt10 + 2 * kHour);
  archiv_net::SetSendHook([](const archiv_net::CNotice& notice) -> BOOL {
    const auto* pAnswer = dynamic_cast<const QV_CListeSpeichernAntwort*>(notice.pData);
    if (pAnswer == nullptr) return FALSE;
    g_answer.nResult = pAnswer->m_nResult;
    // Just the number of file times matters here, so the list is filled with empty names; it has
    // to be empty for a refused save.
    g_answer.names.assign(static_cast<std::size_t>(pAnswer->m_fileTimes.GetCount()), std::string());
    return TRUE;
  });
  // Three ways out of the data folder: a path into another folder, one at the root, and one that
  // starts in the data folder and climbs out with "..".
  for (const CString& strName : {CString(u"\\P\\X"), CString(u"\\Z"), WithBackslash(strDataFolder) + u"..\\Y"}) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(strName.GetString()));
    qvtest::ErrorLogCapture log;
    CArchivDaten revised(&projekt);
    ASSERT_TRUE(revised.Load(filter));
    revised.GetFile(0)->SetName(strName);
    revised.GetFile(0)->SetModified(TRUE);
    g_answer = SaveAnswer();
    // Execute itself answers TRUE because the request was dealt with; the refusal stands in the
    // result 0 of the answer.
    EXPECT_TRUE(QV_CListeSpeichern(&projekt, 7, &revised, u"PC1").Execute(*m_pVerw));
    EXPECT_EQ(g_answer.nResult, 0);
    EXPECT_TRUE(g_answer.names.empty());
    EXPECT_EQ(log.Field(39), std::vector<std::string>{"File name with a folder part refused"});
    const CString strWritten = strName + u".ARX";
    EXPECT_FALSE(QV_FileSystem::FileExists(strWritten));
    // Should the check above fail, the file must not stay behind and spoil the next run.
    QV_FileSystem::DeleteFileW(strWritten);
  }
  // The hook would otherwise stay in force for the tests that follow.
  archiv_net::SetSendHook(nullptr);
  ::RemoveDirectoryW(u"\\P");
}

}  // namespace

namespace {

// A loaded file travels with its channels, their records and its file status.
TEST_F(ArchivLoad, ALoadedFileTravelsWithItsRecords) {
  CProjekt* pProjekt = &m_plant.projekt();
  CFilter filter;
  Period(filter, kAt10, kAt10 + kHour);
  CArchivDaten daten(&m_plant.projekt());
  ASSERT_TRUE(daten.Load(filter));
  ASSERT_GE(daten.GetFileCount(), 1);
  const Bytes bytes = variablen_test::StoredFor(pProjekt, *daten.GetFile(0));
  CArchDat read;
  variablen_test::LoadFor(pProjekt, read, bytes);
  EXPECT_EQ(Records(read), Records(*daten.GetFile(0)));
  EXPECT_EQ(read.GetFileStatus().m_mtime, daten.GetFile(0)->GetFileStatus().m_mtime);
  // Storing the loaded object again must give the same bytes, which also covers fields that the
  // checks above do not name.
  EXPECT_EQ(variablen_test::StoredFor(pProjekt, read), bytes);
}

}  // namespace

namespace {

// Choosing an archive widens the filter's value range to its variables' ranges; wider limits
// of the filter stay.
TEST_F(ArchivLoad, ChoosingAnArchiveWidensTheFiltersValueRange) {
  m_pVariable->SetRangeMin(-50);
  m_pVariable->SetRangeMax(20);
  QV_CArchEditFilter filter(&m_plant.projekt());
  filter.m_dMinValue = 0;
  filter.m_dMaxValue = 100;
  CArvAuswahlDlg dlg(&m_plant.projekt());
  dlg.m_pFilter = &filter;
  // Runs while DoModal is waiting, since the tree exists only then. IDOK ends the dialog with the
  // chosen archive.
  mainframe_test::Script script({[&] {
    CArvTreeCtrl& tree = dlg.GetTree();
    tree.SelectItem(tree.FindArchiveItem(tree.GetRootItem(), u"SR"));
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(filter.m_strTitel, CString(u"SR"));
  // The variable's range is -50 to 20 and the filter's 0 to 100. The lower limit drops to -50,
  // while 20 does not pull 100 down.
  EXPECT_EQ(filter.m_dMinValue, -50.0);
  EXPECT_EQ(filter.m_dMaxValue, 100.0);
}

}  // namespace

namespace {

std::vector<INT> g_indices;

// A server tells its standby the records of the variables it just wrote, each at its position.
TEST_F(ArchivLoad, TheStandbyHearsTheRecordsOfTheVariablesThatWereWritten) {
  NetRole role(PROJEKT_ROLE_SERVER, TRUE);
  CProjektRT server(u"SERVER1", u"\\SERVER1\\", FALSE);
  ASSERT_TRUE(server.CreateNetObjects(u"S1", u"S2", FALSE));
  QV_CArchiv archiv(&server);
  archiv.m_strShortName = u"EV";
  // Positions 0, 1 and 3 have no source archive and position 2 has XX. The two calls below select
  // by this name and by the first position to look at.
  for (const char16_t* pszSource : {u"", u"", u"XX", u""}) {
    auto* pVariable = new QV_CVarArv(&server);
    pVariable->m_strShortName = pszSource;
    archiv.AddTail(pVariable);
  }
  g_indices.clear();
  archiv_net::SetSendHook([](const archiv_net::CNotice& notice) -> BOOL {
    const auto* pValues = dynamic_cast<const QV_CArchWerteSB*>(notice.pData);
    if (notice.kind != archiv_net::Message::ArchWerteSB || pValues == nullptr) return FALSE;
    for (POSITION pos = pValues->m_werte.GetHeadPosition(); pos != nullptr;)
      g_indices.push_back(static_cast<const QV_CArchivWert*>(pValues->m_werte.GetNext(pos))->m_nIndex);
    return pValues->m_dwTime == 7200 && pValues->m_strName == u"EV";
  });
  // Starting at position 1 with an empty source name leaves out 0 because of its position and 2
  // because of its source. The index sent is the position in the whole archive, not a count of the
  // values sent.
  archiv.SendValuesToStandby(7200, CString(), 1);
  EXPECT_EQ(g_indices, (std::vector<INT>{1, 3}));
  g_indices.clear();
  archiv.SendValuesToStandby(7200, u"XX", 0);
  archiv_net::SetSendHook(nullptr);
  EXPECT_EQ(g_indices, (std::vector<INT>{2}));
}

}  // namespace

namespace {

// The export file of a period: the lines of every file of the period, oldest first, appended to
// one file of the export folder.
class ArchivExport : public ArchivLoad {
 protected:
  // MILLISEK=1 is the reason for the ".0" behind the time in the expected lines. StatusTexts is
  // static, so it can be called here before the object is built.
  ArchivExport() : ArchivLoad("[PATH]\r\nEXPORTARV=EXPORTARV\r\n[DEFAULT]\r\nMILLISEK=1\r\n" + StatusTexts()) {
    m_filter.m_strArvName = u"SR";
    m_filter.m_strFormat = u"ZW";
  }
  // Each bit's short text "Status<n>", its long one "Long".
  static std::string StatusTexts() {
    std::string ini = "[STATUS]\r\n";
    for (int n = 0; n < 64; ++n) ini += "STATUS" + std::to_string(n) + "=Status" + std::to_string(n) + ";Long\r\n";
    return ini;
  }
  static std::string Time(DWORD t) {
    TCHAR szTime[32] = {};
    // Uses the program's own time format, so the expected lines follow its layout and the time
    // zone of the test.
    c_TimeZeit(szTime, t);
    return vyn::Utf16ToUtf8(szTime);
  }
  std::string ExpectedLines() const {
    std::string lines;
    for (const auto& [nMinutes, value] : std::vector<std::pair<DWORD, const char*>>{
             {75, "2.0"}, {90, "11.0"}, {120, "101.0"}, {135, "3.0"}, {150, "12.0"}})
      lines += Time(kAt10 + nMinutes * kMinute) + ".0;" + value + "\r\n";
    return lines;
  }
  QV_CArchivExportFilter m_filter;
};

TEST_F(ArchivExport, TheRecordsOfThePeriodGoIntoOneFileOldestFileFirst) {
  CString strPath;
  // The path can be built with an empty name as well. The second call shows that the result is
  // replaced and not appended to.
  ASSERT_TRUE(m_filter.BuildExportPath(&m_plant.projekt(), kAt10, strPath));
  m_filter.m_strName = u"Werte";
  ASSERT_TRUE(m_filter.BuildExportPath(&m_plant.projekt(), kAt10, strPath));
  EXPECT_TRUE(m_plant.root().exists("P/EXPORTARV"));
  EXPECT_EQ(strPath, CString(u"\\P\\EXPORTARV\\Werte.TXT"));
  ASSERT_TRUE(m_filter.ExportPeriod(&m_plant.projekt(), strPath, kAt10 + 70 * kMinute, kAt10 + 165 * kMinute));
  EXPECT_EQ(m_plant.root().read("P/EXPORTARV/Werte.TXT"), ExpectedLines());
  // A second export appends; a period without file exports nothing.
  ASSERT_TRUE(m_filter.ExportPeriod(&m_plant.projekt(), strPath, kAt10 + 70 * kMinute, kAt10 + 165 * kMinute));
  EXPECT_EQ(m_plant.root().read("P/EXPORTARV/Werte.TXT"), ExpectedLines() + ExpectedLines());
  // FALSE tells the caller that no file of the archive lies in the period.
  EXPECT_FALSE(m_filter.ExportPeriod(&m_plant.projekt(), strPath, kAt10 - 5 * kHour, kAt10 - 4 * kHour));
}

// UTF-16 with a byte-order mark for a new file; an existing 8-bit file stays 8-bit.
TEST_F(ArchivExport, AUnicodeExportWritesUtf16AndAnExistingFileKeepsItsEncoding) {
  m_filter.m_bIsUnicode = 1;
  m_filter.m_strName = u"Uni";
  CString strPath;
  ASSERT_TRUE(m_filter.BuildExportPath(&m_plant.projekt(), kAt10, strPath));
  ASSERT_TRUE(m_filter.ExportPeriod(&m_plant.projekt(), strPath, kAt10 + 70 * kMinute, kAt10 + 165 * kMinute));
  std::string utf16 = "\xFF\xFE";
  // Each character is ASCII, so little-endian UTF-16 is the character followed by a zero byte. The
  // braces build a string of exactly two chars; a plain literal would end at the zero.
  for (char c : ExpectedLines()) utf16 += std::string{c, '\0'};
  EXPECT_EQ(m_plant.root().read("P/EXPORTARV/Uni.TXT"), utf16);

  // No byte-order mark at the start makes this an 8-bit file. The filter still asks for Unicode,
  // but mixing two encodings in one file would make it unreadable.
  m_plant.root().write("P/EXPORTARV/Acht.TXT", "x\r\n");
  m_filter.m_strName = u"Acht";
  ASSERT_TRUE(m_filter.BuildExportPath(&m_plant.projekt(), kAt10, strPath));
  ASSERT_TRUE(m_filter.ExportPeriod(&m_plant.projekt(), strPath, kAt10 + 70 * kMinute, kAt10 + 165 * kMinute));
  EXPECT_EQ(m_plant.root().read("P/EXPORTARV/Acht.TXT"), "x\r\n" + ExpectedLines());
}

// "Export archive" exports the period of its time filter; without one, every file.
TEST_F(ArchivExport, TheExportFunctionWritesThePeriodOfItsTimeFilter) {
  CFktArchivExport function(&m_plant.projekt());
  QV_CArchivExportFilter& filter = function.GetFilter();
  filter = m_filter;
  filter.m_strName = u"Fkt";
  // Only with the absolute format do the two times below count as the limits of the export.
  filter.m_TimeFilter.m_wTimeFormat = QV_CZeitFilter::kAbsolute;
  filter.m_TimeFilter.m_dwARVTime1 = kAt10 + 70 * kMinute;
  filter.m_TimeFilter.m_dwARVTime2 = kAt10 + 165 * kMinute;
  ASSERT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(m_plant.root().read("P/EXPORTARV/Fkt.TXT"), ExpectedLines());

  filter.m_strName = u"Alles";
  filter.m_strFormat = u"W";
  // Without a time filter all nine records of the three files follow, those of the full hours
  // included. The format W leaves just the value in each line.
  filter.m_TimeFilter.m_wTimeFormat = QV_CZeitFilter::kNone;
  ASSERT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(m_plant.root().read("P/EXPORTARV/Alles.TXT"),
            "1.0\r\n10.0\r\n100.0\r\n2.0\r\n11.0\r\n101.0\r\n3.0\r\n12.0\r\n102.0\r\n");
  // An archive without files exports nothing.
  filter.m_strArvName = u"XY";
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
}

// The status column: the short texts of the set bits, each with a space, but those of bits 21,
// 22, 26, 28, 30 to 37, 40 and 41; a text that does not fit into the 200 characters is cut to
// the room left and ends the column.
TEST_F(ArchivExport, TheStatusColumnShowsTheTextsOfTheShownBitsWithinTwoHundredCharacters) {
  ASSERT_TRUE(m_plant.projekt().ReadStatusTexts());
  CArchDat data(&m_plant.projekt(), 0);
  data.InitFromArchive(*m_pArchiv);
  const CKnlDat& channel = *data.GetChannel(0);
  // Fetches the short text just as the column does, so the expectation follows the configured
  // texts. The blank also stands behind the last text.
  const auto text = [&](int nBit) {
    TCHAR szBit[64] = {};
    m_plant.projekt().GetStatusBitText(szBit, 63, nBit, FALSE);
    return CString(szBit) + u" ";
  };
  CString strAll;
  for (int nBit = 0; nBit < 64; ++nBit)
    if (nBit != 21 && nBit != 22 && nBit != 26 && nBit != 28 && (nBit < 30 || nBit > 37) && nBit != 40 && nBit != 41)
      strAll += text(nBit);
  // With the fixture's texts the 50 shown bits make 10 * 8 + 40 * 9 = 440 characters. Cutting at
  // 200 leaves 23 whole texts and the first three characters of the one for bit 25.
  ASSERT_GT(strAll.GetLength(), 200) << "the texts must not fit for the cut to show";
  struct Fall {
    ULONGLONG nStatus;
    CString strColumn;
  };
  const Fall faelle[] = {
      {0x1, text(0)},
      {0x1 | (1ull << 21), text(0)},
      {(1ull << 22) | (1ull << 26) | (1ull << 28) | (0xFFull << 30) | (3ull << 40), CString()},
      {(1ull << 38) | 0x2, text(1) + text(38)},
      {~0ull, strAll.Left(200)},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nStatus);
    CArchivRecord record(1.0, fall.nStatus, kAt10, 0);
    const CWertDat value(&m_plant.projekt(), nullptr, record);
    // The format S gives the status column alone, without a time or value before it.
    EXPECT_EQ(data.ExportLine(channel, value, u"S"), fall.strColumn);
  }
}

TEST_F(ArchivExport, TheNameIsCutAtItsLastDotAndTakesTheFormatsExtension) {
  CString strStem;
  BuildArchivFileStem(kAt10, strStem);
  const std::string stem = vyn::Utf16ToUtf8(strStem.GetString());
  struct Fall {
    const char16_t* pszArv;
    const char16_t* pszName;
    WORD wFlagsB;
    std::string name;  // empty: refused
  };
  using F = QV_CArchivExportFilter;
  // An automatic name starts with the first two letters of the archive and the stem, so SRX gives
  // SR. The given name follows, except with kDBASE, which leaves it out. kDBASE also wins over
  // kXML, and kSQL keeps TXT. A folder separator, a drive or ".." is refused in the given name and
  // in the archive name alike.
  const Fall faelle[] = {
      {u"SR", u"Daten.csv", 0, "Daten.TXT"},
      {u"SR", u"a.b.c", F::kXML, "a.b.XML"},
      {u"SR", u"x", F::kDBASE | F::kXML, "x.DBF"},
      {u"SR", u"x", F::kSQL, "x.TXT"},
      {u"SRX", u"post", F::kAutoName, "SR" + stem + "post.TXT"},
      {u"SR", u"post", F::kAutoName | F::kDBASE, "SR" + stem + ".DBF"},
      {u"SR", u"..\\evil", 0, ""},
      {u"SR", u"sub/evil", 0, ""},
      {u"SR", u"C:evil", 0, ""},
      {u"S\\R", u"post", F::kAutoName, ""},
      {u"..", u"post", F::kAutoName, ""},
  };
  qvtest::ErrorLogCapture log;
  int nRefused = 0;
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.pszName));
    m_filter.m_strArvName = fall.pszArv;
    m_filter.m_strName = fall.pszName;
    m_filter.m_wFlagsB = fall.wFlagsB;
    CString strPath;
    const BOOL bBuilt = m_filter.BuildExportPath(&m_plant.projekt(), kAt10, strPath);
    EXPECT_EQ(bBuilt, !fall.name.empty());
    if (bBuilt)
      EXPECT_EQ(vyn::Utf16ToUtf8(strPath.GetString()), "\\P\\EXPORTARV\\" + fall.name);
    else
      ++nRefused;
  }
  // One log entry per refused name, and none for those that were accepted.
  EXPECT_EQ(static_cast<int>(log.Field(49).size()), nRefused);
}

}  // namespace

namespace {

// "Archive: Start" starts the archive it names and logs one that is not configured.
TEST_F(ArchivLoad, TheStartFunctionStartsTheArchiveItNames) {
  qvtest::ErrorLogCapture log;
  CFktArchive start(&m_plant.projekt(), FKT_TYPE_START_ARCHIVE, u"SR");
  start.SetName(u"StartSR");
  EXPECT_FALSE(m_pArchiv->IsRunning());
  EXPECT_TRUE(start.Execute(nullptr, nullptr));
  EXPECT_TRUE(m_pArchiv->IsRunning());
  CFktArchive unknown(&m_plant.projekt(), FKT_TYPE_START_ARCHIVE, u"XY");
  unknown.SetName(u"StartXY");
  EXPECT_FALSE(unknown.Execute(nullptr, nullptr));
  // A function without an archive name also fails but logs nothing, so the lists below hold just
  // the entry for XY.
  EXPECT_FALSE(CFktArchive(&m_plant.projekt(), FKT_TYPE_START_ARCHIVE).Execute(nullptr, nullptr));
  EXPECT_EQ(log.Field(39), std::vector<std::string>{"The archive is not configured!"});
  EXPECT_EQ(log.Field(36), std::vector<std::string>{"StartXY"});
  EXPECT_EQ(log.Field(1025), std::vector<std::string>{"XY"});
}

// "Archive: Stop" of a cyclic archive triggered at 12:00:10 with a cycle of 60 s stops it when
// the archive thread's pass reaches 12:01:10; one at its last cycle's time stops at once.
TEST_F(ArchivLoad, TheStopFunctionDefersACyclicArchivesStopByOneCycle) {
  m_pArchiv->m_dwCycle = kMinute;
  m_pArchiv->m_nModus = 0;
  m_pArchiv->SetRunning(TRUE);
  const DWORD dwTrigger = kAt10 + 2 * kHour + 10;
  // Ten seconds before the trigger, so the stop falls between two cycles and has to be deferred.
  m_pArchiv->m_dwBeginTime = dwTrigger - 10;
  m_pArchiv->m_dwLastCycleTime = dwTrigger - 10;
  ClockScope::Set(dwTrigger);
  CFktArchive stop(&m_plant.projekt(), FKT_TYPE_STOP_ARCHIVE, u"SR");
  EXPECT_TRUE(stop.Execute(nullptr, nullptr));
  EXPECT_EQ(m_pVerw->GetDeferredStopCount(), 1);
  // One second before the deferred stop is due the pass must leave the archive running. The two
  // calls together pin the time to the second.
  ClockScope::Set(dwTrigger + kMinute - 1);
  m_pVerw->WriteCycle();
  EXPECT_TRUE(m_pArchiv->IsRunning());
  ClockScope::Set(dwTrigger + kMinute);
  m_pVerw->WriteCycle();
  EXPECT_FALSE(m_pArchiv->IsRunning());
  EXPECT_EQ(m_pVerw->GetDeferredStopCount(), 0);
  // A stopped archive is not stopped again.
  EXPECT_FALSE(stop.Execute(nullptr, nullptr));

  m_pArchiv->SetRunning(TRUE);
  // The last cycle now equals the current time, so nothing is left to write and no stop is queued.
  m_pArchiv->m_dwLastCycleTime = dwTrigger + kMinute;
  EXPECT_TRUE(stop.Execute(nullptr, nullptr));
  EXPECT_FALSE(m_pArchiv->IsRunning());
  EXPECT_EQ(m_pVerw->GetDeferredStopCount(), 0);
}

// On a client the archives run on the server: start and stop do nothing and answer TRUE.
TEST_F(ArchivLoad, OnAClientStartAndStopDoNothing) {
  archiv_test::NetRole role(PROJEKT_ROLE_CLIENT);
  CProjektRT client(u"C1", u"\\C1\\", FALSE);
  ASSERT_TRUE(client.CreateNetObjects(u"S1", u"S2", FALSE));
  CArchivVerw verw(&client);
  auto* pArchiv = new QV_CArchiv(&client);
  pArchiv->m_strShortName = u"SR";
  verw.AddArchiv(pArchiv);
  client.SetArchivVerw(&verw);
  EXPECT_TRUE(CFktArchive(&client, FKT_TYPE_START_ARCHIVE, u"SR").Execute(nullptr, nullptr));
  EXPECT_FALSE(pArchiv->IsRunning());
  // Set by hand so that the stop would have something to change if it were carried out on the
  // client.
  pArchiv->SetRunning(TRUE);
  EXPECT_TRUE(CFktArchive(&client, FKT_TYPE_STOP_ARCHIVE, u"SR").Execute(nullptr, nullptr));
  EXPECT_TRUE(pArchiv->IsRunning());
  pArchiv->SetRunning(FALSE);
  // verw is a local that ends before client, so the project must let go of it first.
  client.SetArchivVerw(nullptr);
}

}  // namespace
