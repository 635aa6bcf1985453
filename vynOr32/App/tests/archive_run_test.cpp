// The demo project's archive "SR" in process: the application starts it with the project, and
// its open file takes a record of SimRamp's value every second; SimRamp's value history takes
// one as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/RevisionScreen.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchEditView.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktArchiv.h"
#include "vynor/vynFunctions/FktVarProtokoll.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_StdioFile.h"

namespace {


class ArchiveRun : public app_test::DemoRunTest {};

// The records that came from the driver: those after the points filled in at the start.
struct Recorded {
  std::vector<DWORD> times;
  std::vector<double> values;
};

Recorded ReadRecorded(CProjektRT& projekt) {
  Recorded recorded;
  CArchDat file(&projekt, 0);
  if (file.ReadArchivFile(DEMO_ARCHIVE_NAME) != CArchDat::kRead || file.GetChannelCount() != 1) return recorded;
  for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr;) {
    const CWertDat* pRecord = file.GetChannel(0)->GetNextValue(pos);
    if (pRecord->GetStatus() & CArchivRecord::kStatusSubstitute) {
      recorded = {};
      continue;
    }
    recorded.times.push_back(pRecord->GetTime());
    recorded.values.push_back(pRecord->GetValue());
  }
  return recorded;
}

TEST_F(ArchiveRun, TheOpenFileOfSRTakesSimRampEverySecond) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_NE(pProjekt->GetArchivVerw(), nullptr);
  QV_CArchiv* pArchiv = pProjekt->GetArchivVerw()->FindArchiv(DEMO_ARCHIVE_NAME);
  ASSERT_NE(pArchiv, nullptr);
  EXPECT_TRUE(pArchiv->IsRunning());
  Recorded recorded;
  EXPECT_TRUE(app_test::PumpUntil([&] {
    recorded = ReadRecorded(*pProjekt);
    return recorded.times.size() >= 4;
  }));
  ASSERT_GE(recorded.times.size(), 4u);
  for (std::size_t i = 1; i < recorded.times.size(); ++i) {
    EXPECT_EQ(recorded.times[i], recorded.times[i - 1] + 1);
    // The ramp climbs between its bounds (and starts again at the lower one).
    EXPECT_TRUE(recorded.values[i] >= recorded.values[i - 1] || recorded.values[i] == 0) << i;
  }
  EXPECT_GT(recorded.values.back(), recorded.values.front());
  app_test::CloseApp(app);
}

TEST_F(ArchiveRun, SimRampsValueHistoryTakesAValueEverySecond) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVarVerw* pVarVerw = pProjekt->GetVarVerw();
  ASSERT_NE(pVarVerw, nullptr);
  CVariableRT* pRamp = pVarVerw->FindVariableRT(1);
  ASSERT_NE(pRamp, nullptr);
  CHistoryValues values(true);
  EXPECT_TRUE(app_test::PumpUntil([&] {
    pVarVerw->GetHistoryValues(pRamp, values, 1, 0xFFFFFFFF);
    return values.GetSize() >= 4;
  }));
  ASSERT_GE(values.GetSize(), 4);
  for (INT_PTR i = 1; i < values.GetSize(); ++i)
    EXPECT_EQ(values[i]->GetTimeSek(), values[i - 1]->GetTimeSek() + 1) << i;
  app_test::CloseApp(app);
}

// The start screen's "Export archive" writes the records of "SR" as lines of date, time and
// value into the export file: the ramp's values as the archive holds them.
TEST_F(ArchiveRun, TheStartScreensExportButtonWritesSRsRecordsIntoTheExportFile) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_TRUE(app_test::PumpUntil([&] { return ReadRecorded(*pProjekt).times.size() >= 3; }));
  ASSERT_TRUE(app_test::PumpUntil([] { return app_test::FindScreenView(u"Start") != nullptr; }));
  CString strFolder;
  pProjekt->GetConfiguredPath(strFolder, u"EXPORTARV", nullptr, TRUE);
  const CString strPath = strFolder + DEMO_ARCHIVE_EXPORT_NAME + u".TXT";
  app_test::ClickScreenRect(*app_test::FindScreenView(u"Start"), DEMO_EXPORT_ARCHIVE_BUTTON_RECT);
  ASSERT_TRUE(app_test::PumpUntil([&] { return QV_FileSystem::FileExists(strPath); }));
  // The export is done once the archive's records are in: the file's last line ends a record.
  std::vector<double> exported;
  ASSERT_TRUE(app_test::PumpUntil([&] {
    exported.clear();
    QV_CStdioFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, QV_CStdioFile::translateAnsi, nullptr)) return false;
    CString strLine;
    while (file.ReadString(strLine)) {
      // Date;time;value: a line not yet whole ends the reading.
      const int nSeparator = strLine.ReverseFind(u';');
      if (nSeparator < 0 || strLine.Find(u';') == nSeparator) return false;
      exported.push_back(std::stod(vyn::Utf16ToUtf8(strLine.Mid(nSeparator + 1).GetString())));
    }
    return exported.size() >= 3;
  }));
  // The archive has gone on meanwhile: what was exported is the head of what it holds now.
  std::vector<double> held;
  CArchDat file(pProjekt, 0);
  ASSERT_EQ(file.ReadArchivFile(DEMO_ARCHIVE_NAME), CArchDat::kRead);
  ASSERT_EQ(file.GetChannelCount(), 1);
  for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr;)
    held.push_back(file.GetChannel(0)->GetNextValue(pos)->GetValue());
  ASSERT_GE(held.size(), exported.size());
  EXPECT_TRUE(std::equal(exported.begin(), exported.end(), held.begin()));
  app_test::CloseApp(app);
}

// While the application ends, "Archive: Stop" stops the cyclic archive at once instead of
// queueing the stop for the next cycle: its period ends then (the open file becomes the
// closed file of that moment) and, as a period archive, it starts again.
TEST_F(ArchiveRun, AtTheApplicationsEndTheStopFunctionStopsSRAtOnce) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  QV_CArchiv* pArchiv = pProjekt->GetArchivVerw()->FindArchiv(DEMO_ARCHIVE_NAME);
  ASSERT_NE(pArchiv, nullptr);
  ASSERT_TRUE(pArchiv->IsRunning());
  ASSERT_TRUE(pArchiv->IsCyclic());
  VYN_STARTUPINFO* pInfo = app.GetStartupInfo();
  ASSERT_NE(pInfo, nullptr);
  pInfo->dwTerminating = 1;
  ASSERT_TRUE(app_test::PumpUntil([&] { return ReadRecorded(*pProjekt).times.size() >= 2; }));
  const DWORD dwBefore = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  CFktArchive stop(pProjekt, FKT_TYPE_STOP_ARCHIVE, DEMO_ARCHIVE_NAME);
  EXPECT_TRUE(stop.Execute(nullptr, nullptr));
  const DWORD dwAfter = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  EXPECT_EQ(pProjekt->GetArchivVerw()->GetDeferredStopCount(), 0);
  bool bClosed = false;
  for (DWORD t = dwBefore; t <= dwAfter && !bClosed; ++t) {
    CString strName;
    BuildClosedArchivFileName(DEMO_ARCHIVE_NAME, t, strName);
    CArchDat closed(pProjekt, 0);
    bClosed = closed.ReadArchivFile(strName) == CArchDat::kRead && closed.GetChannelCount() == 1 &&
              closed.GetChannel(0)->GetValueCount() >= 2;
  }
  EXPECT_TRUE(bClosed);
  pInfo->dwTerminating = 0;
  app_test::CloseApp(app);
}

// With [DRUCKER] MAXPJ 0 no print job may start: the momentary-value report refuses.
TEST_F(ArchiveRun, TheMomentaryValueReportRefusesWhenNoPrintJobIsAllowed) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_TRUE(pProjekt->WriteProfileInt(u"DRUCKER", u"MAXPJ", 0, FALSE));
  ASSERT_EQ(pProjekt->GetProfileInt(u"DRUCKER", u"MAXPJ", 90, FALSE), 0);
  CFktVarMomentanDruck report(pProjekt);
  EXPECT_FALSE(report.Execute(nullptr, nullptr));
  app_test::CloseApp(app);
}

// The start screen's "Revision" opens the revision screen on SR's last hour: its list shows the
// ramp's records, and the button lies clear of every other element of the start screen.
TEST_F(ArchiveRun, TheStartScreensRevisionButtonListsSRsRecords) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_TRUE(app_test::PumpUntil([&] { return ReadRecorded(*pProjekt).times.size() >= 3; }));
  ASSERT_TRUE(app_test::PumpUntil([] { return app_test::FindScreenView(u"Start") != nullptr; }));
  CBildView& start = *app_test::FindScreenView(u"Start");
  // The button itself.
  EXPECT_EQ(app_test::ElementsMeeting(start, DEMO_REVISION_BUTTON_RECT), 1);
  app_test::ClickScreenRect(start, DEMO_REVISION_BUTTON_RECT);
  CArchEditView* pRevision = nullptr;
  ASSERT_TRUE(app_test::PumpUntil([&] {
    pRevision = dynamic_cast<CArchEditView*>(app_test::FindScreenView(DEMO_REVISION_SCREEN));
    return pRevision != nullptr && pRevision->GetRowCount() >= 3;
  }));
  ASSERT_NE(pRevision->GetArchivDaten(), nullptr);
  EXPECT_EQ(pRevision->GetTitle(), CString(DEMO_ARCHIVE_NAME));
  // The newest row is a record of SR's open file, with its value.
  const CWertDat* pLast = pRevision->GetList()->GetRecord(pRevision->GetList()->GetItemCount() - 1);
  ASSERT_NE(pLast, nullptr);
  CArchDat file(pProjekt, 0);
  ASSERT_EQ(file.ReadArchivFile(DEMO_ARCHIVE_NAME), CArchDat::kRead);
  ASSERT_EQ(file.GetChannelCount(), 1);
  bool bFound = false;
  for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr && !bFound;) {
    const CWertDat* pRecord = file.GetChannel(0)->GetNextValue(pos);
    bFound = pRecord->GetTime() == pLast->GetTime() && pRecord->GetValue() == pLast->GetValue();
  }
  EXPECT_TRUE(bFound);
  app_test::CloseApp(app);
}

}  // namespace
