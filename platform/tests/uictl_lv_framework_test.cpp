/*
 * Drives list view and tree view controls through the framework's CListCtrl, CTreeCtrl and
 * CImageList members and checks what comes back. The first two tests create a control under a
 * ParentWindow, whose handle becomes a CWnd through FromHandle, then fill, query and empty it. The
 * third puts a derived list into a framework window and checks that measuring and drawing reach
 * the overrides of that class. Steps within a test build on one another: indexes, handles and
 * selections made early are used further down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx_listctrl.h"
#include "uictl_lv_util.h"

using uictl_lv::ParentWindow;

namespace {

class UiCtlLvFramework : public uictl_lv::HeadlessDisplay {};

// An owner-drawn list: its rows 21 pixels high, each painted in one colour by its item data.
class CFarbListe : public CListCtrl {
 public:
  // Item indexes in the order DrawItem was called; the test empties it before the one repaint it
  // wants to look at.
  std::vector<UINT> drawn;
  int measured = 0;

  // Runs during Create, before a row exists, so the height can't depend on an item. The 21 written
  // here is what GetItemRect later reports as the row's height.
  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_LISTVIEW));
    ++measured;
    item->itemHeight = 21;
  }
  // The colour arrives as item data: a row inserted with lParam RGB(255, 0, 0) gets its whole
  // rcItem filled red. The brush is made and deleted within the call, so repeated painting piles
  // up no GDI objects.
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    drawn.push_back(item->itemID);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(item->itemData));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
  }
};

TEST_F(UiCtlLvFramework, CListCtrlMembersDriveTheListView) {
  ParentWindow parent;
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200),
                          CWnd::FromHandle(parent.hwnd()), 11));
  // Setting replaces the whole style word, so the current bits are read and or-ed in. Full-row
  // select matters further down: it makes a point over column 1 count as a hit on the row.
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.InsertColumn(0, u"Name", LVCFMT_LEFT, 120), 0);
  EXPECT_EQ(list.InsertColumn(1, u"Value", LVCFMT_RIGHT, 80, 1), 1);
  ASSERT_NE(list.GetHeaderCtrl(), nullptr);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
  int order[2] = {};
  EXPECT_TRUE(list.GetHeaderCtrl()->GetOrderArray(order));
  EXPECT_TRUE(list.GetColumnOrderArray(order));
  EXPECT_EQ(order[1], 1);

  EXPECT_EQ(list.InsertItem(0, u"Pump"), 0);
  EXPECT_EQ(list.InsertItem(1, u"Valve"), 1);
  // The mask names text and param, so the zeros for state and image are ignored and 77 is stored
  // as item data.
  EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_PARAM, 2, u"Tank", 0, 0, 0, 77), 2);
  EXPECT_TRUE(list.SetItemText(1, 1, u"open"));
  EXPECT_EQ(list.GetItemText(1, 1), CString(u"open"));
  EXPECT_EQ(list.GetItemText(2, 0), CString(u"Tank"));
  EXPECT_EQ(list.GetItemData(2), 77u);
  EXPECT_TRUE(list.SetItemData(0, 5));
  EXPECT_EQ(list.GetItemData(0), 5u);
  EXPECT_FALSE(list.GetCheck(1));
  EXPECT_TRUE(list.SetCheck(1));
  EXPECT_TRUE(list.GetCheck(1));

  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  std::vector<int> selected;
  // GetNextSelectedItem returns the item at pos and moves pos on; pos turns null after the last
  // selected row, which ends the loop.
  for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  EXPECT_EQ(list.GetSelectedCount(), 2u);

  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell));
  EXPECT_EQ(cell.left, 120);
  UINT flags = 0;
  // Column 0 is 120 wide, so the point lies at x = 125, in column 1 of row 1.
  EXPECT_EQ(list.HitTest(CPoint(cell.left + 5, cell.top + 2), &flags), 1);
  EXPECT_EQ(flags, static_cast<UINT>(LVHT_ONITEMLABEL));
  CRect row;
  ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
  EXPECT_EQ(row.top, cell.top);

  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
  CBitmap strip;
  // The CBitmap takes over the handle and deletes it at the end of the scope. The strip is 32
  // pixels wide and an image 16, so one Add makes two images and returns the index of the first,
  // 0.
  strip.Attach(uictl_lv::ColorBitmap(32, 16, std::vector<COLORREF>(32 * 16, RGB(0, 128, 0))));
  EXPECT_EQ(images.Add(&strip, RGB(255, 255, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  list.SetImageList(&images, LVSIL_SMALL);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);  // the attached object itself
  CPoint origin;
  // The drag image is a new CImageList that belongs to the caller, hence the delete.
  CImageList* drag = list.CreateDragImage(0, &origin);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->GetImageCount(), 1);
  delete drag;

  EXPECT_TRUE(list.DeleteItem(1));
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
  // Locals are destroyed in reverse order, so images goes before list. Ending the window here
  // means that no live control refers to the image list by then.
  list.DestroyWindow();
}

TEST_F(UiCtlLvFramework, CTreeCtrlMembersDriveTheTreeView) {
  ParentWindow parent;
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES,
                          CRect(0, 0, 200, 200), CWnd::FromHandle(parent.hwnd()), 12));
  HTREEITEM root = tree.InsertItem(u"Archive");
  HTREEITEM day = tree.InsertItem(u"Day", 1, 2, root);
  // With TVIF_TEXT | TVIF_PARAM the image and state arguments are ignored and 42 becomes the item
  // data. TVI_LAST puts Week behind Day, which the sibling checks rely on.
  HTREEITEM week = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, u"Week", 0, 0, 0, 0, 42, root, TVI_LAST);
  ASSERT_TRUE(root && day && week);
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_EQ(tree.GetChildItem(root), day);
  EXPECT_EQ(tree.GetNextSiblingItem(day), week);
  EXPECT_EQ(tree.GetPrevSiblingItem(week), day);
  EXPECT_EQ(tree.GetParentItem(week), root);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  EXPECT_FALSE(tree.ItemHasChildren(day));
  EXPECT_EQ(tree.GetItemText(week), CString(u"Week"));
  EXPECT_EQ(tree.GetItemData(week), 42u);
  int image = 0, selectedImage = 0;
  ASSERT_TRUE(tree.GetItemImage(day, image, selectedImage));
  EXPECT_EQ(image, 1);
  EXPECT_EQ(selectedImage, 2);
  EXPECT_TRUE(tree.SetItemText(day, u"Days"));
  EXPECT_EQ(tree.GetItemText(day), CString(u"Days"));
  EXPECT_EQ(tree.GetCount(), 3u);
  EXPECT_FALSE(tree.GetCheck(day));
  tree.SetCheck(day);
  EXPECT_TRUE(tree.GetCheck(day));

  // Expanding comes first because the children must be showing: the next visible item after root
  // and the rectangle of week depend on it.
  EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED));
  EXPECT_TRUE(tree.SelectItem(week));
  EXPECT_EQ(tree.GetSelectedItem(), week);
  EXPECT_EQ(tree.GetFirstVisibleItem(), root);
  EXPECT_EQ(tree.GetNextVisibleItem(root), day);
  CRect r;
  ASSERT_TRUE(tree.GetItemRect(week, &r, TRUE));
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(CPoint(r.left + 2, r.top + 2), &flags), week);
  EXPECT_TRUE(flags & TVHT_ONITEMLABEL);
  CImageList* drag = tree.CreateDragImage(week);
  ASSERT_NE(drag, nullptr);
  delete drag;
  EXPECT_TRUE(tree.DeleteItem(day));
  EXPECT_EQ(tree.GetItemText(day), CString());  // a stale handle gives nothing
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetCount(), 0u);
  tree.DestroyWindow();
}

}  // namespace

// Owner-draw messages go to a control's parent, so the parent here is a framework window, which
// can hand them back to the list.
TEST_F(UiCtlLvFramework, AnOwnerDrawnListMeasuresAndDrawsItsRowsInItsOwnMembers) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  CFarbListe list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER,
                          CRect(0, 0, 300, 200), &frame, 12));
  EXPECT_GE(list.measured, 1) << "measured while it is created";
  list.InsertColumn(0, u"Row", LVCFMT_LEFT, 300);
  list.InsertItem(LVIF_TEXT | LVIF_PARAM, 0, u"a", 0, 0, 0, RGB(255, 0, 0));
  list.InsertItem(LVIF_TEXT | LVIF_PARAM, 1, u"b", 0, 0, 0, RGB(0, 0, 255));
  CRect row;
  ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
  EXPECT_EQ(row.Height(), 21);
  // Drops what was painted during creation and insertion. UpdateWindow then paints at once, so the
  // vector holds a single pass.
  list.drawn.clear();
  list.Invalidate();
  list.UpdateWindow();
  EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1}));
  CClientDC dc(&list);
  // Without a header, row 0 spans y 0 to 21 and row 1 y 21 to 42, so y = 26 samples the blue row
  // and y = 5 the red one.
  EXPECT_EQ(dc.GetPixel(10, row.top + 5), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(10, 5), RGB(255, 0, 0));
  list.DestroyWindow();
  frame.DestroyWindow();
}
