// The recipe value list on the headless display: its rows, the in-place editor's commit (range
// ends, a comma, texts that are no number, a secondary unit, an unchanged raw value, Escape),
// the selection steps, and the values following a chosen variable list.
#include "vynor/Rezeptur/RezeptListCtrl.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MsgBoxTesting.h"
#include "QvUiTesting.h"
#include "RezepturTesting.h"
#include "platform/ui.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Variablen/Units.h"

namespace {

// Records the value changes it is told of.
class RecordingVerw : public CRezepturVerw {
 public:
  using CRezepturVerw::CRezepturVerw;
  // Does not pass the call on to the base class, so a change has no further effect here than the
  // entry in `changes`.
  BOOL OnValueChanged(CRezeptSW* pValue, double dOld) override {
    changes.push_back({pValue, dOld});
    return TRUE;
  }
  std::vector<std::pair<CRezeptSW*, double>> changes;
};

// The manager is declared after the variables and the list after the manager, so on destruction
// the list goes first and the variables outlive the values that refer to them.
class RezeptListTest : public rezeptur_test::RezepturTest {
 protected:
  // The manager is handed the recipe; the fixture keeps plain pointers to it and to its first
  // value and deletes neither.
  RezeptListTest() {
    pRecipe = Recipe(plant, u"Mix", {{&level, 40.0}, {&count, 3.0}});
    verw.AddRecipe(pRecipe);
    pValue = pRecipe->FindValue(&level);
  }
  // The list goes before the popup that is its parent. A test that never called Show has null
  // handles and skips both. The unit is detached because a test may have set a local one, which no
  // longer exists at this point.
  ~RezeptListTest() override {
    if (list.m_hWnd != nullptr) list.DestroyWindow();
    if (hHost != nullptr) ::DestroyWindow(hHost);
    level.SetSecondaryUnit(nullptr);
  }
  // The list in a popup, with the three columns of the recipe dialog, showing the recipe.
  void Show() {
    hHost = ::CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    // A failed assertion leaves only this helper, not the test that called it; the rows checked
    // afterwards would then be missing.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 380, 180),
                            CWnd::FromHandle(hHost), IDC_REZEPT_LIST));
    for (int nColumn = 0; nColumn < 3; ++nColumn) list.InsertColumn(nColumn, u"", LVCFMT_CENTER, 100);
    list.SetRecipe(pRecipe);
    ASSERT_TRUE(list.Fill());
  }
  // Commits the text on an editor of the level's value; whether message 2329 came.
  bool Commit(const char16_t* pszText, bool bExpectRefusal) {
    CRezeptSWEdit edit(&plant, pValue, nullptr, nullptr);
    if (!bExpectRefusal) {
      edit.Commit(pszText);
      return false;
    }
    msgbox_test::Operator refusal(u"Value is outside the valid range.", nullptr, msgbox_test::ClickButton(IDOK));
    edit.Commit(pszText);
    return refusal.found();
  }
  HWND Child(HWND hParent, int nId) { return ::GetDlgItem(hParent, nId); }

  projekt_test::Display display;
  CProjektRT& plant = Projekt();
  // The digits decide how the rows look: two decimals turn 40 into "40.00", none turn the DINT's 3
  // into "3".
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0, QV_TYPE_REAL, 2);
  CVariableRT& count = Variable(plant, 8, u"Count", 0.0, 10.0, QV_TYPE_DINT, 0);
  RecordingVerw verw{&plant};
  CRezeptur* pRecipe = nullptr;
  CRezeptSW* pValue = nullptr;
  CRezeptListCtrl list;
  HWND hHost = nullptr;
};

}  // namespace

// Both ends of the range are allowed, 0 and 100, while 100.01 and -0.5 are refused. A comma counts
// as decimal point and surrounding blanks are ignored, but 12x is refused as a whole instead of
// being read as 12.
TEST_F(RezeptListTest, ACommittedTextIsStoredOnlyWhenItIsAWholeNumberWithinTheMeasuringRange) {
  struct Fall {
    const char16_t* pszText;
    bool bRefused;
    // Refused rows expect 40, the value set before each commit: a refusal must leave the old one
    // in place.
    double dStored;
  } const faelle[] = {
      {u"0", false, 0.0},      {u"100", false, 100.0},  {u"12,5", false, 12.5}, {u" 7 ", false, 7.0},
      {u"100.01", true, 40.0}, {u"-0.5", true, 40.0},   {u"abc", true, 40.0},   {u"12x", true, 40.0},
      {u"", true, 40.0},       {u",", true, 40.0},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.pszText));
    pValue->SetRawValue(40.0);
    verw.changes.clear();
    // Cleared after the value has been reset, so only the commit can raise it again. The qualified
    // name calls the version of CDateiCompile itself, even if a derived class overrides it.
    verw.CDateiCompile::SetModified(0);
    EXPECT_EQ(Commit(fall.pszText, fall.bRefused), fall.bRefused);
    EXPECT_DOUBLE_EQ(pValue->GetSetValue(), fall.dStored);
    // Asserted because the entry is read below. A refused text must not reach the manager at all.
    ASSERT_EQ(verw.changes.size(), fall.bRefused ? 0u : 1u);
    if (!fall.bRefused) {
      EXPECT_DOUBLE_EQ(verw.changes[0].second, 40.0) << "the manager hears the old set value";
    }
    EXPECT_EQ(verw.CDateiCompile::GetModified(), fall.bRefused ? 0u : 1u);
  }
}

TEST_F(RezeptListTest, TheSameRawValueTellsNothingAndASecondaryUnitIsTypedAndShownInItsOwnScale) {
  // Written differently but numerically equal to the stored 40: what counts is the raw value, so
  // there is neither a notification nor a modified mark.
  Commit(u"40.000", false);
  EXPECT_TRUE(verw.changes.empty());
  EXPECT_EQ(verw.CDateiCompile::GetModified(), 0u);

  CSecondaryUnit tenfold(&plant, nullptr);
  // Factor 10 means shown value = raw value x 10. The typed 50 is therefore stored as 50 / 10 = 5,
  // and the list shows 5 x 10 = 50.00 again.
  tenfold.SetFactor(10.0);
  level.SetSecondaryUnit(&tenfold);
  Commit(u"50", false);
  EXPECT_DOUBLE_EQ(pValue->GetRawValue(), 5.0);
  Show();
  EXPECT_EQ(list.GetItemText(0, 1), CString(u"50.00"));
  // 1001 in the tenfold scale is 100.1, beyond the range.
  EXPECT_TRUE(Commit(u"1001", true));
}

TEST_F(RezeptListTest, TheRowsShowNameValueAndUnitAndTheSelectionStopsAtBothEnds) {
  Show();
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), CString(u"Level"));
  EXPECT_EQ(list.GetItemText(0, 1), CString(u"40.00"));
  EXPECT_EQ(list.GetItemText(1, 1), CString(u"3"));
  // Each row carries the pointer to its recipe value as item data, which is how a row is traced
  // back to the value it edits.
  EXPECT_EQ(reinterpret_cast<CRezeptSW*>(list.GetItemData(0)), pValue);
  // Fill selects the first row by itself.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);

  // The first step goes from row 0 to row 1; the second finds no further row and must neither wrap
  // around nor lose the selection.
  list.SelectNext();
  list.SelectNext();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1) << "the last row stays selected";
  // Removes selection and focus, so the following step has no starting row and has to fall back on
  // row 0.
  list.SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  list.SelectPrevious();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0) << "without a selection row 0";
}

// The rows build on each other: Return stores 55, then Escape discards the typed 77 and must leave
// the 55 of the first pass.
TEST_F(RezeptListTest, TheEditorShowsTheLimitsReturnStoresEscapeKeepsAndBothCloseTheEditor) {
  Show();
  struct Fall {
    UINT nKey;
    double dStored;
    const char16_t* pszRow;
  } const faelle[] = {{VK_RETURN, 55.0, u"55.00"}, {VK_ESCAPE, 55.0, u"55.00"}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nKey);
    // Makes sure that row 0, the level, is selected before the editor opens on the selected row.
    list.SelectPrevious();
    ASSERT_TRUE(list.EditValue());
    // The editor and the two limit fields are children of the list itself, so they are looked up
    // there by their ids.
    HWND hEdit = Child(list.m_hWnd, IDC_REZEPT_CHANGE_VALUE);
    ASSERT_NE(hEdit, nullptr);
    EXPECT_EQ(msgbox_test::Text(Child(list.m_hWnd, IDC_REZEPT_MIN)), u"0.00");
    EXPECT_EQ(msgbox_test::Text(Child(list.m_hWnd, IDC_REZEPT_MAX)), u"100.00");
    EXPECT_EQ(::GetFocus(), hEdit);
    ::SetWindowText(hEdit, fall.nKey == VK_RETURN ? u"55" : u"77");
    ::SendMessage(hEdit, WM_KEYDOWN, fall.nKey, 0);
    // The focus is back at once, within the handling of the key, whereas the windows may go later.
    EXPECT_EQ(::GetFocus(), list.m_hWnd);
    EXPECT_DOUBLE_EQ(pValue->GetSetValue(), fall.dStored);
    EXPECT_EQ(list.GetItemText(0, 1), CString(fall.pszRow));
    // Messages are pumped until all three windows are gone. Otherwise the next pass could find the
    // old editor under the same id.
    EXPECT_TRUE(qvui_test::PumpUntil([&] {
      return !::IsWindow(hEdit) && Child(list.m_hWnd, IDC_REZEPT_MIN) == nullptr &&
             Child(list.m_hWnd, IDC_REZEPT_MAX) == nullptr;
    }));
  }
}

// SetVariables makes the recipe follow the given list. No window is needed for this, so Show is
// not called.
TEST_F(RezeptListTest, ChosenVariablesBecomeTheValuesInTheirOrderNumberedAboveTheHighest) {
  CVariableRT& a = Variable(plant, 20, u"A");
  CVariableRT& b = Variable(plant, 21, u"B");
  CVariableRT& c = Variable(plant, 22, u"C");
  list.SetRecipe(pRecipe);
  CPtrList variables;
  // Starts from the variables the recipe already has, Level and Count, so that the new ones are
  // appended behind them.
  list.GetVariables(variables);
  for (CVariableRT* pVariable : {&a, &b, &c}) variables.AddTail(pVariable);
  list.SetVariables(variables);
  std::vector<std::pair<CString, LONG>> values;
  for (POSITION pos = pRecipe->GetFirstValuePosition(); pos != nullptr;) {
    const CRezeptSW* pOne = pRecipe->GetNextValue(pos);
    values.push_back({pOne->GetVariable()->GetName(), pOne->GetOrder()});
  }
  // The values that were there before are renumbered too, so that order numbers rise along the
  // list without a gap.
  const std::vector<std::pair<CString, LONG>> expected = {
      {u"Level", 6}, {u"Count", 7}, {u"A", 8}, {u"B", 9}, {u"C", 10}};
  EXPECT_EQ(values, expected);

  // A shorter list in another order: the unlisted values go, the rest follow the list.
  CPtrList fewer;
  // C is listed twice but gets one value, at its first place. Count, A and B are not listed and
  // disappear. The highest number was 10, so C becomes 11 and Level 12.
  for (CVariableRT* pVariable : {&c, &level, &c}) fewer.AddTail(pVariable);
  list.SetVariables(fewer);
  ASSERT_EQ(pRecipe->GetValueCount(), 2);
  EXPECT_EQ(pRecipe->GetValueAt(0)->GetVariable(), &c);
  EXPECT_EQ(pRecipe->GetValueAt(0)->GetOrder(), 11);
  EXPECT_EQ(pRecipe->GetValueAt(1)->GetVariable(), &level);
  EXPECT_EQ(pRecipe->GetValueAt(1)->GetOrder(), 12);
}
