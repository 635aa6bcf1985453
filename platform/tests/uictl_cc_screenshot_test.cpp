#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui_menu.h"
#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Parent;

// Every common control of this family in a few states, saved for a person to look at.
TEST(UiCtlCcScreenshot, ControlsInSeveralStates) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 480, 360));
  Parent parent({0, 0, 480, 360});
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  {
    HDC dc = GetDC(parent.hwnd);
    RECT all{0, 0, 480, 360};
    FillRect(dc, &all, face);
    ReleaseDC(parent.hwnd, dc);
  }
  // Progress bars: blocks, smooth, coloured, vertical.
  HWND p1 = parent.Child(PROGRESS_CLASS, 0, {10, 10, 210, 28}, 1);
  SendMessage(p1, PBM_SETPOS, 40, 0);
  HWND p2 = parent.Child(PROGRESS_CLASS, PBS_SMOOTH, {10, 34, 210, 52}, 2);
  SendMessage(p2, PBM_SETPOS, 75, 0);
  HWND p3 = parent.Child(PROGRESS_CLASS, PBS_SMOOTH, {10, 58, 210, 76}, 3);
  SendMessage(p3, PBM_SETBARCOLOR, 0, RGB(0, 160, 0));
  SendMessage(p3, PBM_SETPOS, 100, 0);
  HWND p4 = parent.Child(PROGRESS_CLASS, PBS_VERTICAL, {220, 10, 238, 110}, 4);
  SendMessage(p4, PBM_SETPOS, 60, 0);
  // Trackbars: horizontal with ticks, vertical, disabled.
  HWND t1 = parent.Child(TRACKBAR_CLASS, TBS_AUTOTICKS, {10, 86, 210, 116}, 5);
  SendMessage(t1, TBM_SETTICFREQ, 10, 0);
  SendMessage(t1, TBM_SETPOS, TRUE, 30);
  HWND t2 = parent.Child(TRACKBAR_CLASS, TBS_VERT | TBS_AUTOTICKS, {250, 10, 280, 120}, 6);
  SendMessage(t2, TBM_SETTICFREQ, 25, 0);
  SendMessage(t2, TBM_SETPOS, TRUE, 75);
  HWND t3 = parent.Child(TRACKBAR_CLASS, WS_DISABLED, {10, 120, 210, 150}, 7);
  SendMessage(t3, TBM_SETPOS, TRUE, 90);
  // Up-down controls: beside a text buddy, horizontal, disabled.
  HWND buddy = parent.Child(u"EDIT", WS_BORDER, {300, 10, 380, 32}, 20);
  HWND u1 = parent.Child(UPDOWN_CLASS, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, {365, 10, 381, 32}, 8);
  SendMessage(u1, UDM_SETRANGE32, 0, 5000);
  SendMessage(u1, UDM_SETPOS32, 0, 1250);
  parent.Child(UPDOWN_CLASS, UDS_HORZ, {300, 40, 340, 56}, 9);
  parent.Child(UPDOWN_CLASS, WS_DISABLED, {350, 40, 366, 64}, 10);
  (void)buddy;
  // Date-time pickers: a date with the field selected, a time, an unchecked one.
  HWND d1 = parent.Child(DATETIMEPICK_CLASS, DTS_UPDOWN, {300, 72, 470, 96}, 11);
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 21;
  st.wHour = 14;
  st.wMinute = 55;
  st.wSecond = 7;
  DateTime_SetSystemtime(d1, GDT_VALID, &st);
  DateTime_SetFormat(d1, u"dd.MM.yyyy");
  HWND d2 = parent.Child(DATETIMEPICK_CLASS, DTS_TIMEFORMAT, {300, 102, 470, 126}, 12);
  DateTime_SetSystemtime(d2, GDT_VALID, &st);
  DateTime_SetFormat(d2, u"HH:mm:ss");
  HWND d3 = parent.Child(DATETIMEPICK_CLASS, DTS_SHOWNONE | DTS_LONGDATEFORMAT, {300, 132, 470, 156}, 13);
  DateTime_SetSystemtime(d3, GDT_VALID, &st);
  DateTime_SetSystemtime(d3, GDT_NONE, nullptr);
  SetFocus(d1);
  // Tab controls: three tabs with the second selected, and one too narrow for its tabs.
  HWND tab = parent.Child(WC_TABCONTROL, 0, {10, 184, 300, 350}, 14);
  TCITEM item{};
  item.mask = TCIF_TEXT;
  for (const char16_t* text : {u"General", u"Filter", u"Columns"}) {
    item.pszText = const_cast<LPWSTR>(text);
    SendMessage(tab, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
  }
  SendMessage(tab, TCM_SETCURSEL, 1, 0);
  HWND narrow = parent.Child(WC_TABCONTROL, 0, {310, 184, 470, 350}, 15);
  for (const char16_t* text : {u"Alarms", u"Events", u"Archive", u"Trends", u"Recipes"}) {
    item.pszText = const_cast<LPWSTR>(text);
    SendMessage(narrow, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
  }
  SendMessage(narrow, TCM_SETCURSEL, 3, 0);
  // A command bar across the bottom strip's own parent, with its menu.
  HWND frame = uiwin_test::MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, {10, 152, 290, 178}, parent.hwnd, 30);
  HWND bar = CommandBar_Create(nullptr, frame, -1);
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), u"&File");
  AppendMenu(menu, MF_STRING, 2, u"&View");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 3, u"&Locked");
  CommandBar_InsertMenubarEx(bar, nullptr, reinterpret_cast<LPTSTR>(menu), 0);
  uiwin_test::Drain();

  const std::string path = uictl_cc_test::ScreenshotPath("cctl_controls.png");
  ASSERT_TRUE(vyn::SaveFramePng(path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  // The smooth full bar shows its colour at its far end.
  EXPECT_EQ(uictl_cc_test::ScreenPixel(p3, 195, 9), RGB(0, 160, 0));
  DestroyWindow(frame);
  DestroyMenu(menu);
  vyn::CloseDisplay();
}

}  // namespace
