// The state list's configuration sheet on the headless display: the pages the parameters'
// input shows, what each page reads from and writes into the working copy, and OK and cancel.
#include "ZustandTesting.h"

#include "../../Verrieg/tests/VerriegTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "vynor/Energy/ZustPages.h"
#include "vynor/Energy/ZustandTexts.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/MainFrame/vynOrSheet.h"

namespace {

using zustand_test::Utf8;
using zustand_test::ZustandTest;

using sollwert_test::Script;

// Returns the raw window handle, since the Win32 calls in these helpers take a handle and not an
// MFC object.
HWND Item(CWnd* pPage, int nId) { return ::GetDlgItem(pPage->m_hWnd, nId); }
bool Enabled(CWnd* pPage, int nId) { return ::IsWindowEnabled(Item(pPage, nId)) != FALSE; }
void Click(CWnd* pPage, int nId) {
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(pPage, nId)));
}
// CheckDlgButton changes the tick without notifying the parent, so the click message must follow
// for the page's handler to run. The state has to be set first, because the handler finds the
// button as it stands.
void Check(CWnd* pPage, int nId, bool bOn) {
  ::CheckDlgButton(pPage->m_hWnd, nId, bOn ? BST_CHECKED : BST_UNCHECKED);
  Click(pPage, nId);
}
void SetText(CWnd* pPage, int nId, const char16_t* pszText) { ::SetWindowText(Item(pPage, nId), pszText); }
std::string Text(CWnd* pPage, int nId) {
  CString text;
  CWnd::FromHandle(Item(pPage, nId))->GetWindowText(text);
  return Utf8(text);
}

// Each test hands RunInput the steps to carry out while the sheet is open, and the steps reach the
// pages through pSheet. Results that live in windows must be copied into locals inside a step,
// because the sheet is gone once RunInput returns. The stored parameters can still be read
// afterwards through Filter().
class ZustPagesTest : public ZustandTest {
 protected:
  verrieg_test::ApplicationKind kind{2};
  CFktBild function{plant.get()};
  CvynOrSheet* pSheet = nullptr;

  CZustPara& Filter() { return *static_cast<CZustPara*>(function.GetFilter()); }
  // The function's parameters edited on the sheet with the steps, ended with OK or Cancel.
  BOOL RunInput(const CZustPara& para, std::vector<std::function<void()>> steps, int nEnd = IDOK) {
    // Creating and assigning the filter on each call makes several runs within one test
    // independent of what an earlier run stored.
    EXPECT_TRUE(function.CreateFilter(plant.get(), RUNTIME_CLASS(CZustPara)));
    Filter().Assign(&para);
    CvynOrSheet sheet(plant.get(), IDS_ZUST_CONFIGURATION);
    pSheet = &sheet;
    // The closing command is added last, so it comes after the test's own steps. The steps vector
    // is taken by value, so the caller's list is not changed.
    steps.push_back([&sheet, nEnd] { sheet.SendMessage(WM_COMMAND, nEnd, 0); });
    Script script(steps);
    const BOOL bResult = Filter().Input(&sheet, &function);
    // The sheet is a local of this call, so the pointer must not outlive it. Page() is usable only
    // from within a step.
    pSheet = nullptr;
    return bResult;
  }
  // A property page gets its window when it is first activated, so the page is made active before
  // its controls are used. Tests also call this just to have a page created and take part in the
  // confirmation.
  CWnd* Page(int nIndex) {
    pSheet->SetActivePage(nIndex);
    return pSheet->GetPage(nIndex);
  }
};

TEST_F(ZustPagesTest, TheRuntimeShowsFourPagesAndTheConfigurationSideTheModifiablePageAsFifth) {
  // Kind 2 gives four pages and kind 1 adds the fifth. The inner object replaces the fixture's
  // kind 2 for the length of one pass.
  for (BYTE byKind : {BYTE{2}, BYTE{1}}) {
    SCOPED_TRACE(int{byKind});
    verrieg_test::ApplicationKind side(byKind);
    std::vector<std::string> captions;
    int nPages = 0;
    RunInput(Para(), {[&] {
      // Count and captions are collected in one step, without activating the pages, since the
      // sheet exists only during the run.
      nPages = pSheet->GetPageCount();
      for (int n = 0; n < nPages; ++n) captions.push_back(Utf8(static_cast<CvynOrPage*>(pSheet->GetPage(n))->GetCaption()));
    }}, IDCANCEL);
    EXPECT_EQ(nPages, byKind == 1 ? 5 : 4);
    std::vector<std::string> expected = {"", "Status", "Exclusion status", ""};
    if (byKind == 1) expected.push_back("Modifyable states");
    EXPECT_EQ(captions, expected);
  }
}

TEST_F(ZustPagesTest, OkAssignsTheWorkingCopyBackAndCancelLeavesTheFilterAsItWas) {
  // Both endings make the same edits, so the ending alone decides the outcome: Cancel must leave
  // criterion 0 and no pattern, OK must store 1 and "P*".
  for (int nEnd : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(nEnd);
    const BOOL bResult = RunInput(Para(), {[&] {
                                    CWnd* pPage = Page(0);
                                    Check(pPage, IDC_ZUST_NAME_CRIT, true);
                                    SetText(pPage, IDC_ZUST_NAME, u"P*");
                                  }},
                                  nEnd);
    EXPECT_EQ(bResult, nEnd == IDOK);
    EXPECT_EQ(Filter().m_nNameCriterion, nEnd == IDOK ? 1 : 0);
    EXPECT_EQ(Utf8(Filter().m_strNamePattern), nEnd == IDOK ? "P*" : "");
  }
}

TEST_F(ZustPagesTest, TheFilterPageSplitsTheMaximumAgeAndEnablesByModeAndCriteria) {
  CZustPara para = Para();
  // 90061 = 86400 + 3600 + 60 + 1, which is one day, one hour, one minute and one second.
  para.m_nMaxAge = 90061;
  // With the time criterion on and the name criterion left at 0, the hours must be enabled and the
  // name field disabled on the same page.
  para.m_nTimeCriterion = 1;
  std::vector<std::string> age;
  bool bTimeOn = false, bNameOff = false, bReferenceOff = false, bExceptionalCriteriaOff = false, bReferenceOn = false;
  bool bDriverAlways = false;
  RunInput(para, {[&] {
    CWnd* pPage = Page(0);
    for (int nId : {IDC_ZUST_DAYS, IDC_ZUST_HOURS, IDC_ZUST_MINUTES, IDC_ZUST_SECONDS}) age.push_back(Text(pPage, nId));
    bTimeOn = Enabled(pPage, IDC_ZUST_HOURS);
    bNameOff = !Enabled(pPage, IDC_ZUST_NAME);
    bReferenceOff = !Enabled(pPage, IDC_ZUST_REFERENCE);
    ::CheckRadioButton(pPage->m_hWnd, IDC_ZUST_MODE_CRITERIA, IDC_ZUST_MODE_EXCEPTIONAL, IDC_ZUST_MODE_EXCEPTIONAL);
    // CheckRadioButton only moves the selection. The click message makes the page work out again
    // what is enabled.
    Click(pPage, IDC_ZUST_MODE_EXCEPTIONAL);
    // The hours were enabled a moment ago through the time criterion, so this shows that the mode
    // overrides the criteria, and that the criterion's own check box is disabled too.
    bExceptionalCriteriaOff = !Enabled(pPage, IDC_ZUST_NAME_CRIT) && !Enabled(pPage, IDC_ZUST_HOURS);
    bReferenceOn = Enabled(pPage, IDC_ZUST_REFERENCE) && Enabled(pPage, IDC_ZUST_REFERENCE_LABEL);
    bDriverAlways = Enabled(pPage, IDC_ZUST_DRIVER_CRIT) && Enabled(pPage, IDC_ZUST_AT_OPEN);
  }}, IDCANCEL);
  EXPECT_EQ(age, (std::vector<std::string>{"1", "1", "1", "1"}));
  EXPECT_TRUE(bTimeOn);
  EXPECT_TRUE(bNameOff);
  EXPECT_TRUE(bReferenceOff);
  EXPECT_TRUE(bExceptionalCriteriaOff);
  EXPECT_TRUE(bReferenceOn);
  EXPECT_TRUE(bDriverAlways);
}

TEST_F(ZustPagesTest, EntryZeroOfAnAlarmListAndTheSingleEntriesExcludeEachOther) {
  std::vector<int> afterSingle, afterAll;
  RunInput(Para(), {[&] {
    CWnd* pPage = Page(0);
    auto* pList = static_cast<CListBox*>(CWnd::FromHandle(Item(pPage, IDC_ZUST_GROUPS)));
    // An empty group list shows entry 0 selected.
    afterSingle.push_back(pList->GetSel(0) > 0);
    pList->SetItemData(pList->AddString(u"G1"), 1);
    pList->SetItemData(pList->AddString(u"G2"), 2);
    // SetSel sends no notification to the parent, so the lambda sends LBN_SELCHANGE itself. The
    // caret is put on the changed line first, as a user's click would do, because in a
    // multiple-selection list the message alone doesn't tell which line changed.
    const auto change = [&](int nLine, bool bOn) {
      pList->SetSel(nLine, bOn);
      pList->SetCaretIndex(nLine, FALSE);
      pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUST_GROUPS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->m_hWnd));
    };
    // Selecting G2 must clear entry 0, giving 0, 0, 1 after the initial 1 in afterSingle.
    // Selecting entry 0 next must clear G2, giving 1, 0, 0.
    change(2, true);
    for (int n = 0; n < 3; ++n) afterSingle.push_back(pList->GetSel(n) > 0);
    change(0, true);
    for (int n = 0; n < 3; ++n) afterAll.push_back(pList->GetSel(n) > 0);
    change(2, true);  // G2 alone at confirmation
  }});
  EXPECT_EQ(afterSingle, (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(afterAll, (std::vector<int>{1, 0, 0}));
  // The stored list starts with its count: 1 entry, then group number 2.
  EXPECT_EQ(Filter().m_alarmGroups, (std::vector<WORD>{1, 2}));
  // Entry 0 alone stores the count 0.
  RunInput(Para(), {});
  EXPECT_EQ(Filter().m_alarmGroups, (std::vector<WORD>{0}));
}

TEST_F(ZustPagesTest, TheDriverListShowsEveryDriverAndAnUnknownIdStoresMinusOne) {
  // The combo box line is built from the driver's name and description, joined by " - ".
  pDriver->SetDescription(u"Line 1 simulation");
  CZustPara para = Para();
  para.m_dwDriverId = 7;
  std::string selected;
  RunInput(para, {[&] {
    auto* pCombo = static_cast<CComboBox*>(CWnd::FromHandle(Item(Page(0), IDC_ZUST_DRIVER)));
    CString text;
    pCombo->GetLBText(pCombo->GetCurSel(), text);
    selected = Utf8(text);
  }});
  EXPECT_EQ(selected, "Line 1 - Line 1 simulation");
  EXPECT_EQ(Filter().m_dwDriverId, 7u);
  // No driver in the list has the id 99. Confirming without touching anything is enough to replace
  // it by 0xFFFFFFFF, which is -1 as a DWORD.
  para.m_dwDriverId = 99;
  RunInput(para, {});
  EXPECT_EQ(Filter().m_dwDriverId, 0xFFFFFFFFu);
}

TEST_F(ZustPagesTest, InExceptionalModeConfirmingLeavesTheListsTheAgeTheDriverAndTheStatusPatterns) {
  CZustPara para = Para();
  para.m_nExceptionalMode = 1;
  // One group with the number 5. The age, the driver and the status bits below are also set off
  // their defaults, so that a page writing its controls back would show.
  para.m_alarmGroups = {1, 5};
  para.m_nMaxAge = 77;
  // Confirming in criteria mode turns this unknown id into -1, as the test before shows. Here it
  // must come back as 99.
  para.m_dwDriverId = 99;
  para.m_ullStatusPattern = 0x10;
  para.m_ullStatusMask = 0x30;
  RunInput(para, {[&] {
                    // SetWindowText also works on disabled controls, so the hours field does hold
                    // "5" at confirmation and the page must ignore it. The reference file, the
                    // identification pattern and the value are still taken over in this mode.
                    CWnd* pPage = Page(0);
                    SetText(pPage, IDC_ZUST_REFERENCE, u"exceptions.txt");
                    SetText(pPage, IDC_ZUST_IDENT, u"I*");
                    SetText(pPage, IDC_ZUST_VALUE, u"4.5");
                    SetText(pPage, IDC_ZUST_HOURS, u"5");
                  },
                  [&] { Page(1); }});
  const CZustPara& stored = Filter();
  EXPECT_EQ(stored.m_alarmGroups, (std::vector<WORD>{1, 5}));
  EXPECT_EQ(stored.m_nMaxAge, 77);
  EXPECT_EQ(stored.m_dwDriverId, 99u);
  // The second step opened the status page, so that page was there at confirmation and still left
  // pattern and mask alone.
  EXPECT_EQ(stored.m_ullStatusPattern, 0x10u);
  EXPECT_EQ(stored.m_ullStatusMask, 0x30u);
  EXPECT_EQ(Utf8(stored.m_strReferenceFile), "exceptions.txt");
  EXPECT_EQ(Utf8(stored.m_strIdentPattern), "I*");
  EXPECT_EQ(stored.m_dValue, 4.5);
}

TEST_F(ZustPagesTest, AStatusButtonGivesTheBitsStateAndItsCycleToZeroKeepsThePatternBit) {
  CZustPara para = Para();
  // Only the status criterion is on. The exclusion page depends on a criterion of its own, which
  // stays 0, so its buttons must be disabled.
  para.m_nStatusCriterion = 1;
  para.m_ullStatusPattern = 0x1;
  // A bit in the mask counts, and the pattern then tells which state is wanted. Bit 0 is in both
  // and shows 2 (set), bit 1 is only in the mask and shows 1 (clear), bit 2 is in neither and
  // shows 0 (ignored).
  para.m_ullStatusMask = 0x3;
  std::vector<int> states;
  bool bEnabled = false, bExclusionDisabled = false;
  std::string label;
  RunInput(para, {[&] {
    auto* pPage = static_cast<CZustStatusPage*>(Page(1));
    for (int nBit : {0, 1, 2}) states.push_back(pPage->GetBitButton(nBit)->GetCheck());
    bEnabled = pPage->GetBitButton(0)->IsWindowEnabled() != FALSE;
    CString text;
    pPage->GetBitButton(8)->GetWindowText(text);
    label = Utf8(text);
    // Bit 0: set (2) → ignored (0); the pattern keeps it.
    Click(pPage, IDC_STATUS_BIT_FIRST + 0);
    // Bit 2: ignored (0) → clear (1).
    Click(pPage, IDC_STATUS_BIT_FIRST + 2);
    auto* pExclusion = static_cast<CZustStatusPage*>(Page(2));
    bExclusionDisabled = pExclusion->GetBitButton(0)->IsWindowEnabled() == FALSE;
  }});
  EXPECT_EQ(states, (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(bEnabled);
  EXPECT_TRUE(bExclusionDisabled);
  EXPECT_EQ(label, "NET_SEL");
  EXPECT_EQ(Filter().m_ullStatusPattern, 0x1u);
  // Ignoring bit 0 takes it out of the mask, and requiring bit 2 clear adds it: 0x3 becomes 0x2,
  // then 0x6. The pattern stays 0x1, since neither click sets a pattern bit and an ignored bit
  // keeps its old one.
  EXPECT_EQ(Filter().m_ullStatusMask, 0x6u);
}

TEST_F(ZustPagesTest, TheOutputPageKeepsTheColumnOrderAndItsSequenceTextInStep) {
  struct Case {
    const char* pszName;
    std::vector<WORD> order;
    // Indexed by column, not by the ids used in the order: index 0 is id 1, index 1 is id 2 and
    // index 6 is id 8.
    std::array<LONG, 7> shown;
    std::string sequence;
    std::vector<WORD> kept;
  };
  // The second case drops the repeated 2 and the 7, which names no column, so {2, 7, 2, 1} becomes
  // {2, 1}. In the third case the shown columns missing from the order are added behind the 8 as
  // 1, 2, 6, 5, 3, 4, which is not the order of the ids. Ids 5 and 6 both appear as "Status", and
  // two spaces follow each title.
  const Case cases[] = {
      {"default", {1, 5, 6, 8}, {1, 0, 0, 0, 1, 1, 1}, "TTA  Status  Status  Time  ", {1, 5, 6, 8}},
      {"repetition and 7", {2, 7, 2, 1}, {1, 1, 0, 0, 0, 0, 0}, "Identification  TTA  ", {2, 1}},
      {"shown but missing", {8}, {1, 1, 1, 1, 1, 1, 1}, "Time  TTA  Identification  Status  Status  Value  Unit  ",
       {8, 1, 2, 6, 5, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    CZustPara para = Para();
    para.m_columnOrder = c.order;
    para.m_shown = c.shown;
    std::string sequence;
    RunInput(para, {[&] { sequence = Text(Page(3), IDC_ZUST_SEQUENCE); }});
    EXPECT_EQ(sequence, c.sequence);
    EXPECT_EQ(Filter().m_columnOrder, c.kept);
  }
}

TEST_F(ZustPagesTest, TheColumnSwitchesMoveTheirColumnsAndOneIdentifyingColumnStaysShown) {
  CZustPara para = Para();
  // Identification is the only column shown at the start, so nothing else could identify a row if
  // it were switched off.
  para.m_shown = {0, 1, 0, 0, 0, 0, 0};
  para.m_columnOrder = {2};
  bool bIdentStays = false, bWeightOn = false;
  std::string sequence;
  RunInput(para, {[&] {
    CWnd* pPage = Page(3);
    // This switch is refused and the box is ticked again. The same call succeeds further down,
    // once the TTA column is shown and can take over.
    Check(pPage, IDC_ZUST_SHOW_IDENT, false);
    bIdentStays = ::IsDlgButtonChecked(pPage->m_hWnd, IDC_ZUST_SHOW_IDENT) == BST_CHECKED;
    // A column that is switched on goes to the end of the order: {2} becomes {2, 3}, then {2, 3,
    // 1} with TTA. Removing identification leaves {3, 1}.
    Check(pPage, IDC_ZUST_SHOW_VALUE, true);
    bWeightOn = Enabled(pPage, IDC_ZUST_WEIGHT_VALUE) && Enabled(pPage, IDC_ZUST_WIDTH_VALUE);
    Check(pPage, IDC_ZUST_SHOW_TTA, true);
    Check(pPage, IDC_ZUST_SHOW_IDENT, false);
    SetText(pPage, IDC_ZUST_WEIGHT_VALUE, u"150");
    SetText(pPage, IDC_ZUST_OUTPUT_FILE, u"list.xml");
    ::CheckRadioButton(pPage->m_hWnd, IDC_ZUST_FORMAT_CSV, IDC_ZUST_FORMAT_XML, IDC_ZUST_FORMAT_XML);
    sequence = Text(pPage, IDC_ZUST_SEQUENCE);
  }});
  EXPECT_TRUE(bIdentStays);
  EXPECT_TRUE(bWeightOn);
  EXPECT_EQ(sequence, "Value  TTA  ");
  EXPECT_EQ(Filter().m_columnOrder, (std::vector<WORD>{3, 1}));
  EXPECT_EQ(Filter().m_shown, (std::array<LONG, 7>{1, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Filter().m_weight[ZUST_COL_VALUE], 150);
  EXPECT_EQ(Utf8(Filter().m_strOutputFile), "list.xml");
  // The radio button was moved without a click message, so the format is taken from the buttons'
  // state at confirmation.
  EXPECT_EQ(Filter().m_nOutputFormat, 1);
}

TEST_F(ZustPagesTest, TheModifiablePageTicksTheBitsAndWritesTheMaskInEitherMode) {
  // The page at index 4 exists only for kind 1, so this must be in force before the sheet is
  // built.
  verrieg_test::ApplicationKind side(1);
  CZustPara para = Para();
  para.m_nExceptionalMode = 1;
  std::vector<bool> ticked;
  RunInput(para, {[&] {
    CWnd* pPage = Page(4);
    // The default mask 0x80002FF holds bits 0 to 7, 9 and 27, so the first three are ticked and
    // bit 42 is not.
    for (int nBit : {0, 9, 27, 42}) ticked.push_back(::IsDlgButtonChecked(pPage->m_hWnd, IDC_STATUS_BIT_FIRST + nBit) != 0);
    Check(pPage, IDC_STATUS_BIT_FIRST + 0, false);
    Check(pPage, IDC_STATUS_BIT_FIRST + 42, true);
  }});
  EXPECT_EQ(ticked, (std::vector<bool>{true, true, true, false}));
  // Bit 0 is taken out and bit 42 added, although the parameters are in exceptional mode. The
  // shift needs a 64-bit operand, because bit 42 lies beyond a 32-bit integer.
  EXPECT_EQ(Filter().m_ullModifiable, (0x80002FFULL & ~1ULL) | (1ULL << 42));
}

}  // namespace
