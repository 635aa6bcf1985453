// The demo's scheduler screen on the running demo, in process on the headless display: the
// start screen's button "Schedules" opens it, the tree lists the schedule "Lamp" of Diz_Light,
// selecting it shows its week in the table with each day's 07:00 to 19:00 tied to the pair, and
// an on/off period made on Monday through the period dialog switches SchedLamp there.
#include <gtest/gtest.h>

#include <string>

#include "SchedulerScreenTesting.h"

namespace {

using namespace scheduler_screen_test;

class SchedulerScreenRun : public app_test::DemoRunTest {
 protected:
  // The start screen opens no other windows, so that the scheduler screen is seen whole.
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }
};

TEST_F(SchedulerScreenRun, SchedulesOpensTheScreenAndLampShowsItsWeek) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CFahrplanView* pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
  // The screen's Delete button follows the tree's selection: unlocked on "Lamp", which OpenLamp
  // selects, locked on the root.
  const auto deleteUnlocked = [&pView] {
    const CEleObj* pButton = pView != nullptr ? pView->GetDoc()->FindElementById(0xD117) : nullptr;
    return pButton != nullptr && pButton->m_bSecondEnabled;
  };
  CFahrplanWnd* pWnd = OpenLamp();
  ASSERT_NE(pWnd, nullptr);
  pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
  CFPMTreeAuswahl& tree = *pWnd->GetTreePane();
  EXPECT_TRUE(deleteUnlocked()) << "a schedule may be deleted";
  CDizLightTable& table = *pWnd->GetTablePane();
  ASSERT_EQ(table.GetRowCount(), 9);  // the heading and the seven days and the special day
  EXPECT_EQ(table.GetItemText(1, 0), CString(u"Monday"));
  for (int nCol : {28, 29, 77, 78}) {
    const auto* pCell = dynamic_cast<const CGridCellDiz*>(table.GetCell(1, nCol));
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetCellSwitchingTime() != nullptr, nCol >= 29 && nCol <= 77) << nCol;
  }
  const HTREEITEM hLamp = tree.GetSelectedItem();
  tree.SelectItem(tree.GetRootItem());
  EXPECT_FALSE(deleteUnlocked()) << "the root may not";
  tree.SelectItem(hLamp);
  app_test::KeepScreenshot("scheduler-screen.png");
  app_test::CloseApp(app);
}

TEST_F(SchedulerScreenRun, AnOnOffPeriodOnMondayGivesMondayAPairThatSwitchesSchedLamp) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CFahrplanWnd* pWnd = OpenLamp();
  ASSERT_NE(pWnd, nullptr);
  CDizLightTable& table = *pWnd->GetTablePane();
  CFahrplan* pMonday = table.GetRowSchedule(1);
  ASSERT_NE(pMonday, nullptr);
  const int nTimes = static_cast<int>(pMonday->GetTimes()->GetCount());
  // 02:00 to 04:00, free on Monday.
  table.Selection() = CCellRange(1, 9, 1, 17);
  MakeOnOffPeriod(table, u"SchedLamp");
  ASSERT_EQ(static_cast<int>(pMonday->GetTimes()->GetCount()), nTimes + 2);
  const CFPUhrzeit* pOn = pMonday->GetTimes()->FindByTime(CLTime(2 * 3600, -1));
  const CFPUhrzeit* pOff = pMonday->GetTimes()->FindByTime(CLTime(4 * 3600, -1));
  ASSERT_NE(pOn, nullptr);
  ASSERT_NE(pOff, nullptr);
  EXPECT_EQ(pOn->PartnerGuid, pOff->Guid);
  EXPECT_EQ(pOff->PairEnd, 1);
  CPtrList values;
  ASSERT_TRUE(pMonday->GetValuesOfTime(pOn->Guid, values));
  ASSERT_EQ(values.GetCount(), 1);
  const auto* pValue = static_cast<const CFPObjekt*>(values.GetHead());
  const CFPZeile* pLine = pMonday->FindLineById(pValue->GetZeilenId());
  ASSERT_NE(pLine, nullptr);
  ASSERT_NE(pLine->GetVariable(), nullptr);
  EXPECT_EQ(pLine->GetVariable()->GetName(), CString(u"SchedLamp"));
  EXPECT_EQ(pValue->GetRawValue().dblVal, 1.0);
  const auto* pCell = dynamic_cast<const CGridCellDiz*>(table.GetCell(1, 13));
  ASSERT_NE(pCell, nullptr);
  EXPECT_NE(pCell->GetCellSwitchingTime(), nullptr);
  // Saved, "fpm.cmp" holds both times' identities (the save drops the working copies that hold them).
  const GUID pair[] = {pOn->Guid, pOff->Guid};
  auto* pStorage = dynamic_cast<CFpmStorage*>(Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN)->GetStorage());
  ASSERT_NE(pStorage, nullptr);
  CFpmStorage& storage = *pStorage;
  ASSERT_TRUE(storage.Save(TRUE));
  storage.m_bModified = FALSE;
  CFile file;
  ASSERT_TRUE(file.Open(storage.GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE), CFile::modeRead | CFile::shareDenyNone));
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
  for (const GUID& guid : pair) {
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(&guid), sizeof guid)), std::string::npos);
  }
  app_test::CloseApp(app);
}

}  // namespace
