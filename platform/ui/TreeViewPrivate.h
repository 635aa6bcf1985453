// The tree-view control "SysTreeView32", shared by its sources (items and messages; layout,
// painting and input). Items are kept by handle; every handle a caller gives is looked up, so
// a deleted item's handle is refused rather than followed.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Control.h"
#include "ListViewCommon.h"
#include "platform/ui_treeview.h"

namespace vyn {

class TreeView : public Control {
 public:
  explicit TreeView(HWND hwnd) : Control(hwnd) {}
  ~TreeView() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Node {
    HTREEITEM handle = nullptr;
    HTREEITEM parent = nullptr;  // null for the items at the root
    std::vector<HTREEITEM> children;
    std::u16string text;
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    bool imageCallback = false;
    bool selectedImageCallback = false;
    int childrenFlag = 0;  // TVIF_CHILDREN: 0 none, 1 some, I_CHILDRENCALLBACK ask
    bool childrenGiven = false;
    UINT state = 0;
    LPARAM lParam = 0;
  };

  // ---- items (TreeView.cpp) ----
  Node* Find(HTREEITEM handle) const;
  std::vector<HTREEITEM>& ChildrenOf(HTREEITEM parent);
  HTREEITEM Insert(const TVINSERTSTRUCTW& insert);
  bool Delete(HTREEITEM handle);
  void DeleteTree(HTREEITEM handle);
  bool GetItem(TVITEMW* item);
  bool SetItem(const TVITEMW& item);
  HTREEITEM Next(UINT code, HTREEITEM handle);
  bool HasChildren(HTREEITEM handle);
  // Expands or collapses; the parent hears TVN_ITEMEXPANDING/TVN_ITEMEXPANDED when the user
  // does it, or the first time a message expands the item.
  bool Expand(HTREEITEM handle, UINT code, bool byUser);
  bool Select(HTREEITEM handle, UINT action);
  bool SetDropHilite(HTREEITEM handle);
  bool EnsureVisible(HTREEITEM handle);
  void SortChildren(HTREEITEM parent, bool recurse, PFNTVCOMPARE compare, LPARAM data);
  std::u16string Text(HTREEITEM handle);
  int Image(HTREEITEM handle, bool selected);
  TVITEMW Describe(HTREEITEM handle) const;
  LRESULT NotifyTree(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem, POINT pt = POINT{0, 0});
  HWND EditLabel(HTREEITEM handle);

  // ---- layout, painting and input (TreeViewPaint.cpp) ----
  std::vector<HTREEITEM> VisibleItems() const;
  int Level(HTREEITEM handle) const;
  int RowHeight() const;
  int VisibleCount() const;
  int RowOf(HTREEITEM handle) const;
  // The parts of an item's row: its whole line, the button, the state image, the image and
  // the label.
  struct RowParts {
    RECT line;
    POINT button;
    RECT stateIcon;
    RECT icon;
    RECT label;
  };
  RowParts Parts(HTREEITEM handle, int row);
  HTREEITEM HitTest(TVHITTESTINFO* info);
  void ScrollTo(int top);
  void Invalidate();
  void Paint();
  void PaintItem(HDC dc, HTREEITEM handle, int row, DWORD prepaint);
  void MakeCheckBoxImages();
  void OnButtonDown(POINT pt, bool right);
  void OnButtonUp(POINT pt, bool right);
  void OnMouseMove(POINT pt, UINT keys);
  void OnDoubleClick(POINT pt);
  void OnKeyDown(UINT vk);
  void ToggleCheck(HTREEITEM handle);

  std::unordered_map<HTREEITEM, std::unique_ptr<Node>> m_nodes;
  std::vector<HTREEITEM> m_roots;
  HTREEITEM m_caret = nullptr;
  HTREEITEM m_dropHilite = nullptr;
  HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
  HIMAGELIST m_checkImages = nullptr;
  HFONT m_font = nullptr;
  COLORREF m_bkColor = CLR_NONE;  // CLR_NONE: the system colours
  COLORREF m_textColor = CLR_NONE;
  int m_indent = 19;
  int m_itemHeight = -1;  // -1: from the font and the images
  int m_top = 0;          // the first visible row
  bool m_redraw = true;
  HTREEITEM m_pressItem = nullptr;
  POINT m_pressPoint{0, 0};
  bool m_pressed = false;
  bool m_pressRight = false;
  bool m_editOnRelease = false;
  itemview::LabelEditor m_editor;
  HTREEITEM m_editItem = nullptr;
};

}  // namespace vyn
