#include <gtest/gtest.h>

#include <memory>

#include "QvTempFolder.h"
#include "TimeZoneScope.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivString.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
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

TEST(ArchivDaten, TheCycleOfAnArchiveComesFromTheProjectsManager) {
  QvTempFolder folder;
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  CArchivVerw verw(&projekt);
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
  pArchiv->m_dwCycle = 0;
  EXPECT_FALSE(CArchivDaten::GetArchivCycle(&projekt, u"SR", dwCycle, dwStart, dwModus));
  projekt.SetArchivVerw(nullptr);
}

TEST(ArchivDaten, LoadedFilesAreFoundByNameAndByTheirPeriod) {
  CArchivDaten daten;
  for (DWORD dwStart : {3600u, 7200u}) {
    auto pFile = std::make_unique<CArchDat>();
    CString strName;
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
  for (const Fall& fall : {Fall{3600, 0}, Fall{3601, 3600}, Fall{7200, 3600}, Fall{7201, 7200}, Fall{10800, 7200},
                           Fall{10801, 0}}) {
    const CArchDat* pFile = daten.FindFileByTime(fall.t);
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

  CStringArchivFile owner(nullptr, u"\\SR.ARS", CFile::modeRead | CFile::shareDenyNone);
  EXPECT_TRUE(owner.OwnsFile());
  ASSERT_NE(owner.GetFile(), nullptr);
  EXPECT_EQ(owner.GetFile()->GetLength(), 1u);
  CStringArchivFile target(nullptr, &given);
  bool bRefused = false;
  try {
    target = owner;
  } catch (CException* e) {
    e->Delete();
    bRefused = true;
  }
  EXPECT_TRUE(bRefused);
  EXPECT_EQ(target.GetFile(), nullptr);
}

}  // namespace
