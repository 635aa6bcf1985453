// The selection list: its last entry's count-down text, the order of its entries, choosing by
// lifting the pointer, Cancel and the count-down closing the dialog.
#include "vynor/MainFrame/SelectListDlg.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"

namespace {

using mainframe_test::Script;

// Narrow text can be streamed into a failure message and is readable there.
std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

std::vector<CString> Lines(CListBox& list) {
  std::vector<CString> lines(static_cast<std::size_t>(list.GetCount()));
  for (int i = 0; i < list.GetCount(); ++i) list.GetText(i, lines[static_cast<std::size_t>(i)]);
  return lines;
}

TEST(SelectListDlg, TheLastEntrySplitsAroundThePercentOnlyWhileItCountsDown) {
  // The time is limited to 0..3600, so 5000 becomes 3600 and -3 becomes 0. At 0 the text stays
  // whole, percent sign included. A text without a percent sign keeps its time but has no suffix.
  const struct {
    const char16_t* pszText;
    LONG nSekunden;
    const char16_t *pszLast, *pszSuffix;
    LONG nRemaining;
  } cases[] = {
      {u"Start in %s", 10, u"Start in", u"s", 10},  // "%" at 9: the blank ahead of it goes too
      {u"Start in %s", 0, u"Start in %s", u"", 0},
      {u"%left", 5, u"", u"left", 5},
      {u"No count", 7, u"No count", u"", 7},
      {u"Ends %", 5000, u"Ends", u"", 3600},
      {u"Ends %", -3, u"Ends %", u"", 0},
  };
  for (const auto& c : cases) {
    CSelectListDlg dlg(nullptr, nullptr);
    dlg.SetLastItem(c.pszText, 99, c.nSekunden, FALSE);
    EXPECT_EQ(Utf8(dlg.GetLastText()), Utf8(CString(c.pszLast))) << Utf8(CString(c.pszText)) << " " << c.nSekunden;
    EXPECT_EQ(Utf8(dlg.GetSuffix()), Utf8(CString(c.pszSuffix)));
    EXPECT_EQ(dlg.GetRemaining(), c.nRemaining);
  }
}

class SelectListRun : public ::testing::Test {
 protected:
  projekt_test::Display display;
};

TEST_F(SelectListRun, EntriesAreListedInTheMapsOrderAndLiftingOverOneChoosesIt) {
  CSelectListDlg dlg(nullptr, nullptr);
  dlg.AddItem(u"One", 1);
  dlg.AddItem(u"Two", 2);
  dlg.AddItem(u"Three", 3);
  // The value 2 is already in use, so "Zwei" replaces "Two" and the list shows three entries and
  // the last one.
  dlg.AddItem(u"Zwei", 2);
  dlg.SetLastItem(u"None", 0, 0, FALSE);
  std::vector<CString> lines;
  Script script({[&] {
    CHoverListBox& list = dlg.GetList();
    lines = Lines(list);
    CRect item;
    // Row 1 is "Zwei". Its middle is given in the list's own coordinates, as mouse messages
    // expect.
    list.GetItemRect(1, &item);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_TRUE(list.IsTracking());
    // A point far outside the list clears the selection and ends the tracking.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5000, 5000));
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_FALSE(list.IsTracking());
    // Moves back first, so that the entry is selected again when the button is lifted.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
  }});
  // Runs the dialog with the script inside it and returns the entry's value, which is 2, not its
  // row, 1.
  EXPECT_EQ(dlg.GetSelection(), 2);
  // The values come out as 3, 2, 1, so the order is not that of adding; the last entry stands
  // behind them all.
  EXPECT_EQ(lines, (std::vector<CString>{u"Three", u"Zwei", u"One", u"None"}));
}

TEST_F(SelectListRun, CancelIsIgnoredWithoutTheFlagAndChoosesTheLastEntryWithIt) {
  for (const BOOL bFlag : {FALSE, TRUE}) {
    CSelectListDlg dlg(nullptr, nullptr);
    dlg.AddItem(u"One", 1);
    dlg.SetLastItem(u"Back", 0, 0, bFlag);
    // Stays FALSE if Cancel closes the dialog and the second step finds no window or never runs.
    BOOL bOpenAfterCancel = FALSE;
    Script script({[&] { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); },
                   [&] {
                     bOpenAfterCancel = ::IsWindow(dlg.m_hWnd);
                     // An ignored Cancel leaves the dialog open, and without this GetSelection
                     // would not return.
                     if (bOpenAfterCancel) dlg.EndDialog(IDABORT);
                   }});
    const LONG nResult = dlg.GetSelection();
    // Both ways end with -1, so only bOpenAfterCancel tells them apart.
    EXPECT_EQ(nResult, -1);
    EXPECT_EQ(bOpenAfterCancel, !bFlag);
  }
}

TEST_F(SelectListRun, TheLastEntryCountsDownAndTheDialogClosesWithMinusOneAtZero) {
  CSelectListDlg dlg(nullptr, nullptr);
  dlg.AddItem(u"Monitor 1", 1);
  dlg.SetLastItem(u"Default in %s", 0, 2, FALSE);
  std::vector<CString> first;
  // The step only reads the list; no input closes the dialog, so the count-down must.
  Script script({[&] { first = Lines(dlg.GetList()); }});
  const DWORD dwStart = ::GetTickCount();
  EXPECT_EQ(dlg.GetSelection(), -1);
  // The unsigned difference stays right even if the tick count wraps. The bound is below the
  // nominal 2000 ms to allow for coarse timers.
  EXPECT_GE(::GetTickCount() - dwStart, 1500u);
  ASSERT_EQ(first.size(), 2u);
  // The number is padded to two places, which gives two blanks before the 2, and the suffix "s"
  // follows it directly.
  EXPECT_EQ(Utf8(first[1]), "Default in  2s");
}

}  // namespace
