// Icons and cursors: loading them from resource groups, the shared handles, drawing them.
#include "Icon.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "ResourceDib.h"
#include "platform/ui_bitmap.h"
#include "platform/ui_cursor.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_blit.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/winerror.h"

namespace vyn {
namespace {

// Turns icon and cursor resources, or the drawn standard shapes, into handles and paints them onto
// device contexts. A load picks one image of a resource group, decodes it to a Picture and
// registers an IconObject; a null module goes to StandardIcon, which has the shape drawn instead.
// Both routes remember their handles in one process-wide store under its lock, so a repeated load
// returns the same handle. Drawing looks the handle up again and goes through a temporary bitmap,
// with the mask and colour halves derived from the one stored picture.
constexpr std::size_t kGroupHeader = 6;
constexpr std::size_t kGroupEntry = 14;

// The lock guards both maps. The bool in the keys is true for a cursor, which keeps cursor 32512
// apart from icon 32512.
struct Shared {
  std::mutex lock;
  std::map<std::pair<HRSRC, bool>, HICON> byResource;  // a group, cursor or icon
  std::map<std::pair<WORD, bool>, HICON> standard;
};

Shared& shared() {
  static Shared* s = new Shared;  // never destroyed: handles may be used late
  return *s;
}

HICON Register(Picture picture, POINT hotSpot, bool cursor) {
  HICON icon = static_cast<HICON>(AllocHandle(std::make_shared<IconObject>(std::move(picture), hotSpot, cursor)));
  if (!icon) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return icon;
}

// Put together from single bytes, so the pointer needs no alignment: the bytes 20 01 (hex) give
// 0x0120, which is 288.
WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// size is written only when the resource is found, so it means nothing after a null result from a
// failed search.
const BYTE* ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD& size) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return nullptr;
  size = SizeofResource(module, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

// The image of a group nearest to the system's size, the deeper one among equals.
std::optional<WORD> ChooseImage(const BYTE* group, DWORD size, bool cursor) {
  if (size < kGroupHeader || Le16(group) != 0 || Le16(group + 2) != (cursor ? 2 : 1)) return std::nullopt;
  const int wanted = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  // The declared count is cut to the entries that fit: 34 bytes hold (34 - 6) / 14 = 2, whatever
  // the header says. This keeps the reads below inside the group.
  const DWORD count = std::min<DWORD>(Le16(group + 4), (size - kGroupHeader) / kGroupEntry);
  std::optional<WORD> best;
  int bestDistance = 0, bestDepth = 0;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* entry = group + kGroupHeader + i * kGroupEntry;
    // Icons: BYTE width (0 is 256), height; cursors: WORD width, height (twice the image's).
    const int width = cursor ? Le16(entry) : (entry[0] ? entry[0] : 256);
    const int height = cursor ? Le16(entry + 2) / 2 : (entry[1] ? entry[1] : 256);
    const int depth = Le16(entry + 6);
    // With 32 wanted, a 48 x 48 image is 16 + 16 = 32 away and a 24 x 24 one 8 + 8 = 16, so the
    // smaller wins. At equal distance and depth the earlier entry stays.
    const int distance = std::abs(width - wanted) + std::abs(height - wanted);
    if (!best || distance < bestDistance || (distance == bestDistance && depth > bestDepth)) {
      best = Le16(entry + 12);
      bestDistance = distance;
      bestDepth = depth;
    }
  }
  return best;
}

HICON LoadGroup(HINSTANCE module, LPCWSTR name, bool cursor) {
  // Has to leave before the guard below is taken: StandardIcon locks the same mutex, which is not
  // recursive.
  if (!module) return StandardIcon(name, cursor);
  HRSRC groupResource = FindResourceW(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
  if (!groupResource) return nullptr;
  Shared& s = shared();
  std::lock_guard<std::mutex> guard(s.lock);
  auto known = s.byResource.find({groupResource, cursor});
  // A remembered handle counts while it still resolves; otherwise the group is loaded again and
  // its entry overwritten.
  if (known != s.byResource.end() && LookupIcon(known->second)) return known->second;

  DWORD groupSize = 0, imageSize = 0;
  const BYTE* group = ResourceBytes(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, groupSize);
  const std::optional<WORD> id = group ? ChooseImage(group, groupSize, cursor) : std::nullopt;
  const BYTE* image = id ? ResourceBytes(module, MAKEINTRESOURCEW(*id), cursor ? RT_CURSOR : RT_ICON, imageSize)
                         : nullptr;
  // A cursor image starts with its hot spot.
  POINT hotSpot{0, 0};
  // A cursor image too short for its two hot spot words is treated as missing and ends in
  // ERROR_INVALID_DATA.
  if (image && cursor && imageSize < 4) image = nullptr;
  if (image && cursor) {
    hotSpot = {Le16(image), Le16(image + 2)};
    image += 4;
    imageSize -= 4;
  }
  Picture picture;
  if (!image || !DecodeIconImage(image, imageSize, picture)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HICON icon = Register(std::move(picture), hotSpot, cursor);
  if (icon) s.byResource[{groupResource, cursor}] = icon;
  return icon;
}

// DI_MASK alone: black where the icon covers, white where it is transparent.
Picture MaskPicture(const Picture& picture) {
  Picture mask = picture;
  // Any alpha above zero counts as covered: 0x80402010 turns into 0xFF000000, 0x00000000 into
  // 0xFFFFFFFF.
  for (uint32_t& p : mask.pixels) p = (p >> 24) ? 0xFF000000u : 0xFFFFFFFFu;
  return mask;
}

// DI_IMAGE alone: the colours, opaque.
Picture OpaquePicture(const Picture& picture) {
  Picture image = picture;
  // The colours keep their premultiplied values: 0x80402010 becomes 0xFF402010, and an all-zero
  // pixel becomes opaque black.
  for (uint32_t& p : image.pixels) p |= 0xFF000000u;
  return image;
}

bool DrawPicture(HDC hdc, int x, int y, int cx, int cy, const Picture& picture, bool blend) {
  HBITMAP bitmap = CreateBitmapFromPicture(picture);
  if (!bitmap) return false;
  HDC source = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BOOL done;
  if (blend) {
    done = AlphaBlend(hdc, x, y, cx, cy, source, 0, 0, picture.width, picture.height,
                      BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  } else {
    done = StretchBlt(hdc, x, y, cx, cy, source, 0, 0, picture.width, picture.height, SRCCOPY);
  }
  // The bitmap has to leave the context before DeleteObject, as GDI does not delete a bitmap that
  // is still selected.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
  return done;
}

// Checks that the handle is live and of the stated kind; a cursor handed to DestroyIcon gets
// ERROR_INVALID_HANDLE.
BOOL Destroy(HICON icon, bool cursor) {
  auto object = LookupIcon(icon);
  if (!object || object->cursor != cursor) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;  // loaded and standard icons are shared: they stay
}

}  // namespace

std::shared_ptr<IconObject> LookupIcon(HICON icon) { return LookupHandleAs<IconObject>(icon); }

HICON StandardIcon(LPCWSTR name, bool cursor) {
  if (!name || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  Shared& s = shared();
  // Held while drawing too, so two threads asking for one id cannot both register it. A failed id
  // is not remembered.
  std::lock_guard<std::mutex> guard(s.lock);
  auto known = s.standard.find({id, cursor});
  if (known != s.standard.end()) return known->second;
  Picture picture;
  POINT hotSpot{0, 0};
  if (!DrawStandardIcon(id, cursor, picture, hotSpot)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HICON icon = Register(std::move(picture), hotSpot, cursor);
  if (icon) s.standard[{id, cursor}] = icon;
  return icon;
}

bool IconGeometry(HICON icon, SIZE& size, POINT& hotSpot) {
  auto object = LookupIcon(icon);
  if (!object) return false;
  size = {object->picture.width, object->picture.height};
  hotSpot = object->hotSpot;
  return true;
}

}  // namespace vyn

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) { return vyn::LoadGroup(hInstance, lpIconName, false); }

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  return vyn::LoadGroup(hInstance, lpCursorName, true);
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH, UINT diFlags) {
  auto icon = vyn::LookupIcon(hIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const vyn::Picture& picture = icon->picture;
  const bool system = diFlags & DI_DEFAULTSIZE;
  // Zero asks for a default, each axis on its own: the system's size with DI_DEFAULTSIZE, else the
  // picture's.
  if (cxWidth == 0) cxWidth = system ? GetSystemMetrics(icon->cursor ? SM_CXCURSOR : SM_CXICON) : picture.width;
  if (cyWidth == 0) cyWidth = system ? GetSystemMetrics(icon->cursor ? SM_CYCURSOR : SM_CYICON) : picture.height;
  // DI_NORMAL is the DI_MASK and DI_IMAGE bits together, so flags with neither bit reach the
  // default case and fail.
  switch (diFlags & DI_NORMAL) {
    case DI_NORMAL: return vyn::DrawPicture(hdc, xLeft, yTop, cxWidth, cyWidth, picture, true);
    case DI_IMAGE: return vyn::DrawPicture(hdc, xLeft, yTop, cxWidth, cyWidth, vyn::OpaquePicture(picture), false);
    case DI_MASK: return vyn::DrawPicture(hdc, xLeft, yTop, cxWidth, cyWidth, vyn::MaskPicture(picture), false);
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DestroyIcon(HICON hIcon) { return vyn::Destroy(hIcon, false); }
BOOL DestroyCursor(HCURSOR hCursor) { return vyn::Destroy(hCursor, true); }
