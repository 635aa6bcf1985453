// The column page of the alarm and event lists on the headless display: the rows and the
// preview it builds from the settings and from a column format, the check boxes, the moves,
// the preview's dividers, the cell editor, the automatic width of the time columns and what a
// confirmation writes.
#include "vynor/Listen/AmlCelColumnPage.h"

#include <gtest/gtest.h>

#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// The page with a fixed average character width of 6 pixels.
class FixedWidthPage : public CAmlCelColumnPage {
 public:
  using CAmlCelColumnPage::CAmlCelColumnPage;
  // With a fixed width the pixel sums below do not depend on the font: a column of 9 characters is
  // 54 pixels wide.
  int GetAvgCharWidth() override { return 6; }
};

// Holds a display, a project and a property sheet for each test. The tests build the page
// themselves, because the settings have to be written before it reads them.
class ColumnPageTest : public ::testing::Test {
 protected:
  // The page gets its window and fills its lists only when the sheet is created, so Show comes
  // before any access to rows, preview or buttons.
  void Show(CPropertyPage& page) {
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
  }
  void TearDown() override {
    // Some tests destroy the sheet themselves before they look at the settings; its handle is then
    // null and nothing is left to do.
    if (sheet.GetSafeHwnd() != nullptr) sheet.DestroyWindow();
  }
  // The codes of the rows, top to bottom.
  static std::u16string Rows(CColumnPage& page) {
    std::u16string codes;
    CColumnListCtrl& list = page.GetColumnList();
    for (int i = 0; i < list.GetItemCount(); ++i) codes += list.GetCells(i)->pEntry->GetCode();
    return codes;
  }
  // The shown codes in the order of the rows. The preview follows the list code instead, so the
  // two can differ in order while holding the same codes.
  static std::u16string Checked(CColumnPage& page) {
    std::u16string codes;
    CColumnListCtrl& list = page.GetColumnList();
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetCheck(i)) codes += list.GetCells(i)->pEntry->GetCode();
    return codes;
  }
  // The codes of the preview's columns, by their header texts.
  static std::u16string Preview(CColumnPage& page) {
    // A header item is known here only by its text, so the code is found through the entry's
    // title; a title without an entry gives '?', which makes the comparison fail visibly.
    std::u16string codes;
    CHeaderCtrl* pHeader = page.GetPreview().GetHeaderCtrl();
    for (int i = 0; i < pHeader->GetItemCount(); ++i) {
      TCHAR szText[256] = {};
      HDITEM item{};
      item.mask = HDI_TEXT;
      item.pszText = szText;
      // One character less than the buffer, which was cleared, so the text always ends in a zero.
      item.cchTextMax = 255;
      pHeader->GetItem(i, &item);
      const CColumnEntry* pEntry = page.FindEntryByName(szText);
      codes += pEntry != nullptr ? pEntry->GetCode() : u'?';
    }
    return codes;
  }
  static int RowOf(CColumnPage& page, TCHAR code) {
    CColumnListCtrl& list = page.GetColumnList();
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetCells(i)->pEntry->GetCode() == code) return i;
    // No row has this code; the callers pass codes that the page shows.
    return -1;
  }
  static void Select(CColumnPage& page, TCHAR code) {
    // Adds the row to the selection and does not deselect the others; a test that wants a single
    // row has to clear the earlier one itself.
    page.GetColumnList().SetItemState(RowOf(page, code), LVIS_SELECTED, LVIS_SELECTED);
  }
  static void Accept(CPropertyPage& page) {
    // The states of the check boxes must be fetched into the page's members before OnOK, which
    // writes from them.
    ASSERT_TRUE(page.UpdateData(TRUE));
    page.OnOK();
  }
  CString Setting(LPCWSTR pszSection, LPCWSTR pszKey) {
    CString value;
    // The default text tells a key that was never written from one written with an empty value.
    plant->GetProfileString(value, pszSection, pszKey, u"<absent>", FALSE);
    return value;
  }

  projekt_test::Display display;
  projekt_test::ProjektRoot root;
  // Members are built from top to bottom, and this one is made from root, so root has to stand
  // above it. They are torn down in the reverse order.
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CPropertySheet sheet{u"Filter"};
};

}  // namespace

TEST_F(ColumnPageTest, TheAlarmListsDefaultsGiveTwentySevenRowsAndTheShownColumnsInTheirOrder) {
  // Without a column format, the null pointer, the page works on the settings of the project; TRUE
  // chooses the alarm list.
  FixedWidthPage page(plant.get(), nullptr, TRUE);
  Show(page);
  // The twenty rows of the event list come first and the seven alarm codes stand below them.
  EXPECT_EQ(Rows(page), u"3201N7R68K9DIMGJPFQO45ABCHL");
  // The same eleven codes as in the preview, but in row order: '4', '5' and 'L' come last here and
  // near the front there.
  EXPECT_EQ(Checked(page), u"3207RK9D45L");
  EXPECT_EQ(Preview(page), u"L34507R2K9D");
  EXPECT_EQ(page.GetHelpNumber(), 5032u);
  // The colour buttons are hidden; the title column shows the column type's name.
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, IDC_COLUMN_COLOR1)));
  EXPECT_EQ(page.GetColumnList().GetItemText(RowOf(page, u'0'), 1), CString(u"Variable name"));
  // Column 1 of the list holds the title, column 2 the width in characters and column 3 the symbol
  // style, which is filled for 'L' and 'M'.
  EXPECT_EQ(page.GetColumnList().GetItemText(RowOf(page, u'0'), 2), CString(u"20"));
  EXPECT_EQ(page.GetColumnList().GetItemText(RowOf(page, u'L'), 3), CString(u"Circle symbol"));
  EXPECT_EQ(page.GetColumnList().GetItemText(RowOf(page, u'M'), 3), CString(u"Circle symbol"));
}

TEST_F(ColumnPageTest, TheEventListsDefaultsGiveTwentyRowsWithoutTheAlarmColumns) {
  FixedWidthPage page(plant.get(), nullptr, FALSE);
  Show(page);
  EXPECT_EQ(Rows(page), u"3201N7R68K9DIMGJPFQO");
  EXPECT_EQ(Preview(page), u"3207RK9D");
  EXPECT_EQ(page.GetHelpNumber(), 5034u);
  // 'E' is a valid code for a column width, yet neither list has a row for it: 28 codes, but at
  // most 27 rows.
  EXPECT_EQ(page.FindEntryByCode(u'E'), nullptr);
  EXPECT_EQ(page.FindEntryByCode(u'2')->GetWidth(), 40);
}

TEST_F(ColumnPageTest, ACheckInsertsTheCodeBehindTheNearestShownRowAboveAndAnUncheckRemovesIt) {
  FixedWidthPage page(plant.get(), nullptr, FALSE);
  Show(page);
  CColumnListCtrl& list = page.GetColumnList();
  // 'N' (below 3, 2, 0, 1 of which 0 is the nearest shown) goes right behind '0'.
  list.SetCheck(RowOf(page, u'N'), TRUE);
  // The page follows the check at once, so the list code can be read without confirming first.
  EXPECT_EQ(page.GetListCode(), CString(u"320N7RK9D"));
  EXPECT_EQ(Preview(page), u"320N7RK9D");
  // The top row without a shown row above goes in front; unchecking removes the code.
  list.SetCheck(RowOf(page, u'3'), FALSE);
  // Taking a code out leaves the order of the remaining ones as it was.
  EXPECT_EQ(page.GetListCode(), CString(u"20N7RK9D"));
  list.SetCheck(RowOf(page, u'3'), TRUE);
  EXPECT_EQ(page.GetListCode(), CString(u"320N7RK9D"));
  // Checking alone does not reorder: '2' unchecked and checked again lands behind '3'.
  list.SetCheck(RowOf(page, u'2'), FALSE);
  list.SetCheck(RowOf(page, u'2'), TRUE);
  EXPECT_EQ(page.GetListCode(), CString(u"320N7RK9D"));
}

TEST_F(ColumnPageTest, EveryRepetitionOfAnUncheckedCodeLeavesTheListCode) {
  // The code '7' stands twice and 'X' belongs to no column. The setting has to be there before the
  // page reads it.
  plant->WriteProfileString(u"BTB", u"BTBLISTE", u"737X", FALSE);
  FixedWidthPage page(plant.get(), nullptr, FALSE);
  Show(page);
  EXPECT_EQ(Preview(page), u"737") << "a code without entry gives no column";
  page.GetColumnList().SetCheck(RowOf(page, u'7'), FALSE);
  // Both sevens are gone, but 'X' stays although it never had a column, so an unknown code in the
  // settings survives an edit.
  EXPECT_EQ(page.GetListCode(), CString(u"3X"));
}

TEST_F(ColumnPageTest, MovingARowRebuildsBothCodesFromTheRows) {
  FixedWidthPage page(plant.get(), nullptr, FALSE);
  Show(page);
  Select(page, u'7');
  ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_COLUMN_UP, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_COLUMN_UP)));
  // '7' has changed places with 'N', the row right above it.
  EXPECT_EQ(Rows(page), u"32017NR68K9DIMGJPFQO");
  EXPECT_EQ(page.GetFullOrder(), CString(u"32017NR68K9DIMGJPFQO"));
  // 'N' is not shown, so the move changes the full order but leaves the order of the shown codes
  // the same.
  EXPECT_EQ(page.GetListCode(), CString(u"3207RK9D"));
  // The selection goes along with the row, so pressing the button again would move the same
  // column.
  EXPECT_TRUE(page.GetColumnList().GetItemState(RowOf(page, u'7'), LVIS_SELECTED) != 0);
  Select(page, u'3');
  // '7' is still selected from the first move; without this, the button would act on two rows.
  page.GetColumnList().SetItemState(RowOf(page, u'7'), 0, LVIS_SELECTED);
  ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_COLUMN_DOWN, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_COLUMN_DOWN)));
  // '3' has gone below '2', and both are shown, so this time the list code changes too.
  EXPECT_EQ(page.GetListCode(), CString(u"2307RK9D"));
  EXPECT_EQ(Preview(page), u"2307RK9D");
}

TEST_F(ColumnPageTest, ADividerDraggedTo55PixelsAtSixPixelsACharacterStoresWidthNine) {
  FixedWidthPage page(plant.get(), nullptr, FALSE);
  Show(page);
  CHeaderCtrl* pHeader = page.GetPreview().GetHeaderCtrl();
  HDITEM item{};
  item.mask = HDI_WIDTH;
  // 55 pixels divided by 6 are 9.17 characters, and the fraction is cut off: the stored width is
  // 9.
  item.cxy = 55;
  NMHEADER notify{};
  // The message the header sends at the end of a drag is built by hand and sent straight to the
  // page.
  notify.hdr.hwndFrom = pHeader->GetSafeHwnd();
  notify.hdr.idFrom = 0;
  notify.hdr.code = HDN_ENDTRACKW;
  notify.iItem = 1;  // '2', "Text"
  notify.pitem = &item;
  EXPECT_EQ(::SendMessage(page.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)), 0);
  // Column 1 of the preview "3207RK9D" is '2', so the new width goes to that entry and from there
  // into the list.
  EXPECT_EQ(page.FindEntryByCode(u'2')->GetWidth(), 9);
  EXPECT_EQ(page.GetColumnList().GetItemText(RowOf(page, u'2'), 2), CString(u"9"));
}

TEST_F(ColumnPageTest, TheCellEditorTakesAWidthAndEscapeLeavesTheEntryAsItWas) {
  FixedWidthPage page(plant.get(), nullptr, FALSE);
  Show(page);
  CColumnListCtrl& list = page.GetColumnList();
  const int nRow = RowOf(page, u'0');
  // A time column's width typed as 0 takes the automatic width in the preview.
  list.EditSubItem(RowOf(page, u'3'), 2);
  // The editor takes the focus when it opens; the check of its number below makes sure that this
  // is the cell and not the list.
  CWnd* pEditor = CWnd::FromHandle(::GetFocus());
  ASSERT_NE(pEditor, nullptr);
  ASSERT_EQ(::GetDlgCtrlID(pEditor->GetSafeHwnd()), IDC_COLUMN_CELL);
  ::SetWindowText(pEditor->GetSafeHwnd(), u"0");
  ::SendMessage(pEditor->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
  // The entry keeps the 0 that was typed. Only the preview replaces it, by the automatic width in
  // characters times 6 pixels.
  EXPECT_EQ(page.FindEntryByCode(u'3')->GetWidth(), 0);
  EXPECT_EQ(page.GetPreview().GetColumnWidth(0), page.GetAutoWidth(u'3') * 6);
  // Enter moved the editor one row down: Escape there changes nothing.
  pEditor = CWnd::FromHandle(::GetFocus());
  ASSERT_EQ(::GetDlgCtrlID(pEditor->GetSafeHwnd()), IDC_COLUMN_CELL);
  ::SetWindowText(pEditor->GetSafeHwnd(), u"77");
  ::SendMessage(pEditor->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  // Escape closes the editor and hands the focus back to the list.
  EXPECT_EQ(::GetFocus(), list.GetSafeHwnd());
  // '2' is the row below '3', where Enter had moved the editor; it keeps its default of 40 and the
  // 77 is dropped.
  EXPECT_EQ(page.FindEntryByCode(u'2')->GetWidth(), 40);
  // A title typed into column 1, a width text without digits gives 0, "-5" gives -5.
  list.EditSubItem(nRow, 1);
  ::SetWindowText(::GetFocus(), u"Name");
  ::SendMessage(::GetFocus(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(page.FindEntryByCode(u'0')->GetTitle(), CString(u"Name"));
  // Tab has taken over the title and moved the editor to the width cell of the same row, so the
  // next text typed is a width.
  ASSERT_EQ(::GetDlgCtrlID(::GetFocus()), IDC_COLUMN_CELL);
  ::SetWindowText(::GetFocus(), u"-5");
  // Losing the focus confirms the text just as Enter does, so the -5 is stored.
  list.SetFocus();
  EXPECT_EQ(page.FindEntryByCode(u'0')->GetWidth(), -5);
  EXPECT_EQ(list.GetItemText(nRow, 2), CString(u"-5"));
}

TEST_F(ColumnPageTest, TheTimeColumnsAutomaticWidthFollowsTheTimeOptions) {
  FixedWidthPage page(plant.get(), nullptr, TRUE);
  // '0' is not a time column and has no automatic width, which -1 says.
  EXPECT_EQ(page.GetAutoWidth(u'0'), -1);
  // Settings without a time type count as 6, date and time without milliseconds, so this is the
  // width to compare with.
  const int nDateAndTime = page.GetAutoWidth(u'3');
  EXPECT_EQ(page.GetAutoWidth(u'5'), nDateAndTime);
  Show(page);
  ::SendMessage(::GetDlgItem(page.m_hWnd, IDC_COLUMN_MILLISECONDS), BM_CLICK, 0, 0);
  // Milliseconds make the time of '3' four characters longer.
  EXPECT_EQ(page.GetAutoWidth(u'3'), nDateAndTime + 4);
  EXPECT_EQ(page.GetAutoWidth(u'5'), nDateAndTime) << "the acknowledgement time has no milliseconds";
  ::SendMessage(::GetDlgItem(page.m_hWnd, IDC_COLUMN_DATE), BM_CLICK, 0, 0);
  ::SendMessage(::GetDlgItem(page.m_hWnd, IDC_COLUMN_TIME), BM_CLICK, 0, 0);
  // The clicks have switched date and time off. The width does not fall to 0 but stays at 3, even
  // for '5', which shows no milliseconds.
  for (TCHAR code : {u'3', u'4', u'5', u'A', u'H'}) EXPECT_EQ(page.GetAutoWidth(code), 3) << char(code);
}

TEST_F(ColumnPageTest, AFirstConfirmationOnEmptySettingsWritesCodesTimeTypeStylesAndTitles) {
  {
    FixedWidthPage page(plant.get(), nullptr, TRUE);
    Show(page);
    Accept(page);
    // The sheet's window goes while the page still exists, as the page is destroyed at the end of
    // this block.
    sheet.DestroyWindow();
  }
  EXPECT_EQ(Setting(u"ALARM", u"ALARMLISTE"), CString(u"L34507R2K9D"));
  // The full order holds the twenty codes above the alarm rows; the seven alarm codes at the end
  // of the page are not in it.
  EXPECT_EQ(Setting(u"ALARM", u"LISTALL"), CString(u"3201N7R68K9DIMGJPFQO"));
  // 6 stands for date and time without milliseconds, the state in which the page opened.
  EXPECT_EQ(Setting(u"ALARM", u"ZEIT_TYP"), CString(u"6"));
  EXPECT_EQ(Setting(u"ALARM", u"TITLE_NAME"), CString(u"Variable name"));
  EXPECT_EQ(Setting(u"ALARM", u"TITLE_STATUSCAPTION_STYLE"), CString(u"1"));
  EXPECT_EQ(Setting(u"ALARM", u"TITLE_GROUPSYMBOL_STYLE"), CString(u"1"));
  // These values still equal their defaults, and a first confirmation does not write them.
  for (LPCWSTR pszKey : {u"VAR_ANZ", u"COMES_ANZ", u"SHOWGRID", u"OPTIONALCOLOR1", u"SORTDESCENDING"})
    EXPECT_EQ(Setting(u"ALARM", pszKey), CString(u"<absent>")) << vyn::Utf16ToUtf8(pszKey);
}

TEST_F(ColumnPageTest, StoredSettingsAreWrittenBackOnlyWhereTheyChanged) {
  // 15 holds the three known bits (7) and one more (8). The page knows only the three, so 7 is
  // written back below.
  plant->WriteProfileInt(u"ALARM", u"ZEIT_TYP", 15, FALSE);
  plant->WriteProfileString(u"ALARM", u"TITLE_NAME", u"name", FALSE);
  // Both styles start at -1, but only the one of the status caption becomes 1 at the confirmation;
  // the group symbol keeps its -1.
  plant->WriteProfileInt(u"ALARM", u"TITLE_STATUSCAPTION_STYLE", -1, FALSE);
  plant->WriteProfileInt(u"ALARM", u"TITLE_GROUPSYMBOL_STYLE", -1, FALSE);
  {
    FixedWidthPage page(plant.get(), nullptr, TRUE);
    Show(page);
    // A style of -1 names no symbol, so the cell stays empty.
    EXPECT_EQ(page.GetColumnList().GetItemText(RowOf(page, u'M'), 3), CString());
    page.FindEntryByCode(u'0')->SetTitle(u"Name");
    ::SendMessage(::GetDlgItem(page.m_hWnd, IDC_COLUMN_GRID), BM_CLICK, 0, 0);
    Accept(page);
    sheet.DestroyWindow();
  }
  EXPECT_EQ(Setting(u"ALARM", u"ZEIT_TYP"), CString(u"7"));
  EXPECT_EQ(Setting(u"ALARM", u"TITLE_NAME"), CString(u"name")) << "a change of case only is not written";
  EXPECT_EQ(Setting(u"ALARM", u"TITLE_STATUSCAPTION_STYLE"), CString(u"1"));
  EXPECT_EQ(Setting(u"ALARM", u"TITLE_GROUPSYMBOL_STYLE"), CString(u"-1"));
  // The click switched the grid off, which differs from the default, so this key is written now.
  EXPECT_EQ(Setting(u"ALARM", u"SHOWGRID"), CString(u"0"));
}

TEST_F(ColumnPageTest, AColumnFormatTakesCodesAndWidthsAndOnlyTheTableOptionsThatChanged) {
  // With a format the page takes codes, widths and options from it and writes them back there at
  // the confirmation.
  QV_CAmlCelListInfo format(plant.get());
  format.m_strEntry = u"02";
  format.m_strEntryAll = u"20";
  format.m_nVarCount = 12;
  format.m_bShowGrid = TRUE;
  format.m_bSortDescending = FALSE;
  format.m_bIsDate = TRUE;
  format.m_bIsTime = TRUE;
  {
    FixedWidthPage page(plant.get(), &format, FALSE);
    Show(page);
    // The two codes of the format's full order lead; the rows for the other columns follow below
    // them.
    EXPECT_EQ(Rows(page).substr(0, 2), u"20");
    EXPECT_EQ(Preview(page), u"02");
    EXPECT_EQ(page.GetColumnList().GetItemText(RowOf(page, u'0'), 2), CString(u"12"));
    page.FindEntryByCode(u'0')->SetWidth(14);
    // In the rows '0' is the nearest shown one above '3', so the code goes behind '0' and "02"
    // becomes "032", although '2' stands at the top of the rows.
    page.GetColumnList().SetCheck(RowOf(page, u'3'), TRUE);
    // The format changes meanwhile; an option the operator left alone keeps the new value.
    format.m_bShowGrid = FALSE;
    ::SendMessage(::GetDlgItem(page.m_hWnd, IDC_COLUMN_SORT_DESCENDING), BM_CLICK, 0, 0);
    // The grid option now differs between page and format. It was not clicked, so the confirmation
    // must not write the page's older TRUE over the FALSE in the format.
    Accept(page);
    sheet.DestroyWindow();
  }
  EXPECT_EQ(format.m_strEntry, CString(u"032"));
  EXPECT_EQ(format.m_nVarCount, 14);
  // The titles go into the format as well, here the default name of the column type.
  EXPECT_EQ(format.m_strName, CString(u"Variable name"));
  EXPECT_FALSE(format.m_bShowGrid);
  EXPECT_TRUE(format.m_bSortDescending);
  EXPECT_TRUE(format.m_bIsDate);
}

TEST_F(ColumnPageTest, ARowDraggedOntoAnotherMovesThereAndOneReleasedOutsideTheRowsStays) {
  FixedWidthPage page(plant.get(), nullptr, FALSE);
  Show(page);
  CColumnListCtrl& list = page.GetColumnList();
  // Plays a whole drag: the list reports its start to the page, and from then on the mouse
  // messages go to the page itself, so the point is in the page's coordinates.
  const auto drag = [&](TCHAR code, CPoint inPage) {
    Select(page, code);
    NMLISTVIEW begin{};
    begin.hdr.hwndFrom = list.GetSafeHwnd();
    begin.hdr.idFrom = IDC_COLUMN_LIST;
    begin.hdr.code = LVN_BEGINDRAG;
    begin.iItem = RowOf(page, code);
    ::SendMessage(page.m_hWnd, WM_NOTIFY, IDC_COLUMN_LIST, reinterpret_cast<LPARAM>(&begin));
    EXPECT_TRUE(page.IsDragging());
    const LPARAM at = MAKELPARAM(inPage.x, inPage.y);
    ::SendMessage(page.m_hWnd, WM_MOUSEMOVE, 0, at);
    ::SendMessage(page.m_hWnd, WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(page.IsDragging());
  };
  // Onto the row of '0': 'R' moves up into its place, the codes follow the rows.
  CRect target;
  // The target is measured before the drag, while '0' is still in its old row.
  list.GetItemRect(RowOf(page, u'0'), &target, LVIR_BOUNDS);
  CPoint onto = target.CenterPoint();
  // The row's rectangle is relative to the list, so its centre has to be converted to the page
  // before it can serve as a mouse position.
  list.MapWindowPoints(&page, &onto, 1);
  drag(u'R', onto);
  EXPECT_EQ(Rows(page), u"32R01N768K9DIMGJPFQO");
  // 'R' now stands above '0', so the list code changes from "3207RK9D" to "32R07K9D".
  EXPECT_EQ(page.GetListCode(), CString(u"32R07K9D"));
  // After a drop no row stays selected, unlike after the Up button, where the selection goes
  // along.
  EXPECT_EQ(list.GetSelectedCount(), 0u);
  // Released over the buttons below the list: nothing moves.
  CRect button;
  ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_COLUMN_UP), &button);
  CPoint outside = button.CenterPoint();
  page.ScreenToClient(&outside);
  // The drag itself starts and ends as before, which the lambda checks; only the move is left out.
  drag(u'7', outside);
  EXPECT_EQ(Rows(page), u"32R01N768K9DIMGJPFQO");
}
