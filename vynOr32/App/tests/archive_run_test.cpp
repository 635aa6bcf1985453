// The demo project's archive "SR" in process: the application starts it with the project, and
// its open file takes a record of SimRamp's value every second; SimRamp's value history takes
// one as well.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class ArchiveRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(m_folder)));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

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

}  // namespace
