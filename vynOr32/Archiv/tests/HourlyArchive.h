// A project whose archive SR records variable 1 (a system variable) in hourly files from
// midnight; the clock stands at 13:30 on 2026-07-01 in Europe/Berlin, after the three periods
// from 10:00 whose closed files lie on disk with a record at a quarter past (1, 2, 3), half past
// (10, 11, 12; the one at half past 11 with the status given) and the full hour (100, 101, 102).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

namespace archiv_test {

constexpr DWORD k2026Jan1 = 1767222000;  // 2026-01-01 00:00 CET
constexpr DWORD kAt10 = 1782892800;      // 2026-07-01 10:00 CEST
constexpr DWORD kMinute = 60;
constexpr DWORD kHour = 3600;

class HourlyArchiveTest : public ::testing::Test {
 protected:
  struct Record {
    DWORD t;
    double dValue;
    ULONGLONG nStatus = 0x1;
  };

  explicit HourlyArchiveTest(const std::string& ini, ULONGLONG nStatusAtHalfPast11 = 0x1)
      : m_zone("Europe/Berlin"), m_clock(kAt10 + 3 * kHour + 30 * kMinute), m_plant(ini) {
    m_pVariable = m_plant.System(1, 0, 8);
    m_pVerw = std::make_unique<CArchivVerw>(&m_plant.projekt());
    m_plant.projekt().SetArchivVerw(m_pVerw.get());
    m_pArchiv = new QV_CArchiv(&m_plant.projekt());
    m_pArchiv->m_strShortName = u"SR";
    m_pArchiv->m_nCyclic = 0x01;
    m_pArchiv->m_dwTimeGap = kMinute;
    m_pArchiv->m_dwCycle = kHour;
    m_pArchiv->m_dwCycleStart = k2026Jan1;
    m_pArchiv->m_nModus = 0x03;
    auto* pArchived = new QV_CVarArv(&m_plant.projekt());
    pArchived->m_Variable = CProjektVariable(&m_plant.projekt(), 1, nullptr);
    m_pArchiv->AddTail(pArchived);
    m_pVerw->AddArchiv(m_pArchiv);
    for (DWORD nHour = 0; nHour < 3; ++nHour) {
      const DWORD dwStart = kAt10 + nHour * kHour;
      WriteClosed(dwStart, {{dwStart + 15 * kMinute, 1.0 + nHour},
                            {dwStart + 30 * kMinute, 10.0 + nHour, nHour == 1 ? nStatusAtHalfPast11 : 0x1},
                            {dwStart + kHour, 100.0 + nHour}});
    }
  }
  ~HourlyArchiveTest() override {
    m_pVerw->ReleaseArchives();
    m_plant.projekt().SetArchivVerw(nullptr);
  }

  static CString ClosedName(DWORD dwEnd) {
    CString strName;
    BuildClosedArchivFileName(u"SR", dwEnd, strName);
    return strName;
  }
  // A closed file of SR for the period from the start, with its records and batch text.
  void WriteClosed(DWORD dwStart, const std::vector<Record>& records, const CString& strBatch = u"",
                   DWORD dwLength = kHour) {
    CArchDat file(&m_plant.projekt(), 0);
    file.InitFromArchive(*m_pArchiv);
    file.SetName(ClosedName(dwStart + dwLength));
    file.SetStartTime(dwStart);
    file.SetEndTime(dwStart + dwLength);
    file.SetBatchText(strBatch);
    for (const Record& record : records)
      file.GetChannel(0)->AddValue(CArchivRecord(record.dValue, record.nStatus, record.t, 0));
    ASSERT_EQ(file.WriteArchivFile(file.GetName()), 0);
  }
  // The name of SR's first channel.
  CString ChannelName() {
    CArchDat file(&m_plant.projekt(), 0);
    file.InitFromArchive(*m_pArchiv);
    CString strName;
    file.GetChannel(0)->GetName(strName);
    return strName;
  }

  sysmath_test::ZoneScope m_zone;
  sysmath_test::ClockScope m_clock;
  sysmath_test::Plant m_plant;
  CVariableRT* m_pVariable = nullptr;
  std::unique_ptr<CArchivVerw> m_pVerw;
  QV_CArchiv* m_pArchiv = nullptr;
};

}  // namespace archiv_test
