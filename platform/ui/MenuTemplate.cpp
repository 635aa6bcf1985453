// Menus from the two binary template forms, read field by field (little-endian).
//
// Normal form: header {WORD version 0, WORD offset of the items after the header}; an item is
// WORD flags, WORD command (not for MF_POPUP), the text (UTF-16, terminated); a pop-up's items
// follow it; MF_END marks the last item of a level.
// Extended form: header {WORD version 1, WORD offset of the items after this field, DWORD help
// id}; an item starts on a DWORD boundary: DWORD type, DWORD state, DWORD command, WORD flags
// (0x01 pop-up, 0x80 last), the text (terminated), padding to a DWORD boundary, and for a
// pop-up a DWORD help id and its items.
#include <cstring>

#include "MenuPrivate.h"
#include "TemplateReader.h"
#include "platform/ui_resource.h"

namespace vyn {
namespace {

constexpr WORD kExPopup = 0x01;
constexpr WORD kExLast = 0x80;
constexpr int kMaxDepth = 32;

bool Append(HMENU menu, const MenuItem& item) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPtr m = LookupMenu(menu);
  if (!m) return false;
  m->items.push_back(item);
  return true;
}

// Reads the items of one level into `menu` up to the one marked last.
bool ReadNormalLevel(TemplateReader& r, HMENU menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    WORD flags, id = 0;
    MenuItem item;
    if (!r.Word(&flags)) return false;
    if (!(flags & MF_POPUP) && !r.Word(&id)) return false;
    if (!r.Text(&item.text)) return false;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);  // 0x80 is MF_END here
    item.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MF_OWNERDRAW | MF_BITMAP);
    item.id = id;
    // MENUITEM SEPARATOR is written as an item without flags, command and text.
    if ((flags & MF_SEPARATOR) || (!(flags & MF_POPUP) && !id && item.text.empty())) item.type |= MFT_SEPARATOR;
    if (flags & MF_POPUP) {
      item.sub = CreatePopupMenu();
      item.id = HandleToULong(item.sub);
      if (!item.sub || !Append(menu, item) || !ReadNormalLevel(r, item.sub, depth + 1)) return false;
    } else if (!Append(menu, item)) {
      return false;
    }
    if (flags & MF_END) return true;
  }
}

bool ReadExtendedLevel(TemplateReader& r, HMENU menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    DWORD type, state, id, helpId;
    WORD flags;
    MenuItem item;
    if (!r.AlignDword() || !r.Dword(&type) || !r.Dword(&state) || !r.Dword(&id) || !r.Word(&flags) ||
        !r.Text(&item.text))
      return false;
    item.type = type;
    item.state = state;
    item.id = id;
    if (flags & kExPopup) {
      if (!r.AlignDword() || !r.Dword(&helpId)) return false;
      item.sub = CreatePopupMenu();
      if (!item.sub || !Append(menu, item) || !ReadExtendedLevel(r, item.sub, depth + 1)) return false;
    } else if (!Append(menu, item)) {
      return false;
    }
    if (flags & kExLast) return true;
  }
}

}  // namespace

HMENU ParseMenuTemplate(const BYTE* data, std::size_t size) {
  TemplateReader r(data, size);
  WORD version, offset;
  bool ok = data && r.Word(&version) && r.Word(&offset) && (version == 0 || version == 1);
  HMENU menu = ok ? CreateMenu() : nullptr;
  if (ok) {
    if (version == 0)
      ok = menu && r.Seek(4 + static_cast<std::size_t>(offset)) && ReadNormalLevel(r, menu, 0);
    else
      ok = menu && r.Seek(4 + static_cast<std::size_t>(offset)) && ReadExtendedLevel(r, menu, 0);
  }
  if (ok) return menu;
  if (menu) DestroyMenu(menu);
  SetLastError(ERROR_INVALID_DATA);
  return nullptr;
}

}  // namespace vyn

HMENU LoadMenuIndirect(const void* lpMenuTemplate) {
  // No size comes with the template: it is read up to its last item.
  return vyn::ParseMenuTemplate(static_cast<const BYTE*>(lpMenuTemplate), static_cast<std::size_t>(-1) / 2);
}

HMENU LoadMenu(HINSTANCE hInstance, LPCTSTR lpMenuName) {
  HRSRC found = FindResource(hInstance, lpMenuName, RT_MENU);
  if (!found) return nullptr;
  const void* bytes = LockResource(LoadResource(hInstance, found));
  if (!bytes) return nullptr;
  return vyn::ParseMenuTemplate(static_cast<const BYTE*>(bytes), SizeofResource(hInstance, found));
}
