/*
 * Drives window wrappers for progress, spin, tab, date picker and slider controls and reads back
 * what the controls answer. One parent window holds them under the child ids 11 to 16, and a
 * wrapper must be created before its calls have a window to go to. State carries over from call to
 * call, so the expected values depend on the order of the lines.
 */
#include <gtest/gtest.h>

#include "platform/afx_cmnctrl.h"
#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Parent;

TEST(UiCtlCcFramework, WrappersCreateTheirControlsAndSendTheirMessages) {
  Parent parent;
  CWnd* owner = CWnd::FromHandle(parent.hwnd);

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_VISIBLE | PBS_SMOOTH, RECT{0, 0, 100, 20}, owner, 11));
  progress.SetRange32(0, 50);
  progress.SetStep(5);
  progress.StepIt();
  // OffsetPos answers the position before the move: StepIt went from 0 to 5, so this gives 5 and
  // leaves 15.
  EXPECT_EQ(progress.OffsetPos(10), 5);
  int low = -1, high = -1;
  progress.GetRange(low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 50);
  EXPECT_EQ(progress.GetPos(), 15);
  EXPECT_EQ(GetDlgCtrlID(progress.m_hWnd), 11);

  CWnd buddy;
  ASSERT_TRUE(buddy.CreateEx(0, uiwin_test::ClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 30, 80, 50}, owner, 12));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, RECT{0, 0, 15, 20}, owner, 13));
  spin.SetBuddy(&buddy);
  EXPECT_EQ(spin.GetBuddy()->GetSafeHwnd(), buddy.m_hWnd);
  spin.SetRange(0, 20);
  spin.SetPos(7);
  CString text;
  buddy.GetWindowText(text);
  EXPECT_EQ(text, CString(u"7"));
  buddy.SetWindowText(u"12");
  // With UDS_SETBUDDYINT the position is read back from the buddy's text; the high word would
  // carry the error flag.
  EXPECT_EQ(LOWORD(spin.GetPos()), 12);
  BOOL error = FALSE;
  buddy.SetWindowText(u"99");
  // 99 lies outside 0 to 20, so the read reports an error.
  spin.GetPos32(&error);
  EXPECT_TRUE(error);

  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, RECT{100, 0, 300, 150}, owner, 14));
  EXPECT_EQ(tabs.InsertItem(0, u"General"), 0);
  EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, u"Filter", -1, 77), 1);
  EXPECT_EQ(tabs.GetItemCount(), 2);
  // The answer is the previous selection, 0, since the first tab inserted became the selected one.
  EXPECT_EQ(tabs.SetCurSel(1), 0);
  TCITEM item{};
  item.mask = TCIF_PARAM;
  ASSERT_TRUE(tabs.GetItem(tabs.GetCurSel(), &item));
  EXPECT_EQ(item.lParam, 77);
  EXPECT_EQ(tabs.SetItemSize(SIZE{0, 24}).cy, 0);
  RECT r{};
  ASSERT_TRUE(tabs.GetItemRect(0, &r));
  EXPECT_EQ(r.bottom - r.top, 24);

  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | DTS_SHOWNONE, RECT{0, 60, 150, 84}, owner, 15));
  const CTime when(2025, 6, 30, 12, 0, 0);
  EXPECT_TRUE(picker.SetTime(&when));
  CTime back;
  EXPECT_EQ(picker.GetTime(back), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(back.GetTime(), when.GetTime());
  // The cast picks the SYSTEMTIME overload, as a bare null would also fit the CTime one; having no
  // date needs DTS_SHOWNONE.
  EXPECT_TRUE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
  SYSTEMTIME st{};
  EXPECT_EQ(picker.GetTime(&st), static_cast<DWORD>(GDT_NONE));
  SYSTEMTIME lowest{};
  lowest.wYear = 2020;
  lowest.wMonth = 1;
  lowest.wDay = 1;
  EXPECT_TRUE(picker.SetRange(&lowest, nullptr));
  SYSTEMTIME a{}, b{};
  EXPECT_EQ(picker.GetRange(&a, &b), static_cast<DWORD>(GDTR_MIN));
  EXPECT_EQ(a.wYear, 2020);

  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_AUTOTICKS, RECT{0, 90, 200, 120}, owner, 16));
  slider.SetRange(0, 10, TRUE);
  slider.SetTicFreq(5);
  slider.SetPos(4);
  EXPECT_EQ(slider.GetPos(), 4);
  // Ticks stand at 0, 5 and 10.
  EXPECT_EQ(slider.GetNumTics(), 3u);
  int mn = -1, mx = -1;
  slider.GetRange(mn, mx);
  EXPECT_EQ(mx, 10);
  EXPECT_TRUE(progress.IsKindOf(RUNTIME_CLASS(CProgressCtrl)));
}

}  // namespace
