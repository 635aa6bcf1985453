// The command bar: a strip across the top of its parent window that holds the parent's menu
// bar. Its top-level items are drawn as buttons; a click on one (or Alt or F10 in the parent,
// then the arrow keys and Enter) opens the item's pop-up, prepared by WM_INITMENUPOPUP to the
// parent; the chosen command goes to the parent as WM_COMMAND. A top-level item without a
// pop-up sends its command when it is clicked. The menu is the bar's only button: iButton is
// always 0.
#pragma once

#include "platform/types.h"
#include "platform/ui_menu.h"

#define CMDBAR_HEIGHT 26

// A visible child of the parent at its top, as wide as its client area, CMDBAR_HEIGHT high.
HWND CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar);
// Installs the menu bar, replacing the one before. With hInst, pszMenu names a MENU resource of
// that module (a name or MAKEINTRESOURCE); the bar loads it and destroys it when it is replaced
// or the bar goes. With hInst null, pszMenu is a menu's handle, which stays the caller's; a
// null handle leaves the bar empty.
BOOL CommandBar_InsertMenubarEx(HWND hwndCB, HINSTANCE hInst, LPTSTR pszMenu, WORD iButton);
// The same with the resource's number.
BOOL CommandBar_InsertMenubar(HWND hwndCB, HINSTANCE hInst, WORD idMenu, WORD iButton);
// Shows the menu's current items again.
BOOL CommandBar_DrawMenuBar(HWND hwndCB, WORD iButton);
HMENU CommandBar_GetMenu(HWND hwndCB, WORD iButton);
int CommandBar_Height(HWND hwndCB);
BOOL CommandBar_Show(HWND hwndCB, BOOL fShow);
BOOL CommandBar_IsVisible(HWND hwndCB);
// Destroys the bar's window (DestroyWindow).
void CommandBar_Destroy(HWND hwndCB);
