// The list-view control "SysListView32", shared by its sources (items and columns, painting,
// input). The report view lays items out in rows under a SysHeader32 child; the icon and
// small-icon views place them at positions of their own, the list view in columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Control.h"
#include "ListViewCommon.h"
#include "platform/ui_listview.h"

namespace vyn {

class ListView : public Control {
 public:
  explicit ListView(HWND hwnd) : Control(hwnd) {}
  ~ListView() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct SubItem {
    std::u16string text;
    bool textCallback = false;
    int image = I_IMAGENONE;
  };
  struct Item {
    uint64_t serial = 0;  // identity across sorting
    std::vector<SubItem> sub{SubItem{}};  // sub[0] is the item's label
    UINT state = 0;
    int image = 0;
    bool imageCallback = false;
    LPARAM lParam = 0;
    int indent = 0;
    POINT pos{0, 0};  // the item's place in the icon and small-icon views (view coordinates)
  };
  struct Column {
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
    int image = 0;
  };
  // Where the parts of an item lie (client coordinates): in report view those of column 0.
  struct RowParts {
    RECT bounds;
    RECT stateIcon;
    RECT icon;
    RECT label;
  };

  // ---- items and columns (ListView.cpp) ----
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  int InsertItem(const LVITEMW& item);
  bool DeleteItem(int index);
  bool DeleteAllItems();
  bool GetItem(LVITEMW* item);
  bool SetItem(const LVITEMW& item);
  // Changes state bits with LVN_ITEMCHANGING/LVN_ITEMCHANGED; index -1 means every item.
  bool SetItemState(int index, UINT state, UINT mask);
  bool SetOneState(int index, UINT state, UINT mask);
  int GetNextItem(int start, UINT flags) const;
  int FindItem(int start, const LVFINDINFOW& find);
  bool SortItems(PFNLVCOMPARE compare, LPARAM data);
  int InsertColumn(int index, const LVCOLUMNW& column);
  bool DeleteColumn(int index);
  bool GetColumn(int index, LVCOLUMNW* column) const;
  bool SetColumn(int index, const LVCOLUMNW& column);
  int ColumnWidth(int index) const;
  bool SetColumnWidth(int index, int width);
  std::vector<int> ColumnOrder() const;
  DWORD SetExtendedStyle(DWORD mask, DWORD style);
  HIMAGELIST SetImageList(int which, HIMAGELIST list);
  // The text and image of a cell, asking the parent for callback values.
  std::u16string CellText(int index, int sub);
  int ItemImage(int index);
  LRESULT NotifyItem(UINT code, int index, int sub = 0, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
                     POINT pt = POINT{0, 0});
  void OffsetIndex(int& index, int removedOrInserted, int delta);

  // ---- geometry and painting (ListViewPaint.cpp) ----
  DWORD ViewType() const { return Style() & LVS_TYPEMASK; }
  bool IsReport() const { return ViewType() == LVS_REPORT; }
  void Layout();
  int HeaderHeight() const;
  int RowHeight() const { return m_rowHeight; }
  int CountPerPage() const;
  // Row height: asked of the parent with WM_MEASUREITEM for owner-drawn lists (at creation
  // and on a new font), else from the font and the images.
  void MeasureRows(bool askOwner = false);
  int TotalWidth() const;
  // The left edge of a column (client coordinates, scrolled) and its width.
  int ColumnLeft(int column) const;
  RowParts Parts(int index) const;
  RowParts ReportParts(int index) const;
  bool ItemRect(int index, int code, RECT* r) const;
  bool SubItemRect(int index, int sub, int code, RECT* r) const;
  int HitTest(LVHITTESTINFO* info, bool subItems) const;
  bool EnsureVisible(int index, bool partialOk);
  void ScrollTo(int top, int x);
  void InvalidateItem(int index);
  void Invalidate();
  void Paint();
  void PaintItem(HDC dc, int index, DWORD prepaint);
  // The custom-draw record of an item with its state, colours and rectangle.
  NMLVCUSTOMDRAW ItemCustomDraw(HDC dc, int index, const RECT& bounds) const;
  void PaintCell(HDC dc, int index, int column, const RECT& cell, COLORREF text, COLORREF back, bool highlight);
  HIMAGELIST CreateDragImage(int index, POINT* pt);
  void MakeCheckBoxImages();

  // ---- the icon, small-icon and list views (ListViewIcons.cpp) ----
  // The grid of the icon view (LVSIL_NORMAL images) and of the small-icon and list views.
  SIZE IconSpacing() const;
  SIZE SmallSpacing() const;
  SIZE Spacing() const { return ViewType() == LVS_ICON ? IconSpacing() : SmallSpacing(); }
  // Items per column of the list view.
  int PerColumn() const;
  // The top-left corner of an item in view coordinates (client coordinates plus the origin).
  POINT ViewPosition(int index) const;
  POINT Origin() const;
  RowParts IconParts(int index) const;
  RowParts SmallParts(int index) const;
  // Lays the icon and small-icon views out again on their grid (LVA_*), or places a new item
  // in the first free cell.
  void Arrange(UINT how);
  void PlaceItem(int index);
  bool SetItemPosition(int index, POINT pt);
  // The rectangle of all items in view coordinates.
  RECT ViewExtent() const;
  void ScrollView(int dx, int dy);
  void ScrollViewTo(POINT origin);
  bool EnsureVisibleInView(int index);
  // The item nearest to another in a direction (VK_LEFT/UP/RIGHT/DOWN), -1 when none.
  int Nearest(int from, UINT vk) const;
  // The item a navigation key moves the focus to in these views, -1 for other keys.
  int ViewKeyTarget(int current, UINT vk) const;
  // An item's label for measuring, asking the parent for callback text.
  std::u16string LabelText(int index) const;
  // Forgets the measured label widths after items, texts, images or the font changed.
  void LabelsChanged() { m_widestLabel = -1; }
  // Empties the answer and marks a point outside the client area; true when it is outside.
  bool StartHitTest(LVHITTESTINFO* info) const;
  int HitTestView(LVHITTESTINFO* info) const;
  void PaintViewItem(HDC dc, int index, DWORD prepaint);
  void OnStyleChanged(DWORD oldStyle);

  // ---- input (ListViewInput.cpp) ----
  void OnButtonDown(POINT pt, UINT keys, bool right);
  void OnButtonUp(POINT pt, bool right);
  void OnMouseMove(POINT pt, UINT keys);
  void OnDoubleClick(POINT pt, bool right);
  void OnKeyDown(UINT vk);
  void MoveFocus(int target, bool extend, bool keepSelection);
  void SelectOnly(int index);
  void ToggleCheck(int index);
  LRESULT OnHeaderNotify(NMHDR* header);
  HWND EditLabel(int index);
  void NotifyActivate(UINT code, int index, int sub, POINT pt);

  HWND m_header = nullptr;
  std::vector<Item> m_items;
  std::vector<Column> m_columns;
  uint64_t m_nextSerial = 1;
  HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
  HIMAGELIST m_checkImages = nullptr;  // the state images that LVS_EX_CHECKBOXES brings
  DWORD m_exStyle = 0;
  HFONT m_font = nullptr;
  COLORREF m_bkColor = 0;
  COLORREF m_textColor = 0;
  COLORREF m_textBkColor = 0;
  int m_rowHeight = 16;
  int m_top = 0;      // the first visible row
  int m_scrollX = 0;  // horizontal scroll in pixels
  POINT m_origin{0, 0};  // the scroll of the icon, small-icon and list views
  int m_listColumnWidth = 0;  // the list view's column width; 0 follows the widest label
  mutable int m_widestLabel = -1;  // the widest small-icon label, measured on demand
  int m_focus = -1;
  int m_mark = -1;
  bool m_redraw = true;
  bool m_ownerMeasured = false;
  // A pressed button: the item, the point, whether a drag may start and what the press did.
  int m_pressItem = -1;
  POINT m_pressPoint{0, 0};
  bool m_pressed = false;
  bool m_pressRight = false;
  bool m_pressCheck = false;
  bool m_deferSelect = false;
  bool m_editOnRelease = false;
  itemview::LabelEditor m_editor;
  int m_editItem = -1;
};

}  // namespace vyn
