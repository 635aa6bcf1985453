// The state list's status dialog on the headless display: the common states of the selected
// rows, the target values a click gives, and the status writes OK sends.
#include "ZustandTesting.h"

#include "../../Sollwert/tests/DialogScript.h"
#include "vynor/Energy/ZustStatusDlg.h"
#include "vynor/Energy/ZustandTexts.h"
#include "vynor/Listen/FilterPageTexts.h"

namespace {

using zustand_test::TestZustand;
using zustand_test::ZustandTest;

using sollwert_test::Script;

void Click(CWnd& dialog, int nId) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, nId)));
}
int Bit(int nBit) { return IDC_STATUS_BIT_FIRST + nBit; }

class ZustStatusDlgTest : public ZustandTest {
 protected:
  TestZustand* pScreen = nullptr;
  CZustStatusDlg* pDialog = nullptr;

  // A, B and C with the statuses, listed in that order.
  void SetUp() override {
    ZustandTest::SetUp();
    Valued(1, u"A", 1, 0x1);
    Valued(2, u"B", 2, 0x3);
    Valued(3, u"C", 3, 0x0);
  }
  TestZustand& OpenWith(const CZustPara& para, std::initializer_list<int> selected) {
    pScreen = &Open(para);
    pScreen->Select(selected);
    return *pScreen;
  }
  // The dialog run on the screen's right click with the steps, then OK or Cancel.
  BOOL RunDialog(std::vector<std::function<void()>> steps, int nEnd = IDOK) {
    BOOL bResult = FALSE;
    pScreen->statusDialog = [&]() {
      CZustStatusDlg dialog(plant.get(), *pScreen->GetList(), *pScreen->GetPara());
      pDialog = &dialog;
      steps.push_back([&dialog, nEnd] { Click(dialog, nEnd); });
      Script script(steps);
      bResult = dialog.DoModal() == IDOK;
      pDialog = nullptr;
      return bResult;
    };
    pScreen->OnRightClick();
    return bResult;
  }
  CZustItem& Row(DWORD dwId) { return *pScreen->FindRow(dwId); }
};

TEST_F(ZustStatusDlgTest, TheButtonsShowTheCommonStatesAndOnlyModifiableBitsAreEnabled) {
  OpenWith(Para(), {0, 1});  // A and B
  std::vector<int> states;
  std::vector<bool> enabled;
  std::string label;
  RunDialog({[&] {
    for (int nBit : {0, 1, 2, 9, 16, 27, 42})
      if (C5StateButt* pButton = pDialog->GetBitButton(nBit)) {
        states.push_back(pButton->GetCheck());
        enabled.push_back(pButton->IsWindowEnabled() != FALSE);
      }
    CString text;
    pDialog->GetBitButton(17)->GetWindowText(text);
    label = zustand_test::Utf8(text);
    EXPECT_EQ(pDialog->GetBitButton(12), nullptr);  // the template has no button for it
  }});
  // Bit 0 set in both, bit 1 mixed, bit 2 reset in both; 16 and 42 may not change.
  EXPECT_EQ(states, (std::vector<int>{2, 0, 1, 1, 0, 1, 0}));
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, false, true, false}));
  EXPECT_EQ(label, "SPONT");
}

TEST_F(ZustStatusDlgTest, OkWithoutAClickChangesNoRowAndWritesNothing) {
  OpenWith(Para(), {0, 1});
  EXPECT_TRUE(RunDialog({}));
  EXPECT_EQ(Row(1).ullStatus, 0x1u);
  EXPECT_EQ(Row(2).ullStatus, 0x3u);
  EXPECT_EQ(rec.nLists, 0);
  EXPECT_TRUE(rec.writes.empty());
}

TEST_F(ZustStatusDlgTest, SettingABitThatIsResetInAllRowsWritesItSetInEachWithTheAgreedMask) {
  OpenWith(Para(), {0, 1});
  EXPECT_TRUE(RunDialog({[&] { Click(*pDialog, Bit(2)); },
                         [&] { EXPECT_EQ(pDialog->GetBitButton(2)->GetCheck(), 2); }}));
  EXPECT_EQ(Row(1).ullStatus, 0x5u);
  EXPECT_EQ(Row(2).ullStatus, 0x7u);
  // The agreed modifiable bits: 0-7, 9 and 27 without the mixed bit 1.
  const ULONGLONG ullMask = 0x80002FDULL;
  ASSERT_EQ(rec.writes.size(), 2u);
  EXPECT_EQ(rec.nLists, 1);
  const std::pair<DWORD, ULONGLONG> expected[] = {{1, 0x5}, {2, 0x7}};
  for (std::size_t n = 0; n < 2; ++n) {
    const auto& write = rec.writes[n];
    EXPECT_EQ(write.dwChannel, expected[n].first);
    EXPECT_EQ(write.ullStatus, expected[n].second);
    EXPECT_EQ(write.ullMask, ullMask);
    EXPECT_EQ(write.dwCommand, DWORD{0x80});
    EXPECT_EQ(write.dValue, 0.0);
  }
  // The rows' status cells show the new bits as the project stores their texts.
  const int nColumn = pScreen->GetColumnIndex(ZUST_COL_STATUS_BITS);
  std::vector<std::string> cells;
  for (int nRow : {0, 1}) cells.push_back(zustand_test::Utf8(pScreen->GetList()->GetItemText(nRow, nColumn)));
  EXPECT_EQ(cells, (std::vector<std::string>{"M1 M3 ", "M1 M2 M3 "}));
}

TEST_F(ZustStatusDlgTest, ChangingBit27AlsoWritesItAsTheValue) {
  OpenWith(Para(), {2});  // C, status 0
  EXPECT_TRUE(RunDialog({[&] { Click(*pDialog, Bit(27)); }}));
  ASSERT_EQ(rec.writes.size(), 1u);
  EXPECT_EQ(rec.writes[0].ullStatus, 1ULL << 27);
  EXPECT_EQ(rec.writes[0].dwCommand, DWORD{0xA0});
  EXPECT_EQ(rec.writes[0].dValue, 1.0);
}

TEST_F(ZustStatusDlgTest, AClickOnABitThatMayNotChangeGoesBackAndAMixedBitStaysEachRowsOwn) {
  OpenWith(Para(), {0, 1});
  EXPECT_TRUE(RunDialog({[&] {
                           pDialog->GetBitButton(16)->SetCheck(2);
                           Click(*pDialog, Bit(16));
                           EXPECT_EQ(pDialog->GetBitButton(16)->GetCheck(), 0);
                         },
                         // Bit 0: set in both, cycled to mixed: each row keeps its own.
                         [&] { Click(*pDialog, Bit(0)); },
                         [&] { EXPECT_EQ(pDialog->GetBitButton(0)->GetCheck(), 0); }}));
  EXPECT_EQ(Row(1).ullStatus, 0x1u);
  EXPECT_EQ(Row(2).ullStatus, 0x3u);
  EXPECT_TRUE(rec.writes.empty());
}

TEST_F(ZustStatusDlgTest, CancelAndAnEmptySelectionWriteNothing) {
  OpenWith(Para(), {0});
  EXPECT_FALSE(RunDialog({[&] { Click(*pDialog, Bit(2)); }}, IDCANCEL));
  EXPECT_EQ(Row(1).ullStatus, 0x1u);
  EXPECT_TRUE(rec.writes.empty());
  pScreen->Select({});
  int nOpened = 0;
  pScreen->statusDialog = [&] { return ++nOpened, TRUE; };
  pScreen->OnRightClick();
  EXPECT_EQ(nOpened, 0);
}

TEST_F(ZustStatusDlgTest, TheModifiableBitsOfTheParametersDecideWhichButtonsAreEnabled) {
  CZustPara para = Para();
  para.m_ullModifiable = (1ULL << 16) | (1ULL << 42);
  OpenWith(para, {0});
  std::vector<bool> enabled;
  RunDialog({[&] {
    for (int nBit : {0, 16, 42}) enabled.push_back(pDialog->GetBitButton(nBit)->IsWindowEnabled() != FALSE);
  }});
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, true}));
}

}  // namespace
