// The recipe table in a screen window on the headless display: its layout after the screen's
// column parameters, the cells it fills from a stored group and recipe, the checks of entries
// and the return to a refused cell, the write-back, the context menu and its commands, the
// watches of visibility variables and interlockings, and the group's accessors by name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RgmPublishedValues.h"
#include "RgmTesting.h"
#include "platform/afx_view.h"
#include "qvtools/QV_Variant.h"
#include "vynor/MainFrame/QV_KeyboardFilter.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektModules.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "uishell_test_util.h"
#include "uiwin_test_util.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_TableTexts.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/RezeptColumnPage.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/SelectionDlg.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HList.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

using namespace rgm_test;

// The columns of "0123456": name, min, max, action, value, unit, value as text.
constexpr int kAction = 3, kValue = 4, kText = 6;

// A screen window whose screen parameters are a recipe filter.
class RecipeScreen : public CBildView {
 public:
  RecipeScreen(CWnd& frame, CProjekt* pProjekt) : CBildView(nullptr), filter(pProjekt) {
    EXPECT_TRUE(Create(nullptr, u"Recipes", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 380), &frame, 0));
  }
  CObject* GetFilter() override { return &filter; }
  CRezeptFilter filter;
};

// A table that counts its beeps and records the menus it would show.
class Table : public CXTableRezept {
 public:
  using CXTableRezept::CXTableRezept;
  void Beep() override { ++beeps; }
  void TrackContextMenu(CMenu& menu, CPoint point) override {
    menuPoint = point;
    menuIds.clear();
    menuStates.clear();
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
      menuIds.push_back(menu.GetMenuItemID(static_cast<int>(i)));
      menuStates.push_back(::GetMenuState(menu.GetSafeHmenu(), i, MF_BYPOSITION));
    }
  }
  // The keyboard screen the table would open, with its filter, instead of opening it.
  BOOL RunKeyboardScreen(CFktBild& function, FKT_QUEUE_ENTRY& entry) override {
    keyboardScreen = function.GetBildumschaltung().GetPicture();
    keyboardProject = function.GetBildumschaltung().GetProjectName();
    keyboardMonitor = function.GetBildumschaltung().GetMonitor();
    keyboard = std::make_unique<QV_CKeyboardFilter>(*static_cast<QV_CKeyboardFilter*>(function.GetFilter()));
    keyboardAt = entry.Rect;
    return TRUE;
  }
  CString keyboardScreen;
  CString keyboardProject;
  SHORT keyboardMonitor = 0;
  std::unique_ptr<QV_CKeyboardFilter> keyboard;
  CRect keyboardAt;
  int beeps = 0;
  CPoint menuPoint{-1, -1};
  std::vector<UINT> menuIds, menuStates;
};

class TableTest : public RgmTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    HXTblRegister(GetModuleHandle(nullptr));
    HWidgetStartup();
    Projekt().SetUserListe(&m_users);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 620, 400, nullptr, nullptr));
    screen = std::make_unique<RecipeScreen>(frame, &Projekt());
    screen->filter.m_strColOrder = u"0123456";
    group = StoredGroup();
  }
  void TearDown() override {
    table.reset();
    screen.reset();
    frame.DestroyWindow();
    uiwin_test::Drain();
    group.reset();
    Projekt().SetUserListe(nullptr);
    vyn::CloseDisplay();
  }

  // A stored group "G" over Level (0..100, two decimals), Speed (0..1000) and Flag (bit), and
  // its recipe "Low": Level 25 and Speed 300 set (action 2), Flag without action.
  CObRezepturenPtr StoredGroup(const char16_t* pszName = u"G") {
    CProjektRT& p = Projekt();
    CObRezepturenPtr made = m_base.CreateGroup(pszName, FALSE);
    EXPECT_TRUE(made);
    pLevel = &Variable(p, 1, u"Level");
    pSpeed = &Variable(p, 2, u"Speed", 0.0, 1000.0, QV_TYPE_REAL, 0);
    pFlag = &Variable(p, 3, u"Flag", 0.0, 1.0, QV_TYPE_BOOL, 0);
    for (auto* pVariable : {pLevel, pSpeed, pFlag}) {
      auto* pKanal = Kanal(p, *pVariable);
      pKanal->SetMinRaw(pVariable->GetRangeMin());
      pKanal->SetMaxRaw(pVariable->GetRangeMax());
      EXPECT_TRUE(made->AddChannel(pKanal));
    }
    EXPECT_TRUE(made->SaveVariables(made->GetVariables(), FALSE));
    CObRezept* pRecipe = made->CreateRecipe(u"Low", 1, FALSE, FALSE, nullptr);
    EXPECT_NE(pRecipe, nullptr);
    for (auto [pszVariable, nType, dValue] : {std::tuple{u"Level", 2L, 25.0}, std::tuple{u"Speed", 2L, 300.0},
                                              std::tuple{u"Flag", 0L, 0.0}}) {
      CObWert* pValue = pRecipe->FindValue(pszVariable);
      pValue->SetType(nType, FALSE);
      pValue->SetValue(dValue, FALSE);
    }
    EXPECT_TRUE(made->SaveRecipes(u"Low", FALSE, FALSE, nullptr));
    return made;
  }

  // The table in the screen, showing the group's recipe.
  Table& Shown(const char16_t* pszRecipe = u"Low", CProjekt* pProjekt = nullptr) {
    table = std::make_unique<Table>(pProjekt != nullptr ? pProjekt : &Projekt());
    EXPECT_TRUE(table->Create(u"T", WS_CHILD | WS_VISIBLE, RECT{0, 0, 580, 300}, screen.get(), 7));
    table->SetGroup(group.get());
    table->SetRecipeName(pszRecipe);
    table->ReloadTable();
    uiwin_test::Drain();
    return *table;
  }
  HWND H() const { return table->GetSafeHwnd(); }

  int Type(int col, int row) {
    table->SelectCell(col, row);
    return table->GetValueType();
  }
  std::u16string Text(int col, int row) {
    table->SelectCell(col, row);
    char16_t buffer[256] = {};
    table->GetValue(HXV_TEXT, buffer, 256);
    return buffer;
  }
  double Number(int col, int row) {
    table->SelectCell(col, row);
    double d = -1;
    table->GetValue(HXV_NUMBER, &d, sizeof d);
    return d;
  }
  WORD Attribute(int col, int row, int nAttribute) {
    table->SelectCell(col, row);
    return XTGetRangeValue(H(), nAttribute);
  }
  // The operator's entry: the value in the cell, then the engine's notification.
  BOOL Enter(int col, int row, double dNumber) {
    table->SelectCell(col, row);
    table->SetValue(HXV_NUMBER, &dNumber);
    return table->OnCellChanged(static_cast<short>(col), static_cast<short>(row));
  }
  BOOL Enter(int col, int row, const char16_t* pszText) {
    table->SelectCell(col, row);
    table->SetValue(HXV_TEXT, pszText);
    return table->OnCellChanged(static_cast<short>(col), static_cast<short>(row));
  }
  DWORD Current() {
    DWORD cell = 0;
    table->GetCurrentCell(&cell);
    return cell;
  }
  CObWert* StoredValue(const char16_t* pszVariable) {
    return group->FindRecipe(u"Low", TRUE, FALSE)->FindValue(pszVariable);
  }

  CUserListe m_users{&Projekt()};
  CObRezepturenBase m_base{&Projekt()};
  CWnd frame;
  std::unique_ptr<RecipeScreen> screen;
  std::unique_ptr<Table> table;
  CObRezepturenPtr group;
  CVariableRT* pLevel = nullptr;
  CVariableRT* pSpeed = nullptr;
  CVariableRT* pFlag = nullptr;
};

std::u16string Title(CXTable& table, int col) {
  char16_t buffer[128] = {};
  table.GetColTitle(col, buffer, 128);
  return buffer;
}

// ---- the column order ----

TEST(RezeptFilterColumns, EachOrderCodeNamesItsColumnAndFieldKind) {
  CRezeptFilter filter;
  filter.m_strColOrder = u"0123456789AZ";
  const int expected[][2] = {{0, 9},  {1, 11}, {2, 12}, {3, 15}, {4, 16}, {5, 17},
                             {6, 21}, {7, 18}, {8, 22}, {9, 10}, {10, 19}};
  for (int i = 0; i < 11; ++i) {
    int nKind = -1;
    EXPECT_EQ(filter.GetOrderColumn(i, nKind), expected[i][0]) << i;
    EXPECT_EQ(nKind, expected[i][1]) << i;
  }
  // A code that names no column, and a position past the end, leave the kind.
  for (int nPosition : {11, 12, -1}) {
    int nKind = 77;
    EXPECT_EQ(filter.GetOrderColumn(nPosition, nKind), 0);
    EXPECT_EQ(nKind, 77);
  }
  // Without a project the widths are the defaults.
  const LONG widths[] = {145, 65, 65, 140, 110, 50, 120, 65, 100, 100, 120};
  for (int i = 0; i < CRezeptFilter::kColumnCount; ++i) EXPECT_EQ(filter.m_nColWidth[i], widths[i]) << i;
  EXPECT_EQ(filter.m_strColOrder.GetLength(), 12);
  EXPECT_EQ(CRezeptFilter().m_strColOrderAll, CString(u"0981234675A"));
}

TEST_F(TableTest, TheNameColumnShowsIdentificationsWhenTheProjectNamesVariablesSoAndNoColumnDoes) {
  CProjektRT& named = Projekt("Named", 6500, "[RT]\r\nVAR_BEZEICHNER=2\r\n");
  CRezeptFilter filter(&named);
  struct Case {
    const char16_t* pszOrder;
    int nKind;
  } cases[] = {{u"012345", 10}, {u"0912345", 9}};
  for (const Case& c : cases) {
    filter.m_strColOrder = c.pszOrder;
    int nKind = 0;
    EXPECT_EQ(filter.GetOrderColumn(0, nKind), 0);
    EXPECT_EQ(nKind, c.nKind) << vyn::Utf16ToUtf8(c.pszOrder);
  }
  CRezeptFilter plain(&Projekt());
  int nKind = 0;
  plain.GetOrderColumn(0, nKind);
  EXPECT_EQ(nKind, 9);
}

// ---- layout ----

TEST_F(TableTest, TheColumnsFollowTheScreensOrderWithTheirTitlesAndWidths) {
  struct Case {
    const char16_t* pszOrder;
    std::vector<std::u16string> titles;
  } cases[] = {
      {u"012345", {u"Variable name", u"min. value", u"max. value", u"Action", u"Value or variable", u"Unit"}},
      {u"0981234675A",
       {u"Variable name", u"Identification", u"Resources label", u"min. value", u"max. value", u"Action",
        u"Value or variable", u"Show value as text", u"Actual value", u"Unit", u"Filter"}},
  };
  for (const Case& c : cases) {
    screen->filter.m_strColOrder = c.pszOrder;
    Table& t = Shown();
    ASSERT_EQ(t.GetCols(), static_cast<int>(c.titles.size()));
    for (int i = 0; i < t.GetCols(); ++i) {
      int nKind = 0;
      const int nColumn = screen->filter.GetOrderColumn(i, nKind);
      EXPECT_EQ(Title(t, i), c.titles[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(t.GetColWidth(i), screen->filter.m_nColWidth[nColumn]) << i;
    }
    EXPECT_EQ(t.GetRows(), 3);
  }
}

TEST_F(TableTest, AnEmptyRecipeNameShowsTheHeadersAndNoRowsAndTheNumberingFollowsTheScreen) {
  Table& t = Shown(u"");
  EXPECT_EQ(t.GetCols(), 7);
  EXPECT_EQ(t.GetRows(), 0);
  EXPECT_EQ(Title(t, 0), u"Variable name");
  EXPECT_TRUE(t.IsColVisible(-1));
  screen->filter.m_byShowRowNr = 0;
  EXPECT_TRUE(t.FillTable());
  EXPECT_FALSE(t.IsColVisible(-1));
  // Without a group nothing is laid out and nothing is saved.
  t.SetGroup(nullptr);
  EXPECT_FALSE(t.FillTable());
  EXPECT_TRUE(t.SaveTable());
}

TEST_F(TableTest, TheActionListShowsUserStatusBeforeLinkAndIsBuiltAgainInTheNewLanguage) {
  Table& t = Shown();
  for (int nPass = 0; nPass < 2; ++nPass) {
    ASSERT_EQ(t.SelectDropList(CXTableRezept::kActionList), 0);
    ASSERT_EQ(t.GetListItemCount(), 11);
    const DWORD values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(t.GetListItemData(i), values[i]) << i;
    char16_t buffer[128] = {};
    t.GetListItemText(9, buffer, 128);
    EXPECT_EQ(std::u16string(buffer), Projekt().Translate(u"@User status").View());
    t.GetListItemText(10, buffer, 128);
    EXPECT_EQ(std::u16string(buffer), Projekt().Translate(u"@Link to variable").View());
    // The language switch lays the table out again and builds the list anew.
    t.SendMessage(WM_RGM_TABLE_LANGUAGE, 0, 0);
  }
}

// ---- the cells ----

TEST_F(TableTest, EachColumnShowsItsItemAndOnlyValuesWithAnActionMayBeChanged) {
  Table& t = Shown();
  // Level: name, limits, action 2, the number with two decimals, as text.
  EXPECT_EQ(Text(0, 0), u"Level");
  EXPECT_EQ(Number(1, 0), 0.0);
  EXPECT_EQ(Number(2, 0), 100.0);
  EXPECT_EQ(Type(kAction, 0), HXV_INTEGER);
  EXPECT_EQ(Number(kAction, 0), 2.0);
  EXPECT_TRUE(t.IsActionCell(kAction, 0));
  EXPECT_EQ(Type(kValue, 0), HXV_NUMBER);
  EXPECT_EQ(Number(kValue, 0), 25.0);
  t.SelectCell(kValue, 0);
  char16_t format[32] = {};
  t.GetFormat(format, 32);
  EXPECT_EQ(std::u16string(format), u"*0.00");
  EXPECT_EQ(Attribute(kValue, 0, kHXPropLocked), 0);
  EXPECT_EQ(Attribute(0, 0, kHXPropLocked), 1);
  EXPECT_EQ(Attribute(kAction, 0, kHXPropLocked), 0);
  EXPECT_EQ(Text(kText, 0), u"25.00");
  // Speed shows no decimals; the bit Flag has no action: "--", locked.
  t.SelectCell(kValue, 1);
  t.GetFormat(format, 32);
  EXPECT_EQ(std::u16string(format), u"*0");
  EXPECT_EQ(Text(kValue, 2), u"--");
  EXPECT_EQ(Attribute(kValue, 2, kHXPropLocked), 1);
  EXPECT_EQ(Text(5, 2), u"");
  EXPECT_EQ(t.GetValueOfCell(kValue, 1), StoredValue(u"Speed"));
  EXPECT_EQ(t.GetActionValue(kAction, 1), StoredValue(u"Speed"));
  EXPECT_EQ(t.GetValueOfCell(kAction, 1), nullptr);

  // The action switched to 2 fills the value cell again: the number, changeable.
  t.SelectCell(kAction, 2);
  const INT modify = 2;
  t.SetValue(HXV_INTEGER, &modify);
  EXPECT_TRUE(t.OnCellChanged(kAction, 2));
  EXPECT_EQ(Number(kValue, 2), 0.0);
  EXPECT_EQ(Attribute(kValue, 2, kHXPropLocked), 0);
}

// The action cells are drop-list cells: they show the action's text, and the operator's choice
// in the opened list is the recipe value's new action.
TEST_F(TableTest, AnActionCellShowsItsActionsTextAndTheChosenItemIsItsNewAction) {
  Table& t = Shown();
  HXTblInfo* pInfo = HXTGetInfo(H());
  const auto shown = [&](int col, int row) {
    LPWSTR text = nullptr;
    HXTGetProp(pInfo->lpT, col, row, kHXPropText, &text);
    return std::u16string(text != nullptr ? text : u"");
  };
  const auto actionText = [&](int nPosition) {
    char16_t buffer[128] = {};
    EXPECT_EQ(t.SelectDropList(CXTableRezept::kActionList), 0);
    t.GetListItemText(nPosition, buffer, 128);
    return std::u16string(buffer);
  };
  // Level and Speed set their values (action 2), Flag has none (action 0).
  EXPECT_EQ(shown(kAction, 0), actionText(2));
  EXPECT_EQ(shown(kAction, 2), actionText(0));
  EXPECT_NE(shown(kAction, 0), u"2");
  t.SendMessage(WM_RGM_TABLE_LANGUAGE, 0, 0);
  EXPECT_EQ(shown(kAction, 1), actionText(2));

  // The operator opens Flag's action cell and chooses "User status" (position 9, action 10).
  t.SetFocus();
  t.GoToCell(kAction, 2, FALSE);
  ASSERT_EQ(HXCtlSetState(pInfo, 5, TRUE), 0);
  HWND control = pInfo->hWndCtl;
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(SendMessage(control, HLM_GETCARET, 0, 0), 0);
  EXPECT_EQ(SendMessage(control, HLM_GETCOUNT, 0, 0), 11);
  SendMessage(control, HLM_SETCARET, 9, 0);
  SendMessage(control, HCM_SETBYUSER, 1, 0);
  HXCtlAcceptEdit(pInfo);
  EXPECT_EQ(Number(kAction, 2), 10.0);
  EXPECT_EQ(shown(kAction, 2), actionText(9));
  // The value cell now takes the user status text.
  EXPECT_EQ(Attribute(kValue, 2, kHXPropLocked), 0);
  EXPECT_NE(t.GetModified(), 0);
}

// The value cells are entry cells: what the operator types into the opened cell is checked as
// an operator's entry; the recipe keeps its value until the table is saved.
TEST_F(TableTest, ANumberTypedIntoAValueCellIsTakenWithinTheLimitsAndRefusedBeyondThem) {
  Table& t = Shown();
  HXTblInfo* pInfo = HXTGetInfo(H());
  struct Case {
    const char16_t* typed;
    double shown;
    int beeps;
  } cases[] = {{u"50", 50.0, 0}, {u"500", 25.0, 1}};  // refused: the recipe's value again
  t.SetFocus();
  for (const Case& c : cases) {
    t.GoToCell(kValue, 0, FALSE);
    ASSERT_EQ(HXCtlSetState(pInfo, 5, TRUE), 0) << vyn::Utf16ToUtf8(c.typed);
    for (const char16_t* p = c.typed; *p != 0; ++p) t.SendMessage(WM_CHAR, *p, 0);
    HXCtlAcceptEdit(pInfo);
    uiwin_test::Drain();
    EXPECT_EQ(Number(kValue, 0), c.shown) << vyn::Utf16ToUtf8(c.typed);
    EXPECT_EQ(t.beeps, c.beeps) << vyn::Utf16ToUtf8(c.typed);
    HXCtlSetState(pInfo, 1, TRUE);
  }
  EXPECT_NE(t.GetModified(), 0);
}

// A recipe of a level the user lacks is shown with every cell locked.
TEST_F(TableTest, ARecipeTheUserMayNotChangeLocksEveryCell) {
  group->FindRecipe(u"Low", TRUE, FALSE)->SetPWLevel(5);
  Table& t = Shown();
  for (int nRow = 0; nRow < t.GetRows(); ++nRow)
    for (int nCol = 0; nCol < t.GetCols(); ++nCol) EXPECT_EQ(Attribute(nCol, nRow, kHXPropLocked), 1) << nCol << "," << nRow;
}

TEST_F(TableTest, TheFilterTextShortensTheTableAndTheRowsStayDense) {
  ASSERT_TRUE(group->SetChannelFilter(u"Flag", u"Pumps"));
  Table& t = Shown();
  t.SetFilterText(u"Pumps");
  ASSERT_TRUE(t.FillTable());
  EXPECT_EQ(t.GetRows(), 1);
  EXPECT_EQ(Text(0, 0), u"Flag");
  EXPECT_EQ(t.GetValueOfCell(kValue, 0), StoredValue(u"Flag"));
  EXPECT_EQ(t.GetValueOfCell(kValue, 1), nullptr);
}

// A variable chosen after the recipe was made gets its value in the recipe, from the variable's
// alternate value, and its row; the rows after it move down by one.
TEST_F(TableTest, AVariableChosenAfterTheRecipeWasMadeShowsItsRowWithItsAlternateValue) {
  CVariableRT& extra = Variable(Projekt(), 4, u"Extra");
  extra.SetAlternateValue(7.5);
  ASSERT_TRUE(group->AddChannel(Kanal(Projekt(), extra)));
  CObKanalList& variables = group->GetVariables();
  variables.AddHead(variables.RemoveTail());
  Table& t = Shown();
  EXPECT_EQ(t.GetRows(), 4);
  EXPECT_EQ(Text(0, 0), u"Extra");
  EXPECT_EQ(Text(kText, 0), u"7.50");
  EXPECT_EQ(Text(0, 1), u"Level");
  EXPECT_EQ(Text(kText, 2), u"300");
  CObRezept* pRecipe = group->FindRecipe(u"Low", TRUE, FALSE);
  ASSERT_NE(pRecipe, nullptr);
  EXPECT_NE(pRecipe->FindValue(u"Extra"), nullptr);
}

TEST_F(TableTest, AnOutOfLimitsEntryBeepsShowsTheStoredValueAndTheSelectionReturnsToIt) {
  Table& t = Shown();
  EXPECT_FALSE(Enter(kValue, 0, 150.0));
  EXPECT_EQ(t.beeps, 1);
  EXPECT_EQ(Number(kValue, 0), 25.0);
  EXPECT_EQ(t.GetReturnCol(), kValue);
  EXPECT_EQ(t.GetReturnRow(), 0);
  // The next move goes back to the refused cell instead.
  EXPECT_FALSE(t.OnMoveCurrentCell(0, 2));
  EXPECT_EQ(Current(), HXCell(kValue, 0));
  EXPECT_EQ(t.GetReturnRow(), -1);
  EXPECT_TRUE(t.OnMoveCurrentCell(0, 2));

  // An accepted entry stays in the cell and shows in the text column; the recipe is untouched.
  EXPECT_TRUE(Enter(kValue, 0, 50.0));
  EXPECT_EQ(Number(kValue, 0), 50.0);
  EXPECT_EQ(Text(kText, 0), u"50.00");
  EXPECT_EQ(StoredValue(u"Level")->GetValue(), 25.0);
  EXPECT_EQ(t.beeps, 1);
}

TEST_F(TableTest, SavingWritesTheChangedCellsIntoTheRecipeAndItsStore) {
  Table& t = Shown();
  // Unchanged: nothing to write.
  EXPECT_TRUE(t.SaveTable());
  EXPECT_TRUE(Enter(kValue, 0, 40.0));
  t.SelectCell(kAction, 1);
  const INT none = 0;
  t.SetValue(HXV_INTEGER, &none);
  t.SetModified(1);
  ASSERT_TRUE(t.SaveTable());
  EXPECT_EQ(t.GetModified(), 0u);
  EXPECT_EQ(StoredValue(u"Level")->GetValue(), 40.0);
  EXPECT_EQ(StoredValue(u"Speed")->GetType(), 0);
  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  CObRezept* pRead = read->FindRecipe(u"Low", TRUE, FALSE);
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->FindValue(u"Level")->GetValue(), 40.0);
  EXPECT_EQ(pRead->FindValue(u"Speed")->GetType(), 0);
}

TEST_F(TableTest, ARefusedCellEndsTheWriteBackThereAndNothingIsSaved) {
  Table& t = Shown();
  double dTooHigh = 2000;
  t.SelectCell(kValue, 1);
  t.SetValue(HXV_NUMBER, &dTooHigh);
  t.SetModified(1);
  EXPECT_FALSE(t.SaveTable());
  EXPECT_EQ(Current(), HXCell(kValue, 1));
  EXPECT_NE(t.GetModified(), 0u);
  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  EXPECT_EQ(read->FindRecipe(u"Low", TRUE, FALSE)->FindValue(u"Speed")->GetValue(), 300.0);
}

// A refused cell in a later row leaves the recipe in memory as it was: neither the accepted row
// before it, nor the refused row's new action and its link, nor the change stamp.
TEST_F(TableTest, ARefusedCellLeavesEveryRowOfTheRecipeInMemoryUnchanged) {
  CObWert* pStoredSpeed = StoredValue(u"Speed");
  pStoredSpeed->SetType(CObWert::kLinkToVariable, FALSE);
  pStoredSpeed->SetLink(CObWert::kSource, CProjektVariable(&Projekt(), pLevel));
  CObRezept* pRecipe = group->FindRecipe(u"Low", TRUE, FALSE);
  pRecipe->SetModified(false);
  Table& t = Shown();
  EXPECT_TRUE(Enter(kValue, 0, 40.0));
  t.SelectCell(kAction, 1);
  const INT modify = 2;
  t.SetValue(HXV_INTEGER, &modify);
  EXPECT_TRUE(t.OnCellChanged(kAction, 1));
  double dTooHigh = 2000;
  t.SelectCell(kValue, 1);
  t.SetValue(HXV_NUMBER, &dTooHigh);
  t.SetModified(1);
  EXPECT_FALSE(t.SaveTable());
  EXPECT_EQ(Current(), HXCell(kValue, 1));
  EXPECT_EQ(StoredValue(u"Level")->GetValue(), 25.0);
  EXPECT_EQ(pStoredSpeed->GetType(), CObWert::kLinkToVariable);
  EXPECT_EQ(pStoredSpeed->GetSourceVariable(), pLevel);
  EXPECT_FALSE(pRecipe->IsModified());
}

// The recipe renamed meanwhile: the save fails and the table keeps what was typed.
TEST_F(TableTest, ARecipeThatIsGoneKeepsTheTableChanged) {
  Table& t = Shown();
  EXPECT_TRUE(Enter(kValue, 0, 40.0));
  t.SetModified(1);
  ASSERT_TRUE(group->RenameRecipe(u"Low", u"High", FALSE, nullptr));
  EXPECT_FALSE(t.SaveTable());
  EXPECT_NE(t.GetModified(), 0u);
  EXPECT_EQ(Number(kValue, 0), 40.0);
}

TEST_F(TableTest, ALinkCellTakesAnotherVariableButNotTheValuesOwn) {
  Table& t = Shown();
  t.GoToCell(kAction, 1, FALSE);
  t.SendMessage(WM_COMMAND, IDS_RGM_ACTION_LINK, 0);
  EXPECT_EQ(Number(kAction, 1), 9.0);
  EXPECT_TRUE(t.IsLinkCell(kValue, 1));
  EXPECT_EQ(Attribute(kValue, 1, kHXPropLocked), 0);
  EXPECT_NE(t.GetModified(), 0u);
  struct Case {
    const char16_t* pszText;
    BOOL bAccepted;
  } cases[] = {{u"Speed", FALSE}, {u"Nowhere", FALSE}, {u"Level", TRUE}};
  for (const Case& c : cases) {
    t.beeps = 0;
    EXPECT_EQ(Enter(kValue, 1, c.pszText), c.bAccepted) << vyn::Utf16ToUtf8(c.pszText);
    EXPECT_EQ(t.beeps, c.bAccepted ? 0 : 1) << vyn::Utf16ToUtf8(c.pszText);
    t.OnMoveCurrentCell(0, 0);
  }
  Enter(kValue, 1, u"Level");
  ASSERT_TRUE(t.SaveTable());
  CObWert* pSpeed = StoredValue(u"Speed");
  EXPECT_EQ(pSpeed->GetType(), CObWert::kLinkToVariable);
  EXPECT_EQ(pSpeed->GetSourceVariable(), pLevel);
}

// The variable texts of the values under the selection, row by row, whichever corner the
// selection started from; cells without a value give none.
TEST_F(TableTest, TheSelectionNamesTheVariablesOfTheValuesUnderItRowByRow) {
  struct Case {
    int nCol1, nRow1, nCol2, nRow2;
    std::vector<CString> texts;
  } cases[] = {
      {kValue, 2, kValue, 0, {u"Level", u"Speed", u"Flag"}},
      {0, 1, kText, 1, {u"Speed"}},
      {kValue, 1, kAction, 0, {u"Level", u"Speed"}},
      {kValue, 0, kAction, 2, {u"Level", u"Speed", u"Flag"}},  // from the top right to the bottom left
      {0, 0, kAction, 2, {}},
  };
  Table& t = Shown();
  for (const Case& c : cases) {
    t.GoToCell(c.nCol1, c.nRow1, FALSE);
    XTGoToCell(H(), c.nCol2, c.nRow2, TRUE);
    CStringList texts;
    texts.AddTail(u"before");
    EXPECT_EQ(CObWert::GetSelectedVariableTexts(t, texts) != FALSE, !c.texts.empty()) << c.nCol1 << "," << c.nRow1;
    ASSERT_EQ(texts.GetCount(), static_cast<INT_PTR>(c.texts.size()) + 1) << c.nCol1 << "," << c.nRow1;
    EXPECT_EQ(texts.RemoveHead(), CString(u"before"));
    for (const CString& text : c.texts) EXPECT_EQ(texts.RemoveHead(), text) << c.nCol1 << "," << c.nRow1;
  }
}

// The selected link cells take the variables chosen in the selection in its order, whether or
// not a cell links a variable now; a cell for which none was chosen keeps its link.
TEST_F(TableTest, TheSelectedLinkCellsTakeTheChosenVariablesInTheirOrder) {
  struct Case {
    std::vector<std::u16string> links, chosen, expected;
  } cases[] = {
      {{u"", u"", u""}, {u"Flag", u"Speed"}, {u"Flag", u"Speed", u""}},
      {{u"", u"Flag", u"Speed"}, {u"Level", u"Speed"}, {u"Level", u"Speed", u"Speed"}},
  };
  for (const Case& c : cases) {
    Table& t = Shown();
    t.GoToCell(kAction, 0, FALSE);
    XTGoToCell(H(), kAction, 2, TRUE);
    t.SetActionOfSelection(CObWert::kLinkToVariable);
    for (int nRow = 0; nRow < 3; ++nRow)
      if (!c.links[nRow].empty()) {
        EXPECT_TRUE(Enter(kValue, nRow, c.links[nRow].c_str()));
      }
    t.GoToCell(kValue, 0, FALSE);
    XTGoToCell(H(), kValue, 2, TRUE);
    uishell_test::ModalScript script({[&] {
      HWND hDialog = ::GetActiveWindow();
      HWND hList = hDialog != nullptr ? ::GetDlgItem(hDialog, IDC_SELECTION_LIST) : nullptr;
      if (hList == nullptr) return false;
      const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
      for (int n = 0; n < nCount; ++n) {
        char16_t line[128] = {};
        ::SendMessage(hList, LB_GETTEXT, n, reinterpret_cast<LPARAM>(line));
        for (const std::u16string& name : c.chosen)
          if (std::u16string(line).rfind(u"\t" + name + u"\t", 0) == 0) ::SendMessage(hList, LB_SETSEL, TRUE, n);
      }
      ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDOK)));
      return true;
    }});
    script.Start();
    t.SendMessage(WM_COMMAND, CXTableRezept::ID_SELECT_LINK_VARIABLES, 0);
    script.Stop();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(script.GaveUp());
    for (int nRow = 0; nRow < 3; ++nRow) EXPECT_EQ(Text(kValue, nRow), c.expected[nRow]) << nRow;
  }
}

// ---- notifications, commands, menu ----

TEST_F(TableTest, EachNotificationIsAnsweredAsTheSelectionAllows) {
  Table& t = Shown();
  struct Case {
    const char* pszName;
    BOOL (*answer)(Table&);
    BOOL bOnPlainCell;
    BOOL bOnActionCell;
  } cases[] = {
      {"double click", [](Table& x) { return x.OnCellDblClick(0, 0); }, TRUE, TRUE},
      {"delete", [](Table& x) { return x.OnDeleteRowOrColumn(); }, FALSE, FALSE},
      {"insert", [](Table& x) { return x.OnInsertRowOrColumn(); }, FALSE, FALSE},
      {"cut", [](Table& x) { return x.OnCut(); }, FALSE, FALSE},
      {"copy", [](Table& x) { return x.OnCopy(); }, TRUE, FALSE},
      {"paste", [](Table& x) { return x.OnPasteCommand(0); }, TRUE, FALSE},
      {"fill down", [](Table& x) { return x.OnFillDown(); }, TRUE, FALSE},
      {"fill right", [](Table& x) { return x.OnFillRight(); }, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    t.GoToCell(kValue, 0, FALSE);
    XTGoToCell(H(), kText, 1, TRUE);
    EXPECT_EQ(c.answer(t), c.bOnPlainCell) << c.pszName;
    // A selection from the bottom right to the top left over an action cell.
    t.GoToCell(kValue, 2, FALSE);
    XTGoToCell(H(), 1, 0, TRUE);
    EXPECT_EQ(c.answer(t), c.bOnActionCell) << c.pszName;
  }
  t.SetGroup(nullptr);
  EXPECT_FALSE(t.OnCellChanged(0, 0));
  EXPECT_FALSE(t.OnMoveCurrentCell(0, 0));
}

TEST_F(TableTest, TheMenuCommandsPutTheirActionCodesIntoTheSelectedActionCells) {
  Table& t = Shown();
  const LONG codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 0};
  for (UINT nID = CXTableRezept::ID_ACTION_FIRST; nID <= CXTableRezept::ID_ACTION_LAST; ++nID) {
    const LONG nCode = codes[nID - CXTableRezept::ID_ACTION_FIRST];
    EXPECT_EQ(CXTableRezept::ActionOfCommand(nID), nCode) << nID;
    t.GoToCell(kAction, 0, FALSE);
    XTGoToCell(H(), kValue, 1, TRUE);
    t.SendMessage(WM_COMMAND, nID, 0);
    EXPECT_EQ(Number(kAction, 0), static_cast<double>(nCode)) << nID;
    EXPECT_EQ(Number(kAction, 1), static_cast<double>(nCode)) << nID;
  }
  // Without action cells in the selection no cell changes, but the table counts as changed.
  t.SetModified(0);
  t.GoToCell(0, 2, FALSE);
  t.SetActionOfSelection(2);
  EXPECT_EQ(Number(kAction, 2), 0.0);
  EXPECT_NE(t.GetModified(), 0u);
}

TEST_F(TableTest, TheContextMenuOffersTheActionsOrTheVariableSelectionAndShiftF10OpensItAtTheCorner) {
  Table& t = Shown();
  // An action cell in the selection: the eleven actions in the list's order.
  t.GoToCell(kAction, 0, FALSE);
  XTGoToCell(H(), kValue, 0, TRUE);
  const CPoint at(40, 50);
  t.ShowContextMenu(&at);
  EXPECT_EQ(t.menuPoint, at);
  EXPECT_EQ(t.menuIds, (std::vector<UINT>{20640, 20630, 20631, 20632, 20633, 20634, 20635, 20636, 20637, 20638,
                                          20639}));
  // Shift+F10 opens the menu at the table's corner moved by (5, 5).
  t.menuPoint = CPoint(-1, -1);
  vyn::InjectKey(VK_SHIFT, true);
  uiwin_test::Drain();
  MSG key{H(), WM_KEYDOWN, VK_F10, 0, 0, {0, 0}};
  EXPECT_TRUE(t.PreTranslateMessage(&key));
  vyn::InjectKey(VK_SHIFT, false);
  uiwin_test::Drain();
  CRect rect;
  t.GetWindowRect(&rect);
  EXPECT_EQ(t.menuPoint, CPoint(rect.left + 5, rect.top + 5));
  EXPECT_FALSE(t.PreTranslateMessage(&key));

  // A link cell alone: the variable selection, enabled while the recipe may be changed.
  t.GoToCell(kAction, 1, FALSE);
  t.SetActionOfSelection(CObWert::kLinkToVariable);
  t.GoToCell(kValue, 1, FALSE);
  t.ShowContextMenu(&at);
  EXPECT_EQ(t.menuIds, (std::vector<UINT>{CXTableRezept::ID_SELECT_LINK_VARIABLES}));
  EXPECT_EQ(t.menuStates[0] & MF_GRAYED, 0u);
  // Neither: no menu.
  t.menuIds.clear();
  t.GoToCell(0, 2, FALSE);
  t.ShowContextMenu(&at);
  EXPECT_TRUE(t.menuIds.empty());
}

// ---- visibility ----

TEST(RecipeTableWatches, TheWaitForFirstValuesIsThreeSecondsOrATenthPerVariable) {
  const std::pair<INT_PTR, DWORD> cases[] = {{0, 3000}, {10, 3000}, {30, 3000}, {31, 3100}, {40, 4000}};
  for (auto [nWatched, dwWait] : cases) EXPECT_EQ(CXTableRezept::VisibilityWaitFor(nWatched), dwWait) << nWatched;
}

class WatchTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Projekt().SetVerbindungsListe(&connections);
    pShow = &Variable(Projekt(), 10, u"ShowSpeed", 0.0, 1.0, QV_TYPE_DINT, 0);
    group->FindChannelByName(u"Speed")->SetVisibilityLink(CProjektVariable(&Projekt(), pShow));
  }
  void TearDown() override {
    table.reset();
    Projekt().SetVerbindungsListe(nullptr);
    TableTest::TearDown();
  }
  void SetShow(double dValue) {
    W value(1);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(1000);
    ASSERT_TRUE(pShow->SetValueW(&value));
  }
  // The value arrives through the connection while the table waits for it.
  static void CALLBACK Deliver(HWND, UINT, UINT_PTR nId, DWORD) {
    ::KillTimer(nullptr, nId);
    pRunning->OnVisibilityArrived();
  }
  // Either the value arrives or the screen replaces the group by another and releases it.
  void OnVisibilityArrived() {
    if (pReplacement != nullptr) {
      table->SetGroup(pReplacement);
      group.reset();
      return;
    }
    SetShow(1);
    // Every table's connection hears of the value.
    for (POSITION pos = connections.GetHeadPosition(); pos != nullptr;) {
      auto* pConnection = static_cast<CVerbindung*>(connections.GetNext(pos));
      if (pConnection->GetName().Find(u"RGM_VIS") == 0) pConnection->OnNewValue(pShow);
    }
  }
  Table& ShownWithDelivery() {
    pRunning = this;
    ::SetTimer(nullptr, 0, 10, Deliver);
    return Shown();
  }

  static inline WatchTest* pRunning = nullptr;
  // The wait pumps the messages of the application's thread.
  CWinApp app{u"rgmtabletest"};
  CVerbindungsListe connections{&Projekt()};
  CVariableRT* pShow = nullptr;
  CObRezepturen* pReplacement = nullptr;
};

TEST_F(WatchTest, ARowShowsOnlyWhileItsVisibilityVariableIsOneAndTheSameGroupIsNotAdvisedAgain) {
  Table& t = ShownWithDelivery();
  EXPECT_EQ(t.GetConnectedGroupName(), CString(u"G"));
  EXPECT_EQ(t.GetVisibilityState(u"ShowSpeed"), 1);
  EXPECT_FALSE(t.IsVisibilityPending(u"ShowSpeed"));
  EXPECT_EQ(t.GetRows(), 3);
  EXPECT_EQ(Text(0, 1), u"Speed");

  // 0 hides the row at once; the same value again redraws nothing.
  CVerbindung* pConnection = CVerbindung::CreateVerbindung(&connections, VERB_KIND_GENERAL, u"RGM_VIS", 0, nullptr, nullptr);
  const int nRedraws = t.GetWatchRedrawCount();
  SetShow(0);
  EXPECT_EQ(pConnection->OnNewValue(pShow), TRUE);
  EXPECT_EQ(t.GetVisibilityState(u"ShowSpeed"), 0);
  EXPECT_EQ(t.GetWatchRedrawCount(), nRedraws + 1);
  EXPECT_EQ(t.GetRows(), 2);
  EXPECT_EQ(Text(0, 1), u"Flag");
  pConnection->OnNewValue(pShow);
  EXPECT_EQ(t.GetWatchRedrawCount(), nRedraws + 1);

  // A reload of the same group keeps the states: nothing is advised again.
  t.ReloadTable();
  EXPECT_EQ(t.GetVisibilityState(u"ShowSpeed"), 0);
  EXPECT_EQ(t.GetRows(), 2);
}

// The first value arrives while the first load waits for it: that load fills the table once.
TEST_F(WatchTest, TheFirstLoadFillsTheTableOnceWhenTheFirstValueArrivesDuringTheWait) {
  Table& t = ShownWithDelivery();
  EXPECT_EQ(t.GetVisibilityState(u"ShowSpeed"), 1);
  EXPECT_EQ(t.GetWatchRedrawCount(), 0);
  EXPECT_EQ(t.GetRows(), 3);
  EXPECT_EQ(Text(0, 1), u"Speed");
}

TEST_F(WatchTest, ATableThatGoesRemovesItsConnectionAndTellsTheMainWindow) {
  app.m_pMainWnd = &frame;
  ShownWithDelivery();
  ASSERT_NE(CVerbindung::CreateVerbindung(&connections, VERB_KIND_GENERAL, u"RGM_VIS", 0, nullptr, nullptr)->GetContext(),
            0u);
  uiwin_test::Drain();
  table.reset();
  MSG msg;
  EXPECT_TRUE(::PeekMessage(&msg, frame.GetSafeHwnd(), WM_RGM_TABLE_GONE, WM_RGM_TABLE_GONE, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_FALSE(CVerbindung::RemoveVerbindung(&connections, VERB_KIND_GENERAL, u"RGM_VIS"));
  app.m_pMainWnd = nullptr;
}

TEST_F(WatchTest, TwoTablesKeepTheirOwnConnectionsAndTheSecondOutlivesTheFirst) {
  Table& first = ShownWithDelivery();
  Table second(&Projekt());
  ASSERT_TRUE(second.Create(u"T2", WS_CHILD | WS_VISIBLE, RECT{0, 0, 580, 300}, screen.get(), 8));
  second.SetGroup(group.get());
  second.SetRecipeName(u"Low");
  pRunning = this;
  ::SetTimer(nullptr, 0, 10, Deliver);
  second.ReloadTable();
  // The value reaches the table that waits for it, not the first one.
  EXPECT_EQ(second.GetVisibilityState(u"ShowSpeed"), 1);
  EXPECT_EQ(second.GetRows(), 3);
  EXPECT_EQ(first.GetVisibilityState(u"ShowSpeed"), 1);
  table.reset();
  // The second table's connection survives the first table.
  CObRezepturenPtr other = m_base.CreateGroup(u"Other", FALSE);
  second.SetGroup(other.get());
  second.ReloadTable();
  EXPECT_EQ(second.GetConnectedGroupName(), CString(u"Other"));
  second.SetGroup(nullptr);
}

TEST_F(WatchTest, ATableWhoseGroupIsReplacedDuringTheWaitFillsFromTheNewGroup) {
  CObRezepturenPtr other = m_base.CreateGroup(u"Other", FALSE);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->AddChannel(Kanal(Projekt(), *pFlag)));
  ASSERT_NE(other->CreateRecipe(u"Low", 2, FALSE, FALSE, nullptr), nullptr);
  pReplacement = other.get();
  Table& t = ShownWithDelivery();
  // The old group is gone; the table shows the new one.
  EXPECT_EQ(group, nullptr);
  EXPECT_EQ(t.GetGroup(), other.get());
  EXPECT_EQ(t.GetConnectedGroupName(), CString(u"Other"));
  EXPECT_EQ(t.GetRows(), 1);
  EXPECT_EQ(Text(0, 0), u"Flag");
  t.SetGroup(nullptr);
}

}  // namespace

namespace {

// A project whose interlocking list is given.
class InterlockedProjekt : public CProjekt {
 public:
  InterlockedProjekt() : CProjekt(u"Locks", u"\\Locks\\", FALSE) {}
  CVerriegVerw* GetInterlockingModule() override { return &list; }
  CVerriegVerw list{this};
};

TEST_F(TableTest, VariablesOfOneInterlockingShareAnObserverAndItsStateLocksTheirRows) {
  InterlockedProjekt locks;
  auto* pDoor = new CVerrieg(&locks, TRUE);
  pDoor->SetName(u"Door");
  ASSERT_TRUE(locks.list.Add(pDoor));
  for (const char16_t* pszName : {u"Level", u"Speed"}) ASSERT_TRUE(group->SetChannelInterlockingId(pszName, pDoor->GetId()));
  // An id that names no interlocking gets no observer.
  ASSERT_TRUE(group->SetChannelInterlockingId(u"Flag", 99));
  Table& t = Shown(u"Low", &locks);
  ASSERT_EQ(t.GetObserverCount(), 1);
  CRezeptInterlockObserver* pObserver = t.GetObserver(pDoor->GetId());
  ASSERT_NE(pObserver, nullptr);
  EXPECT_EQ(pObserver->GetVariableCount(), 2);
  EXPECT_EQ(t.GetObserver(99), nullptr);

  struct Case {
    DWORD dwState;
    BOOL bInterlocked;
    WORD wMark;
    WORD wLocked;
  } cases[] = {{VERRIEG_STATE_FREE, FALSE, 15, 0}, {VERRIEG_STATE_LOCKED, TRUE, 8, 1}, {VERRIEG_STATE_FREE, FALSE, 15, 0}};
  for (const Case& c : cases) {
    const int nRedraws = t.GetWatchRedrawCount();
    pObserver->OnState(c.dwState, nullptr);
    EXPECT_EQ(t.GetWatchRedrawCount(), nRedraws + 1) << c.dwState;
    for (const char16_t* pszName : {u"Level", u"Speed"})
      EXPECT_EQ(group->FindChannelByName(pszName)->IsInterlocked(), c.bInterlocked) << c.dwState;
    EXPECT_FALSE(group->FindChannelByName(u"Flag")->IsInterlocked());
    for (int nRow : {0, 1}) {
      EXPECT_EQ(Attribute(kValue, nRow, kHXPropBackground), c.wMark) << c.dwState;
      EXPECT_EQ(Attribute(kValue, nRow, kHXPropLocked), c.wLocked) << c.dwState;
    }
    EXPECT_EQ(Attribute(kValue, 2, kHXPropBackground), 15);
  }
  // The same group reloaded keeps its observer; a group without interlockings has none.
  t.ReloadTable();
  EXPECT_EQ(t.GetObserver(pDoor->GetId()), pObserver);
  CObRezepturenPtr plain = m_base.CreateGroup(u"Plain", FALSE);
  t.SetGroup(plain.get());
  EXPECT_EQ(t.GetObserverCount(), 0);
  t.ReloadTable();
  EXPECT_EQ(t.GetObserverCount(), 0);
  EXPECT_EQ(t.GetConnectedGroupName(), CString(u"Plain"));
  t.SetGroup(nullptr);
}

TEST_F(TableTest, TheGroupsAccessorsByNameFindTheVariableAndMarkTheGroupModified) {
  struct Case {
    const char* pszName;
    BOOL (*access)(CObRezepturen&, const CString&, CVariableRT&);
  } cases[] = {
      {"interlocking id", [](CObRezepturen& g, const CString& n, CVariableRT&) { return g.SetChannelInterlockingId(n, 4); }},
      {"interlocking", [](CObRezepturen& g, const CString& n, CVariableRT&) { return g.SetChannelInterlocking(n, nullptr); }},
      {"visibility", [](CObRezepturen& g, const CString& n, CVariableRT& v) { return g.SetChannelVisibilityVar(n, &v); }},
      {"filter", [](CObRezepturen& g, const CString& n, CVariableRT&) { return g.SetChannelFilter(n, u"Pumps"); }},
      {"keyboard", [](CObRezepturen& g, const CString& n, CVariableRT&) { return g.SetChannelKeyboard(n, u""); }},
  };
  for (const Case& c : cases) {
    group->SetModified(FALSE);
    EXPECT_FALSE(c.access(*group, u"Nowhere", *pSpeed)) << c.pszName;
    EXPECT_FALSE(group->IsModified()) << c.pszName;
    EXPECT_TRUE(c.access(*group, u"Level", *pSpeed)) << c.pszName;
    EXPECT_TRUE(group->IsModified()) << c.pszName;
  }
  CObKanal* pLevelKanal = group->FindChannelByName(u"Level");
  EXPECT_EQ(pLevelKanal->GetInterlockingId(), 0u);
  // The project has no interlocking list.
  ASSERT_TRUE(group->SetChannelInterlockingId(u"Level", 4));
  EXPECT_EQ(group->GetChannelInterlocking(u"Level"), nullptr);

  CString text = u"unchanged";
  EXPECT_TRUE(group->GetChannelVisibilityVarName(u"Speed", text));
  EXPECT_EQ(text, CString(u"unchanged"));
  EXPECT_TRUE(group->GetChannelVisibilityVarName(u"Level", text));
  EXPECT_EQ(text, CString(u"Speed"));
  EXPECT_FALSE(group->GetChannelVisibilityVarName(u"Nowhere", text));
  EXPECT_TRUE(group->GetChannelFilter(u"Level", text));
  EXPECT_EQ(text, CString(u"Pumps"));
  EXPECT_EQ(group->GetFilterCount(u"Pumps"), 1);

  EXPECT_TRUE(group->SetChannelKeyboard(u"Level", u"6b29fc40-ca47-1067-b31d-00dd010662da"));
  EXPECT_FALSE(pLevelKanal->GetKeyboard().IsNil());
  EXPECT_FALSE(group->SetChannelKeyboard(u"Level", u"no screen"));
  EXPECT_FALSE(pLevelKanal->GetKeyboard().IsNil());
  // A value with a keyboard screen is entered through it, not in its cell.
  pLevelKanal->SetVisibilityLink(CProjektVariable());
  Table& t = Shown();
  EXPECT_EQ(Attribute(kValue, 0, kHXPropLocked), 1);
  EXPECT_EQ(Attribute(kValue, 1, kHXPropLocked), 0);
  EXPECT_TRUE(group->SetChannelKeyboard(u"Level", u""));
  EXPECT_TRUE(pLevelKanal->GetKeyboard().IsNil());
  t.FillTable();
  EXPECT_EQ(Attribute(kValue, 0, kHXPropLocked), 0);

  pLevelKanal->SetOrderIndex(3);
  group->FindChannelByName(u"Speed")->SetOrderIndex(2);
  EXPECT_TRUE(CObRezepturen::CompareOrderIndex(pLevelKanal, group->FindChannelByName(u"Speed")));
  EXPECT_FALSE(CObRezepturen::CompareOrderIndex(group->FindChannelByName(u"Speed"), pLevelKanal));
  EXPECT_FALSE(CObRezepturen::CompareOrderIndex(pLevelKanal, pLevelKanal));
}

}  // namespace

namespace {

std::u16string RowCodes(CColumnPage& page, bool bCheckedOnly) {
  std::u16string codes;
  CColumnListCtrl& list = page.GetColumnList();
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (!bCheckedOnly || list.GetCheck(i)) codes += list.GetCells(i)->pEntry->GetCode();
  return codes;
}

TEST_F(TableTest, TheColumnPageListsTheElevenColumnsAndItsConfirmationWritesOrdersAndNumbering) {
  CRezeptFilter filter(&Projekt());
  filter.m_strColOrder = u"0345";
  struct Case {
    int nNumbering;
    BYTE byShowRowNr;
  } cases[] = {{0, 0}, {1, 1}};
  for (const Case& c : cases) {
    CPropertySheet sheet{u"Filter"};
    CRezeptColumnPage page(&Projekt(), &filter);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(RowCodes(page, false), u"0981234675A");
    EXPECT_EQ(RowCodes(page, true), u"0345");
    // No style column; the width column counts pixels.
    CHeaderCtrl* pHeader = page.GetColumnList().GetHeaderCtrl();
    ASSERT_EQ(pHeader->GetItemCount(), 3);
    TCHAR szText[64] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = szText;
    item.cchTextMax = 63;
    pHeader->GetItem(2, &item);
    EXPECT_EQ(std::u16string(szText), u"Width [pixel]*");
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_RGM_SHOW_ROW_NUMBERS), c.nNumbering == 0 ? 1u : 0u);
    page.CheckDlgButton(IDC_RGM_SHOW_ROW_NUMBERS, c.nNumbering);
    ASSERT_TRUE(page.UpdateData(TRUE));
    page.OnOK();
    EXPECT_EQ(filter.m_byShowRowNr, c.byShowRowNr);
    EXPECT_EQ(filter.m_strColOrder, CString(u"0345"));
    EXPECT_EQ(filter.m_strColOrderAll, CString(u"0981234675A"));
    sheet.DestroyWindow();
  }
}

constexpr const char16_t* kKeys = u"6b29fc40-ca47-1067-b31d-00dd010662da";

class KeyboardTableTest : public TableTest {
 protected:
  // The project's screen "Keys" as Level's keyboard screen.
  void SetUp() override {
    TableTest::SetUp();
    auto* pInfo = new CPictureInfo;
    pInfo->SetName(kKeys);
    pInfo->SetDisplayName(u"Keys");
    pInfo->SetThirdName(u"Keys");
    Projekt().GetPictureInfos()->AddInfo(pInfo);
    ASSERT_TRUE(group->SetChannelKeyboard(u"Level", kKeys));
  }
};

TEST_F(KeyboardTableTest, ASingleValueCellOpensItsVariablesKeyboardScreenBesideItAndTheScreenWritesIntoTheCell) {
  CObKanal* pLevelKanal = group->FindChannelByName(u"Level");
  Table& t = Shown();
  struct Case {
    const char* what;
    std::function<void(Table&)> select;
    bool bOpens;
  } cases[] = {
      {"value cell", [](Table& x) { x.GoToCell(kValue, 0, FALSE); }, true},
      {"value without keyboard screen", [](Table& x) { x.GoToCell(kValue, 1, FALSE); }, false},
      {"two cells",
       [](Table& x) {
         x.GoToCell(kValue, 0, FALSE);
         XTGoToCell(x.GetSafeHwnd(), kValue, 1, TRUE);
       },
       false},
      {"name cell", [](Table& x) { x.GoToCell(0, 0, FALSE); }, false},
      {"interlocked",
       [pLevelKanal](Table& x) {
         pLevelKanal->SetInterlocked(TRUE);
         x.GoToCell(kValue, 0, FALSE);
       },
       false},
      {"screen the project lacks",
       [this](Table& x) {
         group->SetChannelKeyboard(u"Level", u"00000000-0000-0000-0000-00000000abcd");
         x.GoToCell(kValue, 0, FALSE);
       },
       false},
  };
  for (const Case& c : cases) {
    c.select(t);
    t.keyboard.reset();
    t.OnSelectionChanged();
    EXPECT_EQ(t.keyboard != nullptr, c.bOpens) << c.what;
    pLevelKanal->SetInterlocked(FALSE);
  }
  group->SetChannelKeyboard(u"Level", kKeys);
  t.GoToCell(kValue, 0, FALSE);
  t.OnSelectionChanged();
  ASSERT_NE(t.keyboard, nullptr);
  EXPECT_EQ(t.keyboardScreen, CString(kKeys));
  EXPECT_EQ(t.keyboardProject, CString(Projekt().GetName()));
  // The setting after the screen name: 0xFFFE, the monitor of the window that opens it.
  EXPECT_EQ(static_cast<WORD>(t.keyboardMonitor), 0xFFFE);
  EXPECT_EQ(t.keyboard->m_pTable, &t.GetKeyboardCells());
  EXPECT_EQ(t.keyboard->m_nColumn, kValue);
  EXPECT_EQ(t.keyboard->m_nRow, 0);
  EXPECT_EQ(t.keyboard->m_Variable.GetVariable(), pLevel);
  EXPECT_EQ(t.keyboard->m_strText, CString(u"25.00"));
  EXPECT_DOUBLE_EQ(t.keyboard->m_dMin, 0.0);
  EXPECT_DOUBLE_EQ(t.keyboard->m_dMax, 100.0);
  // Beside the cell, in screen coordinates.
  CRect cell;
  t.GetCellRect(&cell, kValue, 0, FALSE);
  t.ClientToScreen(&cell);
  EXPECT_EQ(t.keyboardAt, cell);

  // The screen's entry goes into the cell as the operator's.
  CRecipeTableWnd& cells = t.GetKeyboardCells();
  EXPECT_TRUE(cells.HasRecipe());
  EXPECT_EQ(cells.GetRecipeCellVariable(0, kValue), pLevel);
  EXPECT_TRUE(cells.CheckRecipeCellValue(0, kValue, 50));
  EXPECT_FALSE(cells.CheckRecipeCellValue(0, kValue, 500));
  cells.SetRecipeCellValue(0, kValue, 50);
  cells.NotifyRecipeCellChanged(0, kValue);
  EXPECT_DOUBLE_EQ(Number(kValue, 0), 50);
  EXPECT_EQ(t.beeps, 0);
  ASSERT_TRUE(t.SaveTable());
  EXPECT_DOUBLE_EQ(StoredValue(u"Level")->GetValue(), 50);
}

// A recipe of a level the user lacks: its keyboard screen does not open, and a cell changed
// anyway reaches neither the recipe nor its store.
TEST_F(KeyboardTableTest, ARecipeTheUserMayNotChangeOpensNoKeyboardScreenAndTakesNoCell) {
  group->FindRecipe(u"Low", TRUE, FALSE)->SetPWLevel(5);
  Table& t = Shown();
  t.GoToCell(kValue, 0, FALSE);
  t.OnSelectionChanged();
  EXPECT_EQ(t.keyboard, nullptr);
  t.GetKeyboardCells().SetRecipeCellValue(0, kValue, 50);
  EXPECT_FALSE(t.SaveTable());
  EXPECT_NE(t.GetModified(), 0u);
  EXPECT_DOUBLE_EQ(StoredValue(u"Level")->GetValue(), 25);
  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  EXPECT_DOUBLE_EQ(read->FindRecipe(u"Low", TRUE, FALSE)->FindValue(u"Level")->GetValue(), 25);
}

// The operator's side of the run-time input: the sheet shows its pages, the numbering is
// switched off and the sheet is confirmed or cancelled.
class AnsweringSheet : public CPropertySheet {
 public:
  explicit AnsweringSheet(INT_PTR nAnswer) : CPropertySheet(u"Parameters"), m_nAnswer(nAnswer) {}
  INT_PTR DoModal() override {
    if (!Create()) return IDCANCEL;
    nPages = GetPageCount();
    auto* pColumns = dynamic_cast<CRezeptColumnPage*>(GetPage(0));
    if (pColumns != nullptr) {
      pColumns->CheckDlgButton(IDC_RGM_SHOW_ROW_NUMBERS, 0);
      pColumns->UpdateData(TRUE);
      if (m_nAnswer == IDOK) pColumns->OnOK();
    }
    DestroyWindow();
    return m_nAnswer;
  }
  int nPages = 0;

 private:
  INT_PTR m_nAnswer;
};

TEST_F(TableTest, TheRunTimeInputOffersTheColumnPageAndOnlyItsConfirmationChangesTheParameters) {
  for (INT_PTR nAnswer : {IDCANCEL, IDOK}) {
    CRezeptFilter filter(&Projekt());
    ASSERT_EQ(filter.m_byShowRowNr, 1);
    AnsweringSheet sheet(nAnswer);
    EXPECT_EQ(filter.Input(&sheet, nullptr), nAnswer == IDOK);
    EXPECT_EQ(sheet.nPages, 1);
    // The page lived for the input only.
    EXPECT_EQ(sheet.GetPageCount(), 0);
    EXPECT_EQ(filter.m_byShowRowNr, nAnswer == IDOK ? 0 : 1);
  }
  EXPECT_FALSE(CRezeptFilter(&Projekt()).Input(nullptr, nullptr));
}

}  // namespace

namespace {

TEST_F(TableTest, TheActivatedCellPublishesItsVariableAndLimitsAndAnotherCellEmptiesThem) {
  Table& t = Shown();
  PublishedValues published(Projekt());
  struct Case {
    int nCol, nRow;
    std::map<WORD, std::string> expected;
  } cases[] = {
      {kValue, 0, {{61, "Level"}, {62, "0.00"}, {63, "100.00"}}},
      {kValue, 1, {{61, "Speed"}, {62, "0"}, {63, "1000"}}},
      {kAction, 1, {{61, "<empty>"}, {62, "<empty>"}, {63, "<empty>"}}},
  };
  for (const Case& c : cases) {
    PublishedValues::Values().clear();
    EXPECT_TRUE(t.OnMoveCurrentCell(static_cast<short>(c.nCol), static_cast<short>(c.nRow)));
    EXPECT_EQ(PublishedValues::Values(), c.expected) << c.nCol << "," << c.nRow;
  }
}

}  // namespace
