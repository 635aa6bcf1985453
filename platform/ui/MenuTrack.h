// The modal loop of an open menu: pop-up windows for the menu and its open sub-menus, and,
// for a menu bar, the bar's items; driven by the mouse and the keyboard.
#pragma once

#include "MenuPrivate.h"

namespace vyn {

// Tracks the window's menu bar: from the bar item `index` with its pop-up open (mouse), or
// with the item only highlighted (keyboard). The chosen command is posted as WM_COMMAND.
void TrackMenuBar(HWND hwnd, int index, bool keyboard);
// The bar item that an open menu highlights in the window's menu bar; -1 for none.
int MenuBarHotItem(HWND hwnd);
// The screen rectangle of an item of a menu that is shown in a pop-up right now.
bool ShownPopupItemRect(HMENU menu, UINT position, RECT* out);

}  // namespace vyn
