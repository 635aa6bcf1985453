/*
 * Checks how archive files are cut into periods, named, sized, looked up and held open. A cycle, a
 * cycle start and a mode go into the period functions, and the results are compared with fixed
 * Unix times that stand for moments in Europe/Berlin, so those tests set the zone first. Tests
 * that find an archive through its project must hang the manager on the project and add the
 * archive before the call. The other tests work on file objects directly, without a project.
 */
#include <gtest/gtest.h>

#include <memory>

#include "QvTempFolder.h"
#include "TimeZoneScope.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivPeriod.h"
#include "vynor/Archiv/ArchivString.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// Moments in Europe/Berlin.
constexpr DWORD k2026Jan1 = 1767222000;        // 2026-01-01 00:00 CET
constexpr DWORD k2026Jan1At6 = 1767243600;     // 2026-01-01 06:00 CET
constexpr DWORD k2026Mar1At6 = 1772341200;     // 2026-03-01 06:00 CET
constexpr DWORD k2026Apr1At6 = 1775016000;     // 2026-04-01 06:00 CEST
constexpr DWORD k2026Jun15At12 = 1781517600;   // 2026-06-15 12:00 CEST
constexpr DWORD k2026Jul1At1020 = 1782894000;  // 2026-07-01 10:20 CEST
constexpr DWORD k2026Jul1At11 = 1782896400;    // 2026-07-01 11:00 CEST
constexpr DWORD k2026Jul2 = 1782943200;        // 2026-07-02 00:00 CEST
constexpr DWORD k2026Dec15At12 = 1797332400;   // 2026-12-15 12:00 CET
constexpr DWORD k2027Jan1 = 1798758000;        // 2027-01-01 00:00 CET
constexpr DWORD k2027Jan1At6 = 1798779600;     // 2027-01-01 06:00 CET

// The end is the first raster point at or after t, counted from dwStart, and a t before dwStart
// yields dwStart itself. The raster follows the local clock: 182 steps of 86400 seconds from 1
// January 00:00 CET would land on 01:00 CEST on 2 July, yet the expected end is 00:00 CEST, one
// hour earlier.
TEST(ArchivDaten, AFilePeriodEndsOnTheRasterOfItsCycleInLocalTime) {
  TimeZoneScope zone("Europe/Berlin");
  struct Fall {
    const char* what;
    DWORD t;
    DWORD dwCycle;
    DWORD dwStart;
    DWORD dwModus;
    DWORD dwEnd;
  };
  // With mode 0 dwCycle is a number of seconds. With 0x800 a cycle of 1 steps one calendar month,
  // with 0x1000 one calendar year, and the day and time of day come from dwStart.
  const Fall faelle[] = {
      {"hourly from winter time, t in summer time", k2026Jul1At1020, 3600, k2026Jan1, 0, k2026Jul1At11},
      {"a time on the raster is its own end", k2026Jul1At11, 3600, k2026Jan1, 0, k2026Jul1At11},
      {"daily: midnight stays midnight in summer time", k2026Jul1At1020, 86400, k2026Jan1, 0, k2026Jul2},
      {"a time before the cycle start", k2026Jan1 - 10, 3600, k2026Jan1, 0, k2026Jan1},
      {"monthly on the 1st at 06:00", k2026Mar1At6, 1, k2026Jan1At6, 0x800, k2026Mar1At6},
      {"monthly one second later", k2026Mar1At6 + 1, 1, k2026Jan1At6, 0x800, k2026Apr1At6},
      {"monthly in December", k2026Dec15At12, 1, k2026Jan1At6, 0x800, k2027Jan1At6},
      {"yearly", k2026Jun15At12, 1, k2026Jan1, 0x1000, k2027Jan1},
      {"yearly on its start", k2026Jan1, 1, k2026Jan1, 0x1000, k2026Jan1},
  };
  for (const Fall& fall : faelle)
    EXPECT_EQ(CArchivDaten::ComputeArchivFileEnd(fall.t, fall.dwCycle, fall.dwStart, fall.dwModus), fall.dwEnd)
        << fall.what;
}

// CurrentPeriodStart takes the cycle start first and the present time second, and rounds down to
// the raster, where ComputeArchivFileEnd rounds up. The functions get no offset of their own here:
// the caller subtracts it from the time, so 10:20 less 1800 seconds is looked up as 09:50.
TEST(ArchivPeriod, PeriodStartsFollowTheCycleStartInLocalTime) {
  TimeZoneScope zone("Europe/Berlin");
  using namespace archiv_period;
  constexpr DWORD k2026Jul1At10 = 1782892800;
  constexpr DWORD k2026Jul1At9 = 1782889200;
  constexpr DWORD k2026Mar15At12 = 1773572400;
  constexpr DWORD k2026Mar1 = 1772319600;
  constexpr DWORD k2026Apr1 = 1774994400;
  // Hourly from midnight of a winter day: 10:20 lies in the 10:00 period, which ends at 11:00.
  EXPECT_EQ(CurrentPeriodStart(k2026Jan1, k2026Jul1At1020, 3600, 0x03), k2026Jul1At10);
  // A time that lies on the raster still moves on by a whole period: 10:00 gives 11:00.
  EXPECT_EQ(NextPeriodStart(k2026Jul1At10, k2026Jul1At10, 3600, 0x03), k2026Jul1At11);
  // With an offset of 30 minutes, 10:20 still belongs to the 09:00 period.
  EXPECT_EQ(CurrentPeriodStart(k2026Jan1, k2026Jul1At1020 - 1800, 3600, 0x03), k2026Jul1At9);
  // Monthly from 1 January, started on 15 March.
  EXPECT_EQ(CurrentPeriodStart(k2026Jan1, k2026Mar15At12, 1, 0x803), k2026Mar1);
  // The step is a calendar month, here 2674800 seconds: 31 days less the hour lost when summer
  // time begins.
  EXPECT_EQ(NextPeriodStart(k2026Mar1, k2026Mar1, 1, 0x803), k2026Apr1);
  // A start after now is its own period start; without a cycle nothing steps.
  EXPECT_EQ(CurrentPeriodStart(k2026Jul1At11, k2026Jul1At10, 3600, 0x03), k2026Jul1At11);
  EXPECT_EQ(CurrentPeriodStart(k2026Jul1At10, k2026Jul1At11, 0, 0x03), k2026Jul1At10);
}

TEST(ArchivPeriod, AStandardTimeRecordCarriesStatusBit30) {
  TimeZoneScope zone("Europe/Berlin");
  // The record starts with bit 30 already set, so the July call has to clear it, and the January
  // call has to set it again. Bit 0 must survive both.
  CArchivRecord record(1.0, 0x40000001, k2026Jul1At11, 0);
  SetDstStatus(record);
  EXPECT_EQ(record.GetStatus(), 0x1u);
  record.SetTime(k2026Jan1);
  SetDstStatus(record);
  EXPECT_EQ(record.GetStatus(), 0x40000001u);
}

TEST(ArchivDaten, TheCycleOfAnArchiveComesFromTheProjectsManager) {
  QvTempFolder folder;
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  CArchivVerw verw(&projekt);
  // GetArchivCycle is given only the project, so it can reach the archive only once the manager is
  // set here.
  projekt.SetArchivVerw(&verw);
  auto* pArchiv = new QV_CArchiv(&projekt);
  pArchiv->m_strShortName = u"SR";
  pArchiv->m_dwCycle = 3600;
  pArchiv->m_dwCycleStart = k2026Jan1;
  pArchiv->m_nModus = 0x803;
  verw.AddArchiv(pArchiv);

  DWORD dwCycle = 0;
  DWORD dwStart = 0;
  DWORD dwModus = 0;
  EXPECT_TRUE(CArchivDaten::GetArchivCycle(&projekt, u"SR", dwCycle, dwStart, dwModus));
  EXPECT_EQ(dwCycle, 3600u);
  EXPECT_EQ(dwStart, k2026Jan1);
  EXPECT_EQ(dwModus, 0x803u);
  EXPECT_FALSE(CArchivDaten::GetArchivCycle(&projekt, u"XY", dwCycle, dwStart, dwModus));
  // The manager works on this same object, so the change takes effect at once. An archive with
  // cycle 0 is found but has no period, which gives the same FALSE as an unknown name.
  pArchiv->m_dwCycle = 0;
  EXPECT_FALSE(CArchivDaten::GetArchivCycle(&projekt, u"SR", dwCycle, dwStart, dwModus));
  // verw is declared after projekt and is destroyed first; without this the project would keep a
  // pointer to a dead manager.
  projekt.SetArchivVerw(nullptr);
}

TEST(ArchivDaten, AMissingFileIsMadeEmptyForThePeriodThatHoldsTheTime) {
  TimeZoneScope zone("Europe/Berlin");
  QvTempFolder folder;
  folder.write("P1/RT/FILES/vynor/system/project.ini", "");
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  CArchivVerw verw(&projekt);
  projekt.SetArchivVerw(&verw);
  auto* pArchiv = new QV_CArchiv(&projekt);
  pArchiv->m_strShortName = u"SR";
  pArchiv->m_dwCycleStart = k2026Jan1;
  pArchiv->m_dwCycle = 0;
  verw.AddArchiv(pArchiv);

  // Without a cycle the file stays open: it has the bare short name, starts at the requested time
  // and ends at the largest signed 32-bit time.
  CArchDat open(&projekt, 0);
  ASSERT_TRUE(open.LoadOrCreate(u"SR", k2026Jul1At1020, FALSE));
  EXPECT_EQ(open.GetName(), CString(u"SR"));
  EXPECT_EQ(open.GetStartTime(), k2026Jul1At1020);
  EXPECT_EQ(open.GetEndTime(), 0x7FFFFFFFu);

  pArchiv->m_dwCycle = 3600;
  pArchiv->m_nModus = 0x03;
  CArchDat closed(&projekt, 0);
  ASSERT_TRUE(closed.LoadOrCreate(u"SR", k2026Jul1At1020, FALSE));
  // The stem carries the end of the period in UTC, not local time: 11:00 CEST is 09:00 UTC, hence
  // 260701090000.
  EXPECT_EQ(closed.GetName(), CString(u"SR260701090000"));
  EXPECT_EQ(closed.GetStartTime(), k2026Jul1At11 - 3600);
  EXPECT_EQ(closed.GetEndTime(), k2026Jul1At11);
  projekt.SetArchivVerw(nullptr);
}

TEST(ArchivDaten, AFileNamedByItsStemGetsTheMonthBeforeItAsPeriod) {
  TimeZoneScope zone("Europe/Berlin");
  CArchDat file;
  file.SetName(u"AB100131120000");
  // The end is read back from the stem, 2010-01-31 12:00 UTC, and the start is one calendar month
  // earlier, across the turn of the year.
  file.SetPeriodTimes(1, 0x801, 0);
  EXPECT_EQ(file.GetStartTime(), 1262260800u);  // 2009-12-31 12:00 UTC
  EXPECT_EQ(file.GetEndTime(), 1264939200u);    // 2010-01-31 12:00 UTC
}

TEST(ArchivDaten, TheSizeOfAFileIsItsHeaderItsEntriesAndItsRecords) {
  QV_CArchiv archiv;
  archiv.m_strShortName = u"AB";
  archiv.m_strLongName = u"0123456789";
  auto* pVariable = new QV_CVarArv;
  pVariable->m_strShortName = u"V1";
  archiv.AddTail(pVariable);
  CArchDat file;
  file.InitFromArchive(archiv);
  // The ten characters of the long name take 20 bytes, the single variable 52, and 1000 records at
  // 24 bytes each 24000.
  EXPECT_EQ(file.EstimateSize(1000), 61 + 20 + 52 + 24000.0);
}

TEST(ArchivDaten, AChangedTimeGapStartsTheChannelsAfresh) {
  QV_CArchiv archiv;
  archiv.m_strShortName = u"AB";
  archiv.m_dwTimeGap = 10;
  archiv.AddTail(new QV_CVarArv);
  CArchDat file;
  file.InitFromArchive(archiv);
  // This value is here to be lost: a count of 0 after adapting shows that the channel was started
  // afresh and not carried over.
  file.GetChannel(0)->AddValue(CArchivRecord(1.0, 0, 100, 0));
  archiv.m_dwTimeGap = 20;
  archiv.AddTail(new QV_CVarArv);
  ASSERT_TRUE(file.AdaptToArchive(archiv));
  ASSERT_EQ(file.GetChannelCount(), 2);
  EXPECT_EQ(file.GetChannel(0)->GetValueCount(), 0);
  EXPECT_EQ(file.GetVariableCount(), 2);
  EXPECT_EQ(file.GetTimeGap(), 20u);
}

TEST(ArchivDaten, LoadedFilesAreFoundByNameAndByTheirPeriod) {
  CArchivDaten daten;
  for (DWORD dwStart : {3600u, 7200u}) {
    auto pFile = std::make_unique<CArchDat>();
    CString strName;
    // The name is built from the end of the period, so the file that starts at 7200 ends at 10800,
    // which is 03:00 on 1 January 1970, and is called SR700101030000.
    BuildClosedArchivFileName(u"SR", dwStart + 3600, strName);
    pFile->SetName(strName);
    pFile->SetStartTime(dwStart);
    pFile->SetEndTime(dwStart + 3600);
    daten.AddFile(pFile.release());
  }
  // The file added last stands first.
  EXPECT_EQ(daten.GetFile(0)->GetStartTime(), 7200u);
  ASSERT_NE(daten.FindFileByName(u"SR700101030000"), nullptr);
  EXPECT_EQ(daten.FindFileByName(u"SR700101030000")->GetStartTime(), 7200u);
  EXPECT_EQ(daten.FindFileByName(u"SR"), nullptr);
  struct Fall {
    DWORD t;
    DWORD dwStart;
  };
  // A period excludes its start and includes its end. At 7200 the two files touch and the earlier
  // one is found; 3600 and 10801 lie outside both.
  for (const Fall& fall : {Fall{3600, 0}, Fall{3601, 3600}, Fall{7200, 3600}, Fall{7201, 7200}, Fall{10800, 7200},
                           Fall{10801, 0}}) {
    const CArchDat* pFile = daten.FindFileByTime(fall.t);
    // No file here starts at 0, so 0 can stand for "no file found".
    EXPECT_EQ(pFile != nullptr ? pFile->GetStartTime() : 0u, fall.dwStart) << fall.t;
  }
}

TEST(StringArchivFile, AHolderOwnsOnlyTheFileItOpenedItselfAndSuchAHolderIsNotCopied) {
  QvTempFolder folder;
  folder.write("SR.ARS", "x");
  CFile given;
  ASSERT_TRUE(given.Open(u"\\SR.ARS", CFile::modeRead | CFile::shareDenyNone));
  {
    CStringArchivFile holder(nullptr, &given);
    CStringArchivFile copy(holder);
    EXPECT_EQ(copy.GetFile(), &given);
    EXPECT_FALSE(copy.OwnsFile());
  }
  // The holders left the given file open.
  EXPECT_NE(given.m_hFile, CFile::hFileNull);

  // The given file is still open on the same path, so both opens use shareDenyNone.
  CStringArchivFile owner(nullptr, u"\\SR.ARS", CFile::modeRead | CFile::shareDenyNone);
  EXPECT_TRUE(owner.OwnsFile());
  ASSERT_NE(owner.GetFile(), nullptr);
  EXPECT_EQ(owner.GetFile()->GetLength(), 1u);
  CStringArchivFile target(nullptr, &given);
  bool bRefused = false;
  try {
    // Assigning from an owner must throw, as two holders would otherwise answer for closing one
    // file.
    target = owner;
  } catch (CException* e) {
    // MFC exceptions are thrown by pointer, and the handler that ends them has to delete them.
    e->Delete();
    bRefused = true;
  }
  EXPECT_TRUE(bRefused);
  // The target held the given file before; after the refused assignment it holds none.
  EXPECT_EQ(target.GetFile(), nullptr);
}

}  // namespace
