// The "LISTBOX" class: single, multiple and extended selection, sorting, owner drawing, tab
// stops, the keyboard and the vertical scroll bar. The combo box keeps its list in one.
#pragma once

#include <string>
#include <vector>

#include "StdControl.h"

namespace vyn {

class ListBox : public StdControl {
 public:
  explicit ListBox(HWND hwnd) : StdControl(hwnd) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The window that gets the notifications and owner-draw requests: the parent, or the combo
  // box the list belongs to.
  void SetOwner(HWND owner, int ctlType) {
    m_owner = owner;
    m_ctlType = ctlType;
  }
  // A list of a combo box tracks the pointer while it is open, without a button held.
  void SetTrackHover(bool on) { m_hover = on; }

 private:
  struct Item {
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;  // variable owner-draw only
  };

  enum class Mode { Single, Multiple, Extended, None };
  Mode SelMode() const;
  bool HasStrings() const;
  bool OwnerDrawn() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  HWND Owner() const { return m_owner ? m_owner : Parent(); }
  // Owner drawing, sorting and colours are asked from the parent of the window the list stands
  // for (the list box, or its combo box), with that window's identifier.
  HWND ItemWindow() const { return m_owner ? m_owner : Handle(); }
  HWND DrawTarget() const { return GetParent(ItemWindow()); }
  UINT ItemId() const { return static_cast<UINT>(GetDlgCtrlID(ItemWindow())); }
  HWND ColorTarget() const override { return DrawTarget(); }
  void Notify(WORD code) const;

  // Items (ListBoxItems.cpp).
  int Insert(int index, LPARAM value, bool sorted);
  int Delete(int index);
  void Reset();
  int Compare(const Item& a, const Item& b) const;
  int Find(int start, LPARAM value, bool exact) const;
  LRESULT GetText(int index, LPTSTR buffer) const;
  int ItemHeight(int index) const;
  void Measure(int index);

  // Selection and scrolling.
  void SelectOnly(int index);
  void SetCaret(int index, bool scroll = true);
  void SelectRange(int from, int to, bool on);
  bool SetSel(bool on, int index);
  int SelCount() const;
  int VisibleCount(int from) const;
  void EnsureVisible(int index);
  void SetTop(int top);
  void UpdateScrollBar();

  // Input.
  void OnKey(UINT vk);
  void OnChar(char16_t ch);
  void OnPress(POINT pt, WPARAM keys, bool doubleClick);
  void OnDrag(POINT pt);
  // Moves the caret by the keyboard or the mouse and changes the selection as the mode says.
  void Choose(int index, bool shift, bool control, bool toggle);

  // Geometry and drawing (ListBoxView.cpp).
  RECT ItemRect(int index) const;
  int ItemAt(POINT pt, bool* outside) const;
  void Paint();
  void DrawItem(HDC hdc, int index, const RECT& rc, UINT action);
  void DrawText(HDC hdc, const std::u16string& text, RECT rc) const;
  std::vector<int> TabStops(HDC hdc) const;

  std::vector<Item> m_items;
  int m_top = 0;
  int m_caret = -1;   // the focus item; in a single-selection list also the selected one
  int m_anchor = -1;  // where an extended range starts
  int m_itemHeight = 0;
  int m_extent = 0;
  bool m_wantsScrollBar = false;  // WS_VSCROLL at creation: the bar comes and goes with the items
  std::vector<int> m_tabStops;  // dialog units
  bool m_tracking = false;
  bool m_hover = false;
  std::u16string m_typed;
  DWORD m_typedTime = 0;
  HWND m_owner = nullptr;
  int m_ctlType = ODT_LISTBOX;
};

}  // namespace vyn
