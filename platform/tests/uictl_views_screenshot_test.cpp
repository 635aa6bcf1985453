/*
 * Builds a window with three list views and an open month calendar on the headless display, checks
 * a few pixels and saves the frame as a PNG. makeImages supplies the pictures, and makeList fills
 * a view with the same six items and selects the second. The order matters: the picker takes the
 * focus and opens its calendar before the pixels are read, so the lists show their selection in
 * its unfocused form. The selected date and today's date are both fixed, so the picture does not
 * depend on the day it is taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uictl_cc_test_util.h"
#include "uictl_lv_util.h"

namespace {

class UiCtlViewsScreenshot : public uictl_lv::HeadlessDisplay {};

// Four pictures of `size` pixels: coloured squares with a transparent white border.
HIMAGELIST makeImages(int size) {
  const COLORREF colors[4] = {RGB(0, 120, 215), RGB(16, 160, 16), RGB(230, 140, 0), RGB(200, 30, 30)};
  std::vector<COLORREF> pixels(static_cast<size_t>(size) * 4 * size, RGB(255, 255, 255));
  // The strip is one bitmap four pictures wide, so picture i starts at column i * size. The border
  // is size / 5: for 32 it is 6, leaving a square from 6 to 25.
  for (int i = 0; i < 4; ++i)
    for (int y = size / 5; y < size - size / 5; ++y)
      for (int x = size / 5; x < size - size / 5; ++x) pixels[static_cast<size_t>(y) * size * 4 + i * size + x] = colors[i];
  HBITMAP strip = uictl_lv::ColorBitmap(size * 4, size, pixels);
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 4, 4);
  // White becomes transparent, and the list takes four pictures from the strip since it is four
  // times the image width. It keeps copies, so the strip can be deleted.
  ImageList_AddMasked(list, strip, RGB(255, 255, 255));
  DeleteObject(strip);
  return list;
}

// The icon, small-icon and list views side by side, and a date-time picker with its month
// calendar dropped down.
TEST_F(UiCtlViewsScreenshot, IconViewsAndAnOpenMonthCalendar) {
  uictl_lv::ParentWindow parent(RECT{0, 0, 620, 440});
  HIMAGELIST icons = makeImages(32), small = makeImages(16);
  const char16_t* names[] = {u"Boiler", u"Feed pump", u"Tank level", u"Valve V12", u"Pressure", u"Main conveyor belt"};
  auto makeList = [&](DWORD view, RECT r) {
    // LVS_SHOWSELALWAYS keeps the selection visible after the focus has moved to the picker.
    HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | view | LVS_SHOWSELALWAYS,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, parent.hwnd(), nullptr, nullptr,
                               nullptr);
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    for (int i = 0; i < 6; ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      // Four pictures for six items, so the last two reuse pictures 0 and 1.
      item.iImage = i % 4;
      item.pszText = const_cast<LPWSTR>(names[i]);
      SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMW select{};
    select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    return list;
  };
  HWND iconView = makeList(LVS_ICON, RECT{10, 10, 310, 200});
  HWND smallView = makeList(LVS_SMALLICON, RECT{320, 10, 610, 100});
  HWND listView = makeList(LVS_LIST, RECT{320, 110, 610, 200});

  HWND picker = CreateWindowEx(WS_EX_CLIENTEDGE, DATETIMEPICK_CLASS, u"", WS_CHILD | WS_VISIBLE, 10, 215, 180, 24,
                               parent.hwnd(), nullptr, nullptr, nullptr);
  ASSERT_NE(picker, nullptr);
  SYSTEMTIME date{};
  date.wYear = 2026;
  date.wMonth = 12;
  date.wDay = 15;
  DateTime_SetSystemtime(picker, GDT_VALID, &date);
  SetFocus(picker);
  uictl_lv::Key(VK_F4);
  // The calendar exists only while dropped down, so it is asked for after F4.
  HWND calendar = reinterpret_cast<HWND>(SendMessage(picker, DTM_GETMONTHCAL, 0, 0));
  ASSERT_NE(calendar, nullptr);
  SYSTEMTIME today = date;
  today.wDay = 21;
  SendMessage(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  uiwin_test::Drain();
  for (HWND h : {parent.hwnd(), iconView, smallView, listView, picker, calendar}) UpdateWindow(h);

  // The icon view's second item: its picture and its selected label, without the focus.
  RECT icon{LVIR_ICON, 0, 0, 0}, label{LVIR_LABEL, 0, 0, 0};
  // The part wanted is passed in the rectangle's left field and overwritten by the result.
  SendMessage(iconView, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&icon));
  SendMessage(iconView, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
  POINT centre{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
  ClientToScreen(iconView, &centre);
  // Item 1 has picture 1, the green one, and its centre lies well inside the border.
  EXPECT_EQ(vyn::FramePixel(centre.x, centre.y), RGB(16, 160, 16));
  EXPECT_EQ(uictl_cc_test::ScreenPixel(iconView, label.left + 1, label.top + 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(uictl_cc_test::ScreenPixel(calendar, 2, 2), GetSysColor(COLOR_ACTIVECAPTION));

  const std::string path = uictl_cc_test::ScreenshotPath("uictl_views_monthcal.png");
  ASSERT_TRUE(vyn::SaveFramePng(path.c_str()));
  DestroyWindow(picker);
  for (HWND h : {iconView, smallView, listView}) DestroyWindow(h);
  ImageList_Destroy(icons);
  ImageList_Destroy(small);
}

}  // namespace
