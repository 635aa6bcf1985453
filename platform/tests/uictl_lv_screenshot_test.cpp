#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uictl_cc_test_util.h"
#include "uictl_lv_util.h"

namespace {

class UiCtlLvScreenshot : public uictl_lv::HeadlessDisplay {};

// Four 16 x 16 pictures: coloured squares with a transparent white border.
HIMAGELIST makeImages() {
  const COLORREF colors[4] = {RGB(0, 120, 215), RGB(16, 160, 16), RGB(230, 140, 0), RGB(200, 30, 30)};
  std::vector<COLORREF> pixels(64 * 16, RGB(255, 255, 255));
  for (int i = 0; i < 4; ++i)
    for (int y = 3; y < 13; ++y)
      for (int x = 3; x < 13; ++x) pixels[static_cast<size_t>(y) * 64 + i * 16 + x] = colors[i];
  HBITMAP strip = uictl_lv::ColorBitmap(64, 16, pixels);
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
  ImageList_AddMasked(list, strip, RGB(255, 255, 255));
  DeleteObject(strip);
  return list;
}

TEST_F(UiCtlLvScreenshot, AReportListAndATree) {
  uictl_lv::ParentWindow parent(RECT{0, 0, 600, 280});
  HIMAGELIST images = makeImages();

  HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, u"",
                             WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 10, 360, 260, parent.hwnd(),
                             reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(1)), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
              LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP);
  SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  const char16_t* captions[] = {u"Tag", u"Value", u"Unit"};
  const int widths[] = {150, 110, 80};
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = const_cast<LPWSTR>(captions[c]);
    column.cx = widths[c];
    column.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    SendMessage(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  const char16_t* rows[][3] = {{u"Boiler temperature", u"81.5", u"°C"}, {u"Feed pump", u"On", u""},
                               {u"Tank level", u"62", u"%"},          {u"Valve V12", u"Closed", u""},
                               {u"Pressure", u"4.20", u"bar"}};
  for (int r = 0; r < 5; ++r) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = r;
    item.pszText = const_cast<LPWSTR>(rows[r][0]);
    item.iImage = r % 4;
    SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < 3; ++c) {
      LVITEMW sub{};
      sub.iSubItem = c;
      sub.pszText = const_cast<LPWSTR>(rows[r][c]);
      SendMessage(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
    }
  }
  for (int r : {0, 2}) {
    LVITEMW check{};
    check.state = INDEXTOSTATEIMAGEMASK(2);
    check.stateMask = LVIS_STATEIMAGEMASK;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&check));
  }
  LVITEMW select{};
  select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));

  HWND tree = CreateWindowEx(WS_EX_CLIENTEDGE, WC_TREEVIEW, u"",
                             WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                             380, 10, 210, 260, parent.hwnd(), reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(2)),
                             nullptr, nullptr);
  ASSERT_NE(tree, nullptr);
  SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  auto add = [&](HTREEITEM parentItem, const char16_t* text, int image) {
    TVINSERTSTRUCTW in{};
    in.hParent = parentItem;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    in.item.pszText = const_cast<LPWSTR>(text);
    in.item.iImage = in.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
  };
  HTREEITEM plant = add(TVI_ROOT, u"Plant", 0);
  HTREEITEM line1 = add(plant, u"Line 1", 1);
  add(line1, u"Motor M1", 2);
  HTREEITEM motor2 = add(line1, u"Motor M2", 2);
  HTREEITEM line2 = add(plant, u"Line 2", 1);
  add(line2, u"Conveyor", 3);
  add(TVI_ROOT, u"Archives", 0);
  SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(plant));
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(motor2));
  SetFocus(list);
  uiwin_test::Drain();
  UpdateWindow(parent.hwnd());
  UpdateWindow(list);
  UpdateWindow(tree);

  // The selected row is highlighted across its cells; a checked box shows its tick.
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  POINT cell{250, row.top + 2};
  ClientToScreen(list, &cell);
  EXPECT_EQ(vyn::FramePixel(cell.x, cell.y), GetSysColor(COLOR_HIGHLIGHT));
  RECT label{};
  *reinterpret_cast<HTREEITEM*>(&label) = motor2;
  ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
  POINT selected{label.left + 1, label.top + 1};
  ClientToScreen(tree, &selected);
  EXPECT_EQ(vyn::FramePixel(selected.x, selected.y), GetSysColor(COLOR_BTNFACE));  // shown without the focus

  const std::string path = uictl_cc_test::ScreenshotPath("uictl_lv_views.png");
  ASSERT_TRUE(vyn::SaveFramePng(path.c_str()));
  DestroyWindow(list);
  DestroyWindow(tree);
  ImageList_Destroy(images);
}

}  // namespace
