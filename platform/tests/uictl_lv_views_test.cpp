#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uictl_lv_util.h"

using uictl_lv::ParentWindow;

namespace {

constexpr COLORREF kIconColor = RGB(0, 120, 215);
constexpr COLORREF kSmallColor = RGB(200, 30, 30);

// A list of one picture: a square of one colour, `size` pixels wide, with a transparent
// white border of a quarter.
HIMAGELIST makeImages(int size, COLORREF color) {
  std::vector<COLORREF> pixels(static_cast<size_t>(size) * size, RGB(255, 255, 255));
  for (int y = size / 4; y < size - size / 4; ++y)
    for (int x = size / 4; x < size - size / 4; ++x) pixels[static_cast<size_t>(y) * size + x] = color;
  HBITMAP bitmap = uictl_lv::ColorBitmap(size, size, pixels);
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageList_AddMasked(list, bitmap, RGB(255, 255, 255));
  DeleteObject(bitmap);
  return list;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class UiCtlLvViews : public uictl_lv::HeadlessDisplay {
 protected:
  void SetUp() override {
    HeadlessDisplay::SetUp();
    m_icons = makeImages(32, kIconColor);
    m_small = makeImages(16, kSmallColor);
  }
  void TearDown() override {
    HeadlessDisplay::TearDown();
    ImageList_Destroy(m_icons);
    ImageList_Destroy(m_small);
  }
  // A list of `count` items "Item 0".. with both image lists, 300 x 200 at (10, 10).
  HWND Make(ParentWindow& parent, DWORD style, int count, SIZE size = {300, 200}) {
    HWND list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, size.cx, size.cy,
                               parent.hwnd(), reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(7)), nullptr, nullptr);
    EXPECT_NE(list, nullptr);
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_icons));
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_small));
    for (int i = 0; i < count; ++i) {
      const std::u16string text = u"Item " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      item.pszText = const_cast<LPWSTR>(text.c_str());
      item.iImage = 0;
      SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
  }
  static POINT Position(HWND list, int index) {
    POINT p{-1, -1};
    EXPECT_TRUE(SendMessage(list, LVM_GETITEMPOSITION, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&p)));
    return p;
  }
  static RECT ItemRect(HWND list, int index, int code) {
    RECT r{code, 0, 0, 0};
    EXPECT_TRUE(SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  static SIZE Spacing(HWND list, bool small) {
    const LRESULT s = SendMessage(list, LVM_GETITEMSPACING, small, 0);
    return SIZE{LOWORD(s), HIWORD(s)};
  }
  static int Focused(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); }
  static COLORREF Screen(HWND hwnd, POINT p) {
    ClientToScreen(hwnd, &p);
    return vyn::FramePixel(p.x, p.y);
  }
  static void Paint(HWND parent) {
    uiwin_test::Drain();
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(parent);
  }

  HIMAGELIST m_icons = nullptr;
  HIMAGELIST m_small = nullptr;
};

// Items of the icon view fill the grid row by row (column by column with LVS_ALIGNLEFT); the
// small-icon view does the same with its own cells; the list view runs down its columns.
TEST_F(UiCtlLvViews, EachViewLaysItsItemsOutOnItsGrid) {
  ParentWindow parent;
  struct Case {
    DWORD style;
    bool small;
    bool columnMajor;
  };
  for (const Case& c : {Case{LVS_ICON, false, false}, Case{LVS_ICON | LVS_ALIGNLEFT, false, true},
                        Case{LVS_SMALLICON, true, false}, Case{LVS_LIST, true, true}}) {
    SCOPED_TRACE(c.style);
    HWND list = Make(parent, c.style, 9);
    const SIZE cell = Spacing(list, c.small);
    ASSERT_GT(cell.cx, 0);
    ASSERT_GT(cell.cy, 0);
    RECT client;
    GetClientRect(list, &client);
    const int perRow = std::max<int>(1, client.right / cell.cx), perColumn = std::max<int>(1, client.bottom / cell.cy);
    for (int i = 0; i < 9; ++i) {
      const POINT expected = c.columnMajor ? POINT{(i / perColumn) * cell.cx, (i % perColumn) * cell.cy}
                                           : POINT{(i % perRow) * cell.cx, (i / perRow) * cell.cy};
      const POINT p = Position(list, i);
      EXPECT_EQ(p.x, expected.x) << i;
      EXPECT_EQ(p.y, expected.y) << i;
      EXPECT_EQ(ItemRect(list, i, LVIR_BOUNDS).left, expected.x) << i;
      EXPECT_EQ(ItemRect(list, i, LVIR_BOUNDS).top, expected.y) << i;
    }
    DestroyWindow(list);
  }
}

// In the icon view the label lies centred under the icon, in the others beside it; the
// pixels show the image list of the view and the selection behind the label.
TEST_F(UiCtlLvViews, LabelsLieUnderOrBesideTheIconAndArePainted) {
  ParentWindow parent;
  for (DWORD view : {static_cast<DWORD>(LVS_ICON), static_cast<DWORD>(LVS_SMALLICON), static_cast<DWORD>(LVS_LIST)}) {
    SCOPED_TRACE(view);
    HWND list = Make(parent, view | LVS_SHOWSELALWAYS, 3);
    LVITEMW select{};
    select.state = select.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    const RECT icon = ItemRect(list, 1, LVIR_ICON), label = ItemRect(list, 1, LVIR_LABEL);
    const RECT bounds = ItemRect(list, 1, LVIR_BOUNDS);
    RECT both;
    UnionRect(&both, &icon, &label);
    EXPECT_TRUE(EqualRect(&both, &bounds) || (bounds.left <= both.left && bounds.right >= both.right));
    if (view == LVS_ICON) {
      EXPECT_EQ(label.top, icon.bottom);
      EXPECT_NEAR((label.left + label.right) / 2, (icon.left + icon.right) / 2, 1);
      EXPECT_GE(icon.bottom - icon.top, 32);
    } else {
      EXPECT_EQ(label.left, icon.right);
      EXPECT_EQ(label.top, icon.top);
      EXPECT_EQ(icon.right - icon.left, 16);
    }
    Paint(parent.hwnd());
    EXPECT_EQ(Screen(list, centre(icon)), view == LVS_ICON ? kIconColor : kSmallColor);
    // The selected label is filled with the face colour while the list has no focus.
    EXPECT_EQ(Screen(list, POINT{label.left + 1, label.top + 1}), GetSysColor(COLOR_BTNFACE));
    const RECT other = ItemRect(list, 0, LVIR_LABEL);
    EXPECT_EQ(Screen(list, POINT{other.left + 1, other.top + 1}), GetSysColor(COLOR_WINDOW));
    int ink = 0;
    HDC dc = GetDC(list);
    for (int x = label.left; x < label.right; ++x)
      for (int y = label.top; y < label.bottom; ++y)
        if (GetPixel(dc, x, y) != GetSysColor(COLOR_BTNFACE)) ++ink;
    ReleaseDC(list, dc);
    EXPECT_GT(ink, 10);  // the text itself
    DestroyWindow(list);
  }
}

// The view follows the style: the header shows only in report view, and item rectangles go
// from rows to the icon grid and back.
TEST_F(UiCtlLvViews, ChangingTheStyleSwitchesTheView) {
  ParentWindow parent;
  HWND list = Make(parent, LVS_REPORT, 6);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = 120;
  column.pszText = const_cast<LPWSTR>(u"Name");
  SendMessage(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  const RECT row1 = ItemRect(list, 1, LVIR_BOUNDS);
  EXPECT_TRUE(IsWindowVisible(header));
  const LONG style = GetWindowLong(list, GWL_STYLE);

  SetWindowLong(list, GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_ICON);
  EXPECT_FALSE(IsWindowVisible(header));
  const SIZE cell = Spacing(list, false);
  EXPECT_EQ(Position(list, 1).x, cell.cx);
  EXPECT_EQ(Position(list, 1).y, 0);
  EXPECT_EQ(ItemRect(list, 1, LVIR_BOUNDS).bottom - ItemRect(list, 1, LVIR_BOUNDS).top > 32, true);
  // Report-only questions have no answer in the icon view.
  RECT sub{LVIR_BOUNDS, 1, 0, 0};
  EXPECT_FALSE(SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sub)));

  SetWindowLong(list, GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_LIST);
  EXPECT_EQ(Position(list, 1).x, 0);
  EXPECT_EQ(Position(list, 1).y, Spacing(list, true).cy);

  SetWindowLong(list, GWL_STYLE, style);
  EXPECT_TRUE(IsWindowVisible(header));
  const RECT again = ItemRect(list, 1, LVIR_BOUNDS);
  EXPECT_TRUE(EqualRect(&again, &row1));
  DestroyWindow(list);
}

// Positions can be set; LVM_ARRANGE and LVA_SNAPTOGRID put items back on the grid; a new item
// takes the first free cell; with LVS_AUTOARRANGE the grid always wins.
TEST_F(UiCtlLvViews, ItemPositionsAndArrangement) {
  ParentWindow parent;
  HWND list = Make(parent, LVS_ICON, 3);
  const SIZE cell = Spacing(list, false);
  EXPECT_TRUE(SendMessage(list, LVM_SETITEMPOSITION, 0, MAKELPARAM(130, 90)));
  EXPECT_EQ(Position(list, 0).x, 130);
  EXPECT_EQ(Position(list, 0).y, 90);
  const RECT moved = ItemRect(list, 0, LVIR_BOUNDS);
  EXPECT_EQ(moved.left, 130);
  EXPECT_EQ(moved.top, 90);
  LVHITTESTINFO hit{};
  hit.pt = centre(ItemRect(list, 0, LVIR_ICON));
  EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);

  // Cell 0 is free now: the next item goes there.
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = 3;
  item.pszText = const_cast<LPWSTR>(u"New");
  ASSERT_EQ(SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 3);
  EXPECT_EQ(Position(list, 3).x, 0);
  EXPECT_EQ(Position(list, 3).y, 0);

  POINT near{cell.cx + 10, cell.cy - 12};
  SendMessage(list, LVM_SETITEMPOSITION32, 1, reinterpret_cast<LPARAM>(&near));
  EXPECT_TRUE(SendMessage(list, LVM_ARRANGE, LVA_SNAPTOGRID, 0));
  EXPECT_EQ(Position(list, 1).x, cell.cx);
  EXPECT_EQ(Position(list, 1).y, cell.cy);

  EXPECT_TRUE(SendMessage(list, LVM_ARRANGE, LVA_DEFAULT, 0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Position(list, i).x, i * cell.cx) << i;
  DestroyWindow(list);

  HWND arranged = Make(parent, LVS_ICON | LVS_AUTOARRANGE, 3);
  SendMessage(arranged, LVM_SETITEMPOSITION, 0, MAKELPARAM(200, 100));
  EXPECT_EQ(Position(arranged, 0).x, 0);
  SendMessage(arranged, LVM_DELETEITEM, 0, 0);
  EXPECT_EQ(Position(arranged, 0).x, 0);
  EXPECT_EQ(Position(arranged, 1).x, cell.cx);
  // Arranging is for the icon views only.
  SetWindowLong(arranged, GWL_STYLE, (GetWindowLong(arranged, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_LIST);
  EXPECT_FALSE(SendMessage(arranged, LVM_ARRANGE, LVA_DEFAULT, 0));
  EXPECT_FALSE(SendMessage(arranged, LVM_SETITEMPOSITION, 0, MAKELPARAM(5, 5)));
  DestroyWindow(arranged);
}

// Hit testing names the part under the point; a click there selects the item.
TEST_F(UiCtlLvViews, HitTestingAndClicks) {
  ParentWindow parent;
  HWND list = Make(parent, LVS_ICON, 5);
  const RECT icon = ItemRect(list, 2, LVIR_ICON), label = ItemRect(list, 2, LVIR_LABEL);
  struct Case {
    POINT pt;
    int item;
    UINT flags;
  };
  const Case cases[] = {
      {centre(icon), 2, LVHT_ONITEMICON},
      {centre(label), 2, LVHT_ONITEMLABEL},
      {POINT{label.left - 3, label.top + 1}, -1, LVHT_NOWHERE},  // beside a narrow label
      {POINT{150, 190}, -1, LVHT_NOWHERE},
      {POINT{-5, 10}, -1, LVHT_TOLEFT},
      {POINT{10, 500}, -1, LVHT_BELOW},
  };
  for (const Case& c : cases) {
    LVHITTESTINFO hit{};
    hit.pt = c.pt;
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(hit.flags, c.flags) << c.pt.x << "," << c.pt.y;
  }
  uictl_lv::Click(list, centre(icon).x, centre(icon).y);
  EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  const auto changed = parent.Of(LVN_ITEMCHANGED);
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back().item, 2);
  const auto clicks = parent.Of(static_cast<UINT>(NM_CLICK));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].item, 2);
  DestroyWindow(list);
}

// The arrow keys move to the neighbour in that direction on the screen; in the list view up
// and down step through the items and left and right jump a column.
TEST_F(UiCtlLvViews, KeysMoveBetweenNeighbours) {
  ParentWindow parent;
  struct Step {
    BYTE vk;
    int expected;
  };
  struct Case {
    DWORD style;
    int count;
    std::vector<Step> steps;
  };
  // 300 pixels hold four icon cells in a row; the list view's 200 pixels hold its rows.
  HWND probe = Make(parent, LVS_LIST, 0);
  RECT client;
  GetClientRect(probe, &client);
  const int per = static_cast<int>(client.bottom) / Spacing(probe, true).cy;
  DestroyWindow(probe);
  const Case cases[] = {
      {LVS_ICON, 10, {{VK_RIGHT, 1}, {VK_DOWN, 5}, {VK_LEFT, 4}, {VK_LEFT, 4}, {VK_UP, 0}, {VK_END, 9}, {VK_UP, 5}, {VK_HOME, 0}}},
      {LVS_LIST, 3 * per, {{VK_DOWN, 1}, {VK_RIGHT, 1 + per}, {VK_UP, per}, {VK_LEFT, 0}, {VK_END, 3 * per - 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND list = Make(parent, c.style, c.count);
    SetFocus(list);
    LVITEMW focus{};
    focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
    for (const Step& s : c.steps) {
      uictl_lv::Key(s.vk);
      EXPECT_EQ(Focused(list), s.expected) << "key " << int(s.vk);
      EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    }
    DestroyWindow(list);
  }
  // LVM_GETNEXTITEM asks the same neighbours.
  HWND list = Make(parent, LVS_ICON, 10);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 1, LVNI_BELOW), 5);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 1, LVNI_TORIGHT), 2);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 0, LVNI_ABOVE), -1);
  DestroyWindow(list);
}

// Items beyond the client area are scrolled into view by keys and LVM_ENSUREVISIBLE; the icon
// views scroll by pixels, the list view by whole columns.
TEST_F(UiCtlLvViews, ScrollingBringsItemsIntoView) {
  ParentWindow parent;
  HWND icons = Make(parent, LVS_ICON, 20, SIZE{160, 120});
  RECT client;
  GetClientRect(icons, &client);
  RECT view{};
  ASSERT_TRUE(SendMessage(icons, LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(&view)));
  EXPECT_GT(view.bottom, client.bottom);
  EXPECT_TRUE(SendMessage(icons, LVM_ENSUREVISIBLE, 19, FALSE));
  POINT origin{};
  EXPECT_TRUE(SendMessage(icons, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
  EXPECT_GT(origin.y, 0);
  const RECT last = ItemRect(icons, 19, LVIR_BOUNDS);
  EXPECT_GE(last.top, 0);
  EXPECT_LE(last.bottom, client.bottom);
  // Positions stay in view coordinates while the rectangles move with the scroll.
  EXPECT_EQ(Position(icons, 19).y - origin.y, last.top);
  SendMessage(icons, LVM_SCROLL, 0, -origin.y);
  SendMessage(icons, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
  EXPECT_EQ(origin.y, 0);
  SetFocus(icons);
  uictl_lv::Key(VK_END);
  SendMessage(icons, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
  EXPECT_GT(origin.y, 0);
  DestroyWindow(icons);

  HWND list = Make(parent, LVS_LIST, 30, SIZE{160, 120});
  EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(70, 0)));
  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 70);
  const int per = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  GetClientRect(list, &client);
  EXPECT_EQ(per, (client.bottom / Spacing(list, true).cy) * (client.right / 70));
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
  SendMessage(list, LVM_SCROLL, 1, 0);  // one column
  const int perColumn = static_cast<int>(client.bottom / Spacing(list, true).cy);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), perColumn);
  EXPECT_EQ(ItemRect(list, perColumn, LVIR_BOUNDS).left, 0);
  SendMessage(list, LVM_ENSUREVISIBLE, 29, FALSE);
  const RECT end = ItemRect(list, 29, LVIR_BOUNDS);
  EXPECT_GE(end.left, 0);
  EXPECT_LE(end.left + 70, client.right);
  DestroyWindow(list);
}

}  // namespace
