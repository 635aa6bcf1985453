// The menu objects behind HMENU, shared by the menu sources.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/ui_menu.h"

namespace vyn {

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_ bits
  UINT state = 0;          // MFS_ bits
  UINT id = 0;             // a pop-up item: its sub-menu's handle
  HMENU sub = nullptr;
  ULONG_PTR data = 0;
  std::u16string text;
  HBITMAP bitmap = nullptr;  // MFT_BITMAP items
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;

  bool Separator() const { return type & MFT_SEPARATOR; }
  bool Choosable() const { return !Separator() && !sub && !(state & MFS_GRAYED); }
};

class Menu : public KernelObject {
 public:
  bool popup = false;
  std::vector<MenuItem> items;
};
using MenuPtr = std::shared_ptr<Menu>;

// Every menu's items are guarded by this one lock.
std::recursive_mutex& MenuLock();
// The menu, or null (and ERROR_INVALID_MENU_HANDLE). Lock held or not.
MenuPtr LookupMenu(HMENU menu);

// An item found by position or by command. Lock held.
struct MenuPlace {
  MenuPtr menu;
  std::size_t index = 0;
  MenuItem& Item() const { return menu->items[index]; }
};
bool LocateItem(HMENU menu, UINT item, bool byPosition, MenuPlace* place);

// The item text without its '&' marks, the mnemonic letter (upper case, 0 for none), and the
// accelerator text after a tab.
struct MenuLabel {
  std::u16string text;
  std::u16string accelerator;
  char16_t mnemonic = 0;
  int underline = -1;  // index in text of the mnemonic letter
};
MenuLabel ParseMenuLabel(const std::u16string& raw);

// The menu bar of a top-level window (MenuBar.cpp), and where it lies on the screen.
HMENU WindowMenu(HWND hwnd);
RECT MenuBarOnScreen(HWND hwnd);
// Draws the menu bar into the rectangle of a context on the whole window.
void DrawMenuBarInto(HWND hwnd, HDC dc, const RECT& bar);

}  // namespace vyn
