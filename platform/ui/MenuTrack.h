// The modal loop of an open menu: pop-up windows for the menu and its open sub-menus, and,
// for a menu bar, the bar's items; driven by the mouse and the keyboard.
#pragma once

#include "MenuPrivate.h"

namespace vyn {

// A row of menu-bar items that the loop drives: a top-level window's own menu bar, or a
// command bar. `window` shows the row and holds the pointer while it is tracked and `redraw`
// shows it again when its highlighted item changes; `owner` gets the menu's messages and the
// chosen command (posted as WM_COMMAND).
struct MenuBarView {
  HWND owner = nullptr;
  HWND window = nullptr;
  HMENU menu = nullptr;
  RECT screen{0, 0, 0, 0};  // where the row lies on the screen
  void (*redraw)(HWND window) = nullptr;
};

// Tracks a menu bar: from the item `index` with its pop-up open (mouse), or with the item
// only highlighted (keyboard). Does nothing while the thread tracks a menu already.
void TrackMenuBar(const MenuBarView& bar, int index, bool keyboard);
// The window's own menu bar as the loop drives it.
MenuBarView WindowMenuBar(HWND hwnd);
// The bar item that an open menu highlights in the row shown by the window; -1 for none.
int MenuBarHotItem(HWND window);
// The screen rectangle of an item of a menu that is shown in a pop-up right now.
bool ShownPopupItemRect(HMENU menu, UINT position, RECT* out);

// Opens the menu of a command bar among the window's children for the keyboard (Alt, F10);
// false when the window has no visible command bar with a menu.
bool TrackCommandBarKeys(HWND parent);

}  // namespace vyn
