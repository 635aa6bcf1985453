// Menu objects and their items: creation, destruction, the item functions and their states.
#include <algorithm>

#include "MenuPrivate.h"
#include "platform/text.h"

namespace vyn {

// Implements the menu calls on objects kept behind HMENU handles, where an item points to its
// sub-menu by handle and so forms a tree. Creation and insertion turn flags or a MENUITEMINFO
// record into an item and hand it to Insert. Queries and changes take the lock below, resolve a
// command or position with LocateItem and then work on the item in place. The lock is recursive
// because a call that already holds it may call another that takes it, as ModifyMenu does with
// DestroyMenu. References to items stay good only while the lock is held and the item vector keeps
// its shape.
std::recursive_mutex& MenuLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;  // menus may go after main
  return *lock;
}

// For handles that a caller passed in: a miss sets the last error. Code that merely probes, or
// follows a sub-menu handle that may be stale, uses LookupHandleAs directly and leaves the last
// error alone.
MenuPtr LookupMenu(HMENU menu) {
  MenuPtr m = LookupHandleAs<Menu>(menu);
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

namespace {

// Depth-first search for a command; a pop-up item matches by its sub-menu's handle.
bool FindCommand(const MenuPtr& menu, UINT id, MenuPlace* place, int depth) {
  if (depth > 32) return false;  // menus nest far less deeply; guards against a cycle
  // An item's sub-menu is searched before the next sibling, so with duplicate ids the first in
  // reading order wins: a 100 inside the first pop-up is found before a 100 that follows that
  // pop-up at the top level.
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (item.id == id && !item.Separator()) {
      *place = {menu, i};
      return true;
    }
    if (item.sub)
      if (MenuPtr sub = LookupHandleAs<Menu>(item.sub); sub && FindCommand(sub, id, place, depth + 1)) return true;
  }
  return false;
}

// Returns null with the last error set when no handle can be had; the menu object then goes away
// with the local pointer.
HMENU NewMenu(bool popup) {
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  HANDLE h = AllocHandle(menu);
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return static_cast<HMENU>(h);
}

// Works without setting the last error, so a sub-menu that was destroyed earlier is simply passed
// over.
void DestroyTree(HMENU handle, int depth) {
  MenuPtr menu = LookupHandleAs<Menu>(handle);
  if (!menu || depth > 32) return;
  // The handle goes before the children are visited, so a menu that contains itself is not entered
  // again. The local pointer keeps the items alive for the loop below.
  FreeHandle(handle);
  for (const MenuItem& item : menu->items)
    if (item.sub) DestroyTree(item.sub, depth + 1);
}

// The item that AppendMenu, InsertMenu and ModifyMenu describe with flags, id and content.
bool ItemFromFlags(UINT flags, UINT_PTR id, LPCTSTR content, MenuItem* item) {
  *item = MenuItem{};
  item->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  item->type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  if (flags & MF_POPUP) {
    // A pop-up's id parameter is really a menu handle; a dead one fails the call before any menu
    // is touched.
    if (!LookupMenu(reinterpret_cast<HMENU>(id))) return false;
    item->sub = reinterpret_cast<HMENU>(id);
  }
  // For a pop-up this keeps the low 32 bits of the handle, which is what a search by command
  // compares; the full handle is in sub.
  item->id = static_cast<UINT>(id);
  // The content parameter has a different meaning in each branch: ignored, a bitmap handle, the
  // owner's data or a text. When several flags are set, separator wins over bitmap and bitmap over
  // owner-draw.
  if (flags & MF_SEPARATOR) {
    item->type |= MFT_SEPARATOR;
    item->id = 0;
  } else if (flags & MF_BITMAP) {
    item->type |= MFT_BITMAP;
    item->bitmap = reinterpret_cast<HBITMAP>(const_cast<LPTSTR>(content));
  } else if (flags & MF_OWNERDRAW) {
    item->type |= MFT_OWNERDRAW;
    item->data = reinterpret_cast<ULONG_PTR>(content);
  } else if (content) {
    item->text = std::u16string(WideView(content));
  } else {
    item->type |= MFT_SEPARATOR;  // a string item without a text is a separator
  }
  return true;
}

BOOL Insert(HMENU handle, UINT position, UINT flags, const MenuItem& item) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPtr menu = LookupMenu(handle);
  if (!menu) return FALSE;
  // A position past the end appends; an unknown command is a failure.
  MenuPlace place{menu, menu->items.size()};
  // In a menu of three items, position 1 is looked up and the new item goes before it, while 3 or
  // 0xFFFFFFFF skips the lookup and keeps the index 3 set above, which appends.
  if ((flags & MF_BYPOSITION) ? position < menu->items.size() : true)
    if (!LocateItem(handle, position, flags & MF_BYPOSITION, &place)) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
  // Uses the menu from the place, not the one passed in: a command may have been found in a
  // sub-menu, and the new item then belongs there.
  place.menu->items.insert(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index), item);
  return TRUE;
}

// Shared by RemoveMenu and DeleteMenu, which differ only in what becomes of the item's sub-menu.
BOOL Take(HMENU handle, UINT position, UINT flags, bool destroySub) {
  HMENU sub = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(MenuLock());
    MenuPlace place;
    if (!LocateItem(handle, position, flags & MF_BYPOSITION, &place)) return FALSE;
    // Copied out first, since the erase below ends the item's life.
    sub = place.Item().sub;
    place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
  }
  if (destroySub && sub) DestroyMenu(sub);
  return TRUE;
}

// MF_ state and type bits as GetMenuState reports them.
UINT StateBits(const MenuItem& item) {
  UINT bits = item.state | (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK |
                                         MFT_MENUBREAK | MFT_RIGHTJUSTIFY));
  if (item.sub) {
    MenuPtr sub = LookupHandleAs<Menu>(item.sub);
    // The item count of the sub-menu sits in bits 8 to 15, hence the cap at 255. A pop-up with
    // five items adds 0x510: MF_POPUP (0x10) and 5 << 8. A stale handle counts as zero items.
    bits |= MF_POPUP | ((sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 255)) : 0) << 8);
  }
  return bits;
}

bool ValidInfoSize(UINT size) {
  // The device's record is 44 bytes (48 with the item bitmap); ours has wider pointers.
  return size == sizeof(MENUITEMINFO) || size == 44 || size == 48;
}

// Changes only the fields named in the mask, so the same code fills a fresh entry for
// InsertMenuItem and updates a live item for SetMenuItemInfo. Both check the record size and the
// sub-menu handle before they call it.
void ApplyInfo(MenuItem& item, const MENUITEMINFO& mii) {
  if (mii.fMask & MIIM_TYPE) {
    item.type = mii.fType;
    if (mii.fType & MFT_BITMAP)
      item.bitmap = reinterpret_cast<HBITMAP>(mii.dwTypeData);
    else if (!(mii.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
      item.text = std::u16string(WideView(mii.dwTypeData));
  }
  if (mii.fMask & MIIM_FTYPE) item.type = mii.fType;
  if (mii.fMask & MIIM_STRING) {
    item.text = std::u16string(WideView(mii.dwTypeData));
    // Comes after the type assignments above, so a call that gives both a separator type and a
    // string still ends up as a text item.
    item.type &= ~(MFT_SEPARATOR | MFT_BITMAP);
  }
  // The bitmap field is read only from a record of our own full size; the shorter sizes that
  // ValidInfoSize accepts leave the item's bitmap as it is.
  if ((mii.fMask & MIIM_BITMAP) && mii.cbSize == sizeof(MENUITEMINFO)) item.bitmap = mii.hbmpItem;
  if (mii.fMask & MIIM_STATE) item.state = mii.fState;
  if (mii.fMask & MIIM_ID) item.id = mii.wID;
  if (mii.fMask & MIIM_SUBMENU) item.sub = mii.hSubMenu;
  if (mii.fMask & MIIM_CHECKMARKS) {
    item.checked = mii.hbmpChecked;
    item.unchecked = mii.hbmpUnchecked;
  }
  if (mii.fMask & MIIM_DATA) item.data = mii.dwItemData;
}

// Copies the text into a caller's buffer of `max` characters; returns the characters copied,
// or the length when there is no buffer.
int CopyText(const std::u16string& text, LPTSTR buffer, int max) {
  if (!buffer || max <= 0) return static_cast<int>(text.size());
  // One place is kept for the terminator: "Delete" into a buffer of 5 copies "Dele", ends it with
  // a zero and returns 4. With a buffer of 1 only the terminator is written.
  const int n = std::min(static_cast<int>(text.size()), max - 1);
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = 0;
  return n;
}

}  // namespace

// A position refers to the given menu alone, while a command is searched through its sub-menus
// too, so place->menu may differ from the menu passed in. On failure the place is not written, and
// the last error is set only for a bad menu handle. Callers hold MenuLock for as long as they use
// the place.
bool LocateItem(HMENU handle, UINT item, bool byPosition, MenuPlace* place) {
  MenuPtr menu = LookupMenu(handle);
  if (!menu) return false;
  if (byPosition) {
    if (item >= menu->items.size()) return false;
    *place = {menu, item};
    return true;
  }
  return FindCommand(menu, item, place, 0);
}

// Splits "&File\tCtrl+F" into the text "File", the mnemonic 'F' with underline 0, and the
// accelerator "Ctrl+F".
MenuLabel ParseMenuLabel(const std::u16string& raw) {
  MenuLabel label;
  const std::size_t tab = raw.find(u'\t');
  const std::u16string body = raw.substr(0, tab);
  if (tab != std::u16string::npos) label.accelerator = raw.substr(tab + 1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    // A double ampersand yields one literal '&', and an ampersand at the very end stays as text
    // because nothing follows it to mark.
    if (body[i] == u'&' && i + 1 < body.size()) {
      ++i;
      if (body[i] != u'&' && !label.mnemonic) {
        label.mnemonic = towupper(body[i]);
        // Taken before the character is appended, so it is an index into the cleaned text: "A &&
        // &B" becomes "A & B" with the underline at 4.
        label.underline = static_cast<int>(label.text.size());
      }
    }
    label.text += body[i];
  }
  return label;
}

}  // namespace vyn

using namespace vyn;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  // This lookup reports a bad handle to the caller; DestroyTree itself would pass over it
  // silently.
  if (!LookupMenu(hMenu)) return FALSE;
  DestroyTree(hMenu, 0);
  return TRUE;
}

// A mere probe, so a negative answer leaves the last error unchanged.
BOOL IsMenu(HMENU hMenu) { return LookupHandleAs<Menu>(hMenu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem) {
  // The largest UINT is past the end of the list, which Insert treats as an append; MF_BYPOSITION
  // is forced so that it is not taken for a command.
  return InsertMenu(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem) {
  MenuItem item;
  if (!LookupMenu(hMenu) || !ItemFromFlags(uFlags, uIDNewItem, lpNewItem, &item)) return FALSE;
  return Insert(hMenu, uPosition, uFlags, item);
}

BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem) {
  MenuItem item;
  if (!ItemFromFlags(uFlags, uIDNewItem, lpNewItem, &item)) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (!LocateItem(hMnu, uPosition, uFlags & MF_BYPOSITION, &place)) return FALSE;
  // A reference into the item vector: the old sub-menu, data and check bitmaps have to be read
  // before the assignment below overwrites them.
  MenuItem& old = place.Item();
  // The item data and check bitmaps stay unless the new item brings its own.
  if (!(item.type & MFT_OWNERDRAW)) item.data = old.data;
  item.checked = old.checked;
  item.unchecked = old.unchecked;
  // A replaced pop-up goes with its item.
  const HMENU replacedSub = old.sub != item.sub ? old.sub : nullptr;
  old = item;
  // Runs once the item no longer refers to the old sub-menu. Passing the same pop-up handle again
  // keeps that sub-menu alive.
  if (replacedSub) DestroyMenu(replacedSub);
  return TRUE;
}

// The sub-menu of a removed item stays alive, and its handle can be used again; DeleteMenu
// destroys it together with its own sub-menus.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Take(hMenu, uPosition, uFlags, false); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Take(hMenu, uPosition, uFlags, true); }

BOOL InsertMenuItem(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFO lpmi) {
  if (!lpmi || !ValidInfoSize(lpmi->cbSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((lpmi->fMask & MIIM_SUBMENU) && lpmi->hSubMenu && !LookupMenu(lpmi->hSubMenu)) return FALSE;
  // Fields that the mask leaves out keep the defaults of a new MenuItem.
  MenuItem entry;
  ApplyInfo(entry, *lpmi);
  return Insert(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, entry);
}

BOOL GetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFO lpmii) {
  if (!lpmii || !ValidInfoSize(lpmii->cbSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (!LocateItem(hmenu, item, fByPosition, &place)) {
    // LocateItem has already set the error for a bad menu handle, so the item error is set only
    // when the menu itself exists.
    if (LookupHandleAs<Menu>(hmenu)) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  const MenuItem& it = place.Item();
  const UINT mask = lpmii->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) lpmii->fType = it.type;
  if (mask & MIIM_STATE) lpmii->fState = it.state;
  if (mask & MIIM_ID) lpmii->wID = it.id;
  if (mask & MIIM_SUBMENU) lpmii->hSubMenu = it.sub;
  if (mask & MIIM_CHECKMARKS) {
    lpmii->hbmpChecked = it.checked;
    lpmii->hbmpUnchecked = it.unchecked;
  }
  if (mask & MIIM_DATA) lpmii->dwItemData = it.data;
  if ((mask & MIIM_BITMAP) && lpmii->cbSize == sizeof(MENUITEMINFO)) lpmii->hbmpItem = it.bitmap;
  // For a bitmap item MIIM_TYPE returns the handle in the pointer field itself and writes nothing
  // through it. Separators and owner-drawn items leave the text pointer and cch untouched.
  if ((mask & MIIM_TYPE) && (it.type & MFT_BITMAP)) {
    lpmii->dwTypeData = reinterpret_cast<LPTSTR>(it.bitmap);
  } else if ((mask & (MIIM_TYPE | MIIM_STRING)) && !(it.type & (MFT_SEPARATOR | MFT_OWNERDRAW))) {
    // cch in: the buffer's size; out: the characters copied (the length without a buffer).
    const int n = CopyText(it.text, lpmii->dwTypeData, static_cast<int>(lpmii->cch));
    lpmii->cch = static_cast<UINT>(n);
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFO lpmii) {
  if (!lpmii || !ValidInfoSize(lpmii->cbSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((lpmii->fMask & MIIM_SUBMENU) && lpmii->hSubMenu && !LookupMenu(lpmii->hSubMenu)) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (!LocateItem(hmenu, item, fByPositon, &place)) return FALSE;
  ApplyInfo(place.Item(), *lpmii);
  return TRUE;
}

int GetMenuItemCount(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPtr menu = LookupMenu(hMenu);
  // An empty menu gives 0, a bad handle -1.
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  // A pop-up item answers -1, like a missing one, because its id is only part of a handle.
  if (nPos < 0 || !LocateItem(hMenu, static_cast<UINT>(nPos), true, &place) || place.Item().sub)
    return static_cast<UINT>(-1);
  return place.Item().id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (nPos < 0 || !LocateItem(hMenu, static_cast<UINT>(nPos), true, &place)) return nullptr;
  return place.Item().sub;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (!LocateItem(hMenu, uId, uFlags & MF_BYPOSITION, &place)) return static_cast<UINT>(-1);
  return StateBits(place.Item());
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPTSTR lpString, int cchMax, UINT flags) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (!LocateItem(hMenu, uIDItem, flags & MF_BYPOSITION, &place)) return 0;
  const MenuItem& item = place.Item();
  // Items without a string still go through CopyText, so the caller's buffer is terminated and the
  // result is 0.
  if (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) return CopyText(std::u16string(), lpString, cchMax);
  return CopyText(item.text, lpString, cchMax);
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (!LocateItem(hMenu, uIDCheckItem, uCheck & MF_BYPOSITION, &place)) return static_cast<DWORD>(-1);
  MenuItem& item = place.Item();
  const DWORD old = item.state & MF_CHECKED;
  // Only the check bit is replaced; MF_UNCHECKED is zero, so its absence in uCheck clears the
  // mark. The caller gets the former bit, or -1 when there is no such item.
  item.state = (item.state & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  const bool byPosition = flags & MF_BYPOSITION;
  MenuPlace from, to, chosen;
  // Commands may turn up in different sub-menus, so both ends and the chosen item must lie in one
  // menu before their indexes can be compared.
  if (!LocateItem(hmenu, first, byPosition, &from) || !LocateItem(hmenu, last, byPosition, &to) ||
      from.menu != to.menu || !LocateItem(hmenu, check, byPosition, &chosen) || chosen.menu != from.menu)
    return FALSE;
  // The ends may come in either order: 5 and 2 give the range 2 to 5. A chosen item at 6 then
  // fails before any item has changed.
  const std::size_t lo = std::min(from.index, to.index), hi = std::max(from.index, to.index);
  if (chosen.index < lo || chosen.index > hi) return FALSE;
  for (std::size_t i = lo; i <= hi; ++i) {
    MenuItem& item = from.menu->items[i];
    if (i == chosen.index) {
      item.state |= MFS_CHECKED;
      item.type |= MFT_RADIOCHECK;
    } else {
      // Only the check goes; the radio type stays on items that were chosen before.
      item.state &= ~MFS_CHECKED;
    }
  }
  return TRUE;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  if (!LocateItem(hMenu, uIDEnableItem, uEnable & MF_BYPOSITION, &place)) return static_cast<UINT>(-1);
  MenuItem& item = place.Item();
  const UINT old = item.state & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so MF_ENABLED, which is zero, clears graying and disabling
  // alike.
  item.state = (item.state & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}
