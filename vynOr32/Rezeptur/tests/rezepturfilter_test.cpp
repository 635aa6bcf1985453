// The recipe screen's parameters and value-list configuration: their records byte for byte at
// each version, the parameter text and copies, and the configured columns in the value list.
#include "vynor/Rezeptur/RezepturFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../MainFrame/tests/DialogTesting.h"
#include "RezepturTesting.h"
#include "platform/ui.h"
#include "vynor/Rezeptur/RezeptListCtrl.h"
#include "vynor/Rezeptur/RezepturTexts.h"

namespace {

using archive_bytes::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// A column record of the configuration at 6500, after its class (tag or reference).
Lay ColumnRecord(const std::u16string& title, WORD wWidth, SHORT nId) {
  // Only the title, the width and the id differ between the default columns; the other fields are
  // the same in each. The id is signed in the class and is written as its 16-bit pattern.
  return Lay().w(6500).w(3).s(title).dw(0).dw(1).w(wWidth).w(2).w(0).w(1).dw(1).dw(0).w(static_cast<WORD>(nId));
}

// The default configuration: its class and record. The first in an archive brings the two
// classes (numbers 1 and 3), a later one refers to them.
Lay DefaultView(bool bFirst) {
  // The archive numbers classes and objects together: the configuration's class is 1, the
  // configuration itself 2, the column class 3. A later reference to a class is that number with
  // the top bit set, hence 0x8001 and 0x8003.
  Lay view;
  if (bFirst) {
    view.newClass("CRezeptView");
  } else {
    view.w(0x8001);
  }
  view.w(0).s(u"Rezepte").w(4).w(4);
  const struct {
    // Titles are stored as written here. The "@" of the second belongs to the stored form only;
    // the list's header shows "Identification".
    const char16_t* pszTitle;
    WORD wWidth;
  } columns[] = {{u"Variable", 190}, {u"@Identification", 190}, {u"Value", 70}, {u"Unit", 50}};
  // Serves as both position and id, 0 to 3. Only the first column of the first configuration
  // brings the column class; the other three refer to it even there.
  SHORT nId = 0;
  for (const auto& column : columns) {
    if (nId == 0 && bFirst) {
      view.newClass("QV_CViewColumn");
    } else {
      view.w(0x8003);
    }
    view.bytes(ColumnRecord(column.pszTitle, column.wWidth, nId++));
  }
  return view;
}

class RezepturFilterTest : public rezeptur_test::RezepturTest {
 protected:
  ~RezepturFilterTest() override {
    // Tests that only check records create no window, so both handles may be null. The list is a
    // child of the host and goes first.
    if (list.m_hWnd != nullptr) list.DestroyWindow();
    if (hHost != nullptr) ::DestroyWindow(hHost);
  }
  // The list control needs a parent window, and a plain static popup serves as one. Called only by
  // tests that look at the list.
  void ShowList() {
    hHost = ::CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 580, 180), CWnd::FromHandle(hHost), 0xD132));
  }
  std::vector<std::u16string> Headers() {
    std::vector<std::u16string> headers;
    for (int n = 0; n < list.GetHeaderCtrl()->GetItemCount(); ++n) {
      char16_t text[64] = {};
      LVCOLUMN column{};
      column.mask = LVCF_TEXT;
      column.pszText = text;
      column.cchTextMax = 64;
      list.GetColumn(n, &column);
      headers.emplace_back(text);
    }
    return headers;
  }
  std::vector<std::u16string> Row(int nRow) {
    std::vector<std::u16string> texts;
    // Reads by list column, as Headers does, so the two results can be compared position by
    // position.
    for (int n = 0; n < list.GetHeaderCtrl()->GetItemCount(); ++n) texts.emplace_back(list.GetItemText(nRow, n).GetString());
    return texts;
  }
  // Changes the configuration only. The list shows the effect after the next SetRecipe and Fill.
  void Hide(CRezeptView& view, SHORT nId) {
    QV_CViewColumn* pColumn = nullptr;
    ASSERT_TRUE(view.FindColumnById(nId, pColumn));
    pColumn->SetVisible(FALSE);
  }

  projekt_test::Display display;
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0, QV_TYPE_REAL, 2);
  CRezeptListCtrl list;
  HWND hHost = nullptr;
};

}  // namespace

TEST_F(RezepturFilterTest, TheRecordHoldsTheConfigurationFromVersion2AndTheBasePartFromVersion3) {
  CRezepturFilter filter(&plant);
  filter.SetFilterRT(1);
  filter.SetRecipeName(u"Mix");
  filter.SetPosition(2);
  // The fields in order: record version 3, run-time setting 1, name, position 2, a zero where the
  // configuration would be, then the base part of two words. The expected records below follow the
  // same pattern.
  const Bytes bare = Lay().w(3).dw(1).s(u"Mix").w(2).w(0).w(6500).w(1);
  EXPECT_EQ(StoredFor(&plant, filter), bare) << "no configuration: the null reference";

  ASSERT_TRUE(filter.CreateDefaultView());
  EXPECT_FALSE(filter.CreateDefaultView());
  const Bytes withView = Lay().w(3).dw(1).s(u"Mix").w(2).bytes(DefaultView(true)).w(6500).w(1);
  EXPECT_EQ(StoredFor(&plant, filter), withView);

  // A second filter in the same archive names both classes by reference.
  CRezepturFilter second(filter);
  // Both filters have to go through one archive, because class numbers are known only within the
  // archive that wrote them. The second record is therefore shorter than the first though it holds
  // the same data.
  const Bytes both = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, &plant, plant.GetGuid(), plant.GetVersion());
    filter.Serialize(ar);
    second.Serialize(ar);
  });
  const Bytes expectedBoth =
      Lay().bytes(withView).w(3).dw(1).s(u"Mix").w(2).bytes(DefaultView(false)).w(6500).w(1);
  EXPECT_EQ(both, expectedBoth);

  struct Fall {
    WORD wVersion;
    Bytes bytes;
    bool bView;
  } const faelle[] = {
      {1, Lay().w(1).dw(2).s(u"A").w(7), false},
      {2, Lay().w(2).dw(2).s(u"A").w(7).w(0), false},
      {2, Lay().w(2).dw(2).s(u"A").w(7).bytes(DefaultView(true)), true},
      {3, Lay().w(3).dw(2).s(u"A").w(7).bytes(DefaultView(true)).w(6500).w(1), true},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.wVersion);
    // Made without a project: it takes the project from the load, which is checked first.
    CRezepturFilter loaded;
    LoadFor(&plant, loaded, fall.bytes);
    EXPECT_EQ(loaded.GetProjekt(), &plant);
    EXPECT_EQ(loaded.GetFilterRT(), 2);
    EXPECT_FALSE(loaded.IsInputRT()) << "only 1 asks at run time";
    EXPECT_EQ(loaded.GetRecipeName(), CString(u"A"));
    EXPECT_EQ(loaded.GetPosition(), 7);
    ASSERT_EQ(loaded.GetView() != nullptr, fall.bView);
    if (fall.bView) {
      EXPECT_EQ(loaded.GetView()->GetColumns().GetCount(), 4);
    }
  }
  CRezeptView loadedView;
  LoadFor(&plant, loadedView, Lay().w(9).s(u"Rezepte").w(0).w(0));
  EXPECT_EQ(loadedView.GetProjekt(), &plant) << "the record version is not checked";
}

TEST_F(RezepturFilterTest, TheParameterTextNamesTheRecipeAndAssignCopiesOrDropsTheConfiguration) {
  CRezepturFilter filter(&plant);
  // Parameter appends to the text it is given, so "Recipes" becomes "Recipes - [*]", with the star
  // for an empty name. The emptied text below ends up as the suffix alone.
  CString text = u"Recipes";
  EXPECT_TRUE(filter.Parameter(text, nullptr));
  EXPECT_EQ(text, CString(u"Recipes - [*]"));
  filter.SetRecipeName(u"X");
  text.Empty();
  filter.Parameter(text, nullptr);
  EXPECT_EQ(text, CString(u" - [X]"));

  filter.CreateDefaultView();
  filter.SetFilterRT(1);
  CRezepturFilter copy(filter);
  ASSERT_NE(copy.GetView(), nullptr);
  // The copy has a configuration of its own and not a shared pointer, so dropping it from the copy
  // below leaves the original's intact.
  EXPECT_NE(copy.GetView(), filter.GetView());
  EXPECT_TRUE(copy.IsInputRT());
  filter.Assign(&filter);
  EXPECT_NE(filter.GetView(), nullptr) << "assigning itself changes nothing";
  CRezepturFilter plain(&plant);
  copy.Assign(&plain);
  EXPECT_EQ(copy.GetView(), nullptr);
  EXPECT_EQ(copy.GetRecipeName(), CString());
}

TEST_F(RezepturFilterTest, TheConfigurationInsertsItsShownColumnsInItsOrderAndFillsInTheLogicalOrder) {
  level.SetTagname(u"L-101");
  CRezepturVerw verw(&plant);
  CRezeptur* pRecipe = Recipe(plant, u"Mix", {{&level, 40.0}});
  verw.AddRecipe(pRecipe);
  CRezeptView view(&plant);
  ASSERT_TRUE(view.CreateDefaultColumns());
  EXPECT_FALSE(view.CreateDefaultColumns());
  ShowList();
  ASSERT_TRUE(list.AttachView(&view));
  list.SetRecipe(pRecipe);
  ASSERT_TRUE(list.Fill());
  EXPECT_EQ(Headers(), (std::vector<std::u16string>{u"Variable", u"Identification", u"Value", u"Unit"}));
  EXPECT_EQ(Row(0), (std::vector<std::u16string>{u"Level", u"L-101", u"40.00", u""}));

  // From here the header order is Variable, Unit, Value. The Value header is now list column 2,
  // which is why its alignment is read back from there.
  Hide(view, REZEPT_COLUMN_IDENTIFICATION);
  ASSERT_TRUE(view.MoveColumnById(0, REZEPT_COLUMN_UNIT));
  QV_CViewColumn* pValue = nullptr;
  ASSERT_TRUE(view.FindColumnById(REZEPT_COLUMN_VALUE, pValue));
  pValue->SetAlignment(0);
  list.SetRecipe(pRecipe);
  list.Fill();
  EXPECT_EQ(Headers(), (std::vector<std::u16string>{u"Variable", u"Unit", u"Value"}));
  EXPECT_EQ(Row(0), (std::vector<std::u16string>{u"Level", u"40.00", u""})) << "rows keep the logical order";
  LVCOLUMN column{};
  column.mask = LVCF_FMT;
  list.GetColumn(2, &column);
  EXPECT_EQ(column.fmt, 0);

  // The set value in list column 1: edited there; hidden, never.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_TRUE(list.EditValue());
  // The focus returns to the list, away from the editor just opened, before the columns are built
  // again.
  list.SetFocus();
  Hide(view, REZEPT_COLUMN_VALUE);
  list.SetRecipe(pRecipe);
  list.Fill();
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_FALSE(list.EditValue());
  // Updating a row still succeeds while its set value has no visible column.
  EXPECT_TRUE(list.UpdateItem(pRecipe->GetValueAt(0)));

  // A new configuration: the one it replaces takes the list's widths first.
  list.SetColumnWidth(0, 123);
  CRezeptView next(&plant);
  next.CreateDefaultColumns();
  ASSERT_TRUE(list.AttachView(&next));
  QV_CViewColumn* pVariable = nullptr;
  ASSERT_TRUE(view.FindColumnById(REZEPT_COLUMN_VARIABLE, pVariable));
  EXPECT_EQ(pVariable->GetWidth(), 123);
  // The configurations are locals of this test while the list belongs to the fixture, so the list
  // must let go of them first.
  list.DetachView();
  EXPECT_EQ(list.GetView(), nullptr);
}

TEST_F(RezepturFilterTest, TheRunTimeChoiceTakesTheSelectedRecipeOnOKAndKeepsEverythingOnCancel) {
  CRezepturVerw saved(&plant);
  for (const char16_t* pszName : {u"Rec1", u"B", u"A"}) saved.AddRecipe(Recipe(plant, pszName, {}));
  ASSERT_TRUE(saved.LoadSave(TRUE));
  // Nothing is added to this manager here; the names the dialog lists come from the file the other
  // one has just stored.
  CRezepturVerw projectRecipes(&plant);
  plant.SetRezepturVerw(&projectRecipes);
  struct Fall {
    int nButton;
    bool bDown;
    BOOL bResult;
    const char16_t* pszName;
    SHORT nPosition;
  } const faelle[] = {{IDOK, false, TRUE, u"Rec1", 2}, {IDOK, true, TRUE, u"Rec1", 2}, {IDCANCEL, true, FALSE, u"Rec", 9}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nButton);
    CRezepturFilter filter(&plant);
    filter.SetRecipeName(u"Rec");
    filter.SetPosition(9);
    CvynOrSheet sheet(&plant, u"Recipe");
    std::vector<std::u16string> entries;
    int nSelected = -1;
    // Input does not return until the sheet closes, so the script acts from within it: it notes
    // the selection first, then presses Down if asked, and ends with the button of the case.
    mainframe_test::Script script({[&] {
      CWnd* pPage = sheet.GetActivePage();
      HWND hList = ::GetDlgItem(pPage->m_hWnd, IDC_REZEPT_LIST);
      nSelected = static_cast<int>(::SendMessage(hList, LB_GETCURSEL, 0, 0));
      if (fall.bDown)
        ::SendMessage(pPage->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REZEPT_DOWN, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(pPage->m_hWnd, IDC_REZEPT_DOWN)));
      ::SendMessage(sheet.m_hWnd, WM_COMMAND, static_cast<WPARAM>(fall.nButton), 0);
    }});
    EXPECT_EQ(filter.Input(&sheet, nullptr), fall.bResult);
    EXPECT_EQ(nSelected, 2) << "the name begins the entry Rec1";
    EXPECT_EQ(filter.GetRecipeName(), CString(fall.pszName)) << "Down at the last entry stays there";
    EXPECT_EQ(filter.GetPosition(), fall.nPosition);
  }
  plant.SetRezepturVerw(nullptr);
}
