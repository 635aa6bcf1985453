// The scheduler screen: the buttons' commands and unlock rules, and its frame of tree and table.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ProjektTesting.h"
#include "platform/afx_menu.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace {

bool Has(const std::vector<UINT>& ids, UINT nId) { return std::find(ids.begin(), ids.end(), nId) != ids.end(); }

TEST(SchedulerScreen, EachButtonSendsItsPopupCommand) {
  const struct {
    UINT nId;
    UINT nCommand;
  } cases[] = {{0xD100, 5233}, {0xD103, 57603}, {0xD105, 5180}, {0xD117, 5153}, {0xD128, 5158},
               {0xD139, 5162}, {0xD11F, 5207}, {0xD102, 0},     {0xD131, 0},     {0xD138, 0}};
  for (const auto& c : cases) EXPECT_EQ(CFahrplanView::CommandOfElement(c.nId), c.nCommand) << std::hex << c.nId;
}

TEST(SchedulerScreen, TheSelectionUnlocksTheButtonsOfItsKind) {
  const struct {
    WORD wKind;
    BOOL bFixed;
    std::vector<UINT> unlocked;
    std::vector<UINT> locked;
  } cases[] = {
      {0, FALSE, {}, {0xD101, 0xD117}},
      {1, FALSE, {}, {0xD101, 0xD117, 0xD11A}},
      {9, FALSE, {}, {0xD101}},
      {2, FALSE, {0xD101, 0xD104, 0xD117, 0xD128, 0xD139}, {0xD11A}},
      {2, TRUE, {0xD101, 0xD115}, {0xD104, 0xD117}},
      {3, TRUE, {0xD10B, 0xD115}, {0xD11B}},
      {4, TRUE, {}, {0xD11C, 0xD11D, 0xD109}},
      {7, TRUE, {0xD11A}, {0xD117}},
      {7, FALSE, {0xD115, 0xD116, 0xD117, 0xD118}, {0xD11A}},
      {5, FALSE, {0xD120, 0xD126, 0xD135}, {0xD127}},
  };
  for (const auto& c : cases) {
    const std::vector<UINT> ids = CFahrplanView::ElementsUnlockedFor(c.wKind, c.bFixed);
    for (UINT nId : c.unlocked) EXPECT_TRUE(Has(ids, nId)) << c.wKind << " " << c.bFixed << " " << std::hex << nId;
    for (UINT nId : c.locked) EXPECT_FALSE(Has(ids, nId)) << c.wKind << " " << c.bFixed << " " << std::hex << nId;
  }
  // Never unlocked, whatever is selected.
  for (WORD wKind = 1; wKind <= 8; ++wKind) {
    for (BOOL bFixed : {FALSE, TRUE}) {
      const std::vector<UINT> ids = CFahrplanView::ElementsUnlockedFor(wKind, bFixed);
      for (UINT nId : {0xD127u, 0xD134u, 0xD145u, 0xD146u, 0xD147u}) EXPECT_FALSE(Has(ids, nId));
    }
  }
}

// Stands in for the screen: records the selection kinds the tree reports.
class CSelectionScreen : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CFahrplanView::kMsgSelectionKind) reported.emplace_back(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> reported;
};

class SchedulerWnd : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_projekt.SetUserListe(&m_users);
    m_storage.GetSettings(FALSE)->InitRootRights();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    m_pWnd = new CFahrplanWnd(&m_projekt);
    ASSERT_TRUE(m_pWnd->Create(nullptr, u"Scheduler", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 580), &m_frame));
  }
  void TearDown() override {
    if (m_pWnd->GetSafeHwnd() != nullptr) m_pWnd->DestroyWindow();
    m_frame.DestroyWindow();
    m_projekt.SetUserListe(nullptr);
    m_projekt.SetScheduler(nullptr);
  }

  projekt_test::Display m_display;
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CUserListe m_users{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CSelectionScreen m_frame;
  CFahrplanWnd* m_pWnd = nullptr;
};

TEST_F(SchedulerWnd, TheFrameHoldsTheTreeAndTheTableOfTheProject) {
  CFPMTreeAuswahl* pTree = m_pWnd->GetTreePane();
  ASSERT_NE(dynamic_cast<CDizLightTree*>(pTree), nullptr);
  ASSERT_NE(m_pWnd->GetTablePane(), nullptr);
  EXPECT_EQ(pTree->GetItemText(pTree->GetRootItem()), CString(u"Scheduler"));
  EXPECT_EQ(m_storage.GetOwnerWindow(), m_pWnd);
  EXPECT_NE(m_storage.GetTechGroup(u"Diz_Light", TRUE), nullptr);
  // The panes share the window from its creation: the tree on the left, the table beside it.
  CRect tree;
  CRect table;
  pTree->GetWindowRect(&tree);
  m_pWnd->GetTablePane()->GetWindowRect(&table);
  EXPECT_GT(tree.Width(), 0);
  EXPECT_GT(tree.Height(), 500);
  EXPECT_GT(table.left, tree.left);
  EXPECT_GT(table.Width(), 500);
}

TEST_F(SchedulerWnd, TheTreeAttachedToNoProjectLetsGoOfTheStorageAndAttachedAgainMakesTheWindowItsOwner) {
  CFPMTreeAuswahl* pTree = m_pWnd->GetTreePane();
  pTree->SendMessage(CFahrplanWnd::kMsgProjectLoaded, 0, 0);
  EXPECT_EQ(pTree->GetStorage(), nullptr);
  EXPECT_EQ(m_storage.GetOwnerWindow(), nullptr);
  pTree->SendMessage(CFahrplanWnd::kMsgProjectLoaded, 0, reinterpret_cast<LPARAM>(&m_projekt));
  EXPECT_EQ(pTree->GetStorage(), &m_storage);
  EXPECT_EQ(m_storage.GetOwnerWindow(), m_pWnd);
  // A tree outside a scheduler window takes the storage and leaves its owner alone.
  CFPMTreeAuswahl alone;
  ASSERT_TRUE(alone.Create(WS_CHILD, CRect(0, 0, 100, 100), &m_frame, 300));
  alone.SendMessage(CFahrplanWnd::kMsgProjectLoaded, 0, reinterpret_cast<LPARAM>(&m_projekt));
  EXPECT_EQ(alone.GetStorage(), &m_storage);
  EXPECT_EQ(m_storage.GetOwnerWindow(), m_pWnd);
  alone.DestroyWindow();
}

TEST_F(SchedulerWnd, ADelegatedCommandReachesThePanes) {
  m_pWnd->SendMessage(CFahrplanWnd::kMsgDelegateCommand, CDizLightTree::kCmdCreate, 0);
  const CTechGroup* pGroup = m_storage.GetTechGroup(u"Diz_Light", TRUE);
  ASSERT_NE(pGroup, nullptr);
  EXPECT_NE(pGroup->GetSchedules().FindByName(u"New schedule1", TRUE), nullptr);
}

TEST_F(SchedulerWnd, TheStoragesRefreshKeepsTheTreesLook) {
  CFPMTreeAuswahl* pTree = m_pWnd->GetTreePane();
  m_pWnd->SendMessage(CFahrplanWnd::kMsgDelegateCommand, CDizLightTree::kCmdCreate, 0);
  pTree->SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  m_pWnd->RefreshFromStorage();
  const HTREEITEM hRoot = pTree->GetRootItem();
  EXPECT_TRUE(pTree->GetItemState(hRoot, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(pTree->GetItemText(pTree->GetChildItem(hRoot)), CString(u"New schedule1"));
}

TEST_F(SchedulerWnd, ThePopupMenuHasItsFortyTwoSubmenusAndTheTreeItsPictures) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(u"IDR_POPUP_FAHRPLAN"));
  EXPECT_EQ(menu.GetMenuItemCount(), 42);
  const struct {
    int nPopup;
    UINT nCommand;
  } cases[] = {{0, 57603}, {1, 5152}, {3, 5154}, {7, 4848}, {23, 5211}, {25, 5212}, {39, 5156}, {40, 5155}, {41, 5162}};
  for (const auto& c : cases) {
    CMenu* pPopup = menu.GetSubMenu(c.nPopup);
    ASSERT_NE(pPopup, nullptr) << c.nPopup;
    CString strText;
    EXPECT_GT(pPopup->GetMenuString(c.nCommand, strText, MF_BYCOMMAND), 0) << c.nPopup;
  }
  menu.DestroyMenu();
  CImageList* pImages = m_pWnd->GetTreePane()->GetImageList(TVSIL_NORMAL);
  ASSERT_NE(pImages, nullptr);
  EXPECT_EQ(pImages->GetImageCount(), 42);
}

TEST_F(SchedulerWnd, ACloseGuardOutsideAScreenHoldsNothing) {
  const CScreenCloseGuard guard(m_pWnd);
  EXPECT_EQ(guard.GetScreen(), nullptr);
}

TEST_F(SchedulerWnd, ASelectedNodeTellsTheScreenItsKindUnlessAReloadTurnsItIntoARefresh) {
  CFPMTreeAuswahl* pTree = m_pWnd->GetTreePane();
  m_pWnd->SendMessage(CFahrplanWnd::kMsgDelegateCommand, CDizLightTree::kCmdCreate, 0);
  pTree->SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  const HTREEITEM hRoot = pTree->GetRootItem();
  const HTREEITEM hSchedule = pTree->GetChildItem(hRoot);
  ASSERT_NE(hSchedule, nullptr);
  m_frame.reported.clear();
  pTree->SelectItem(hRoot);
  pTree->SelectItem(hSchedule);
  using Report = std::pair<WPARAM, LPARAM>;
  EXPECT_EQ(m_frame.reported, (std::vector<Report>{{kFpmItemRoot, TRUE}, {kFpmItemSchedule, FALSE}}));

  m_frame.reported.clear();
  m_storage.ReloadNotice = 1;
  pTree->SelectItem(hRoot);
  EXPECT_TRUE(m_frame.reported.empty());
  EXPECT_EQ(m_storage.ReloadNotice, 0);
}

TEST_F(SchedulerWnd, ASchedulesWeekComesBackWhenTheScheduleIsSelectedAgain) {
  CFPMTreeAuswahl* pTree = m_pWnd->GetTreePane();
  m_pWnd->SendMessage(CFahrplanWnd::kMsgDelegateCommand, CDizLightTree::kCmdCreate, 0);
  pTree->SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  const HTREEITEM hSchedule = pTree->GetChildItem(pTree->GetRootItem());
  ASSERT_NE(hSchedule, nullptr);
  CDizLightTable& table = *m_pWnd->GetTablePane();
  pTree->SelectItem(hSchedule);
  const int nRows = table.GetRowCount();
  ASSERT_GT(nRows, 1);
  pTree->SelectItem(pTree->GetRootItem());
  EXPECT_EQ(table.GetRowCount(), 0);
  pTree->SelectItem(hSchedule);
  EXPECT_EQ(table.GetRowCount(), nRows);
}

TEST_F(SchedulerWnd, ADiscardShowsTheStorageAnewAndOnlyAReloadReportThatIsNoDenialTakesTheNotice) {
  CFPMTreeAuswahl* pTree = m_pWnd->GetTreePane();
  pTree->Expand(pTree->GetRootItem(), TVE_EXPAND);
  auto* pExtra = new CFahrplan(&m_projekt, u"Diz_Light");
  pExtra->SetName(u"Extra", FALSE);
  ASSERT_TRUE(m_storage.GetTechGroup(u"Diz_Light", TRUE)->AddFahrplan(pExtra, CString()));
  m_storage.DiscardChanges();
  const HTREEITEM hFirst = pTree->GetChildItem(pTree->GetRootItem());
  ASSERT_NE(hFirst, nullptr);
  EXPECT_EQ(pTree->GetItemText(hFirst), CString(u"Extra"));

  const struct {
    WPARAM wParam;
    LPARAM lParam;
    BYTE byNoticeAfter;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    m_storage.ReloadNotice = 1;
    m_pWnd->SendMessage(CFahrplanWnd::kMsgDataReplaced, c.wParam, c.lParam);
    EXPECT_EQ(m_storage.ReloadNotice, c.byNoticeAfter) << c.wParam << " " << c.lParam;
  }
  EXPECT_EQ(pTree->GetItemText(pTree->GetChildItem(pTree->GetRootItem())), CString(u"Extra"));
}

TEST_F(SchedulerWnd, TheInsertKeyOnAScheduleCreatesANewScheduleAndOnTheRootWithoutRightsNothing) {
  CFPMTreeAuswahl* pTree = m_pWnd->GetTreePane();
  const CTechGroup* pGroup = m_storage.GetTechGroup(u"Diz_Light", TRUE);
  ASSERT_NE(pGroup, nullptr);
  pTree->SelectItem(pTree->GetRootItem());
  pTree->SendMessage(WM_KEYDOWN, VK_INSERT, 0);
  EXPECT_EQ(pGroup->GetFahrplanCount(), 0);
  m_pWnd->SendMessage(CFahrplanWnd::kMsgDelegateCommand, CDizLightTree::kCmdCreate, 0);
  pTree->SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  pTree->SelectItem(pTree->GetChildItem(pTree->GetRootItem()));
  pTree->SendMessage(WM_KEYDOWN, VK_INSERT, 0);
  pTree->SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  EXPECT_NE(pGroup->FindFahrplan(u"New schedule2"), nullptr);
}

}  // namespace
