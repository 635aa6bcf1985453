// Measuring and drawing menu items, for the menu bar and the pop-ups, in the standard colours.
#pragma once

#include <vector>

#include "MenuPrivate.h"

namespace vyn {

// The items of a menu as they were when it was shown.
std::vector<MenuItem> MenuSnapshot(HMENU menu);

// The rectangles of a pop-up's items (in its client coordinates) and the client size. Owner-drawn
// items are measured by the owner (WM_MEASUREITEM).
struct PopupLayout {
  std::vector<RECT> items;
  SIZE size{0, 0};
};
PopupLayout LayoutPopup(HWND owner, HMENU menu, const std::vector<MenuItem>& items);
// The rectangles of a menu bar's items inside the bar rectangle (one line; items that do not
// fit get empty rectangles). Owner-drawn items are as wide as the owner measures them.
std::vector<RECT> LayoutBar(HWND owner, HMENU menu, const std::vector<MenuItem>& items, const RECT& bar);

// Draws one item; `hot` highlights it. Owner-drawn items go to the owner (WM_DRAWITEM).
void DrawPopupItem(HDC dc, HWND owner, HMENU menu, const MenuItem& item, const RECT& r, bool hot);
void DrawBarItem(HDC dc, HWND owner, HMENU menu, const MenuItem& item, const RECT& r, bool hot);

// The owner-draw requests, with the framework's fallback when the owner leaves them unanswered.
void MeasureOwnerDrawn(HWND owner, HMENU menu, const MenuItem& item, UINT* width, UINT* height);
void DrawOwnerDrawn(HWND owner, HMENU menu, const MenuItem& item, HDC dc, const RECT& r, bool hot);

}  // namespace vyn
