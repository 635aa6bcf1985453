// Bitmaps, icons and cursors from resources, the standard cursors and icons (drawn by the
// layer), drawing icons, and the current cursor.
//
// - A bitmap resource is a DIB (the BMP file without its file header); LoadBitmap makes a
//   32-bit bitmap of it.
// - An icon or cursor resource is a group (RT_GROUP_ICON, RT_GROUP_CURSOR) naming one image per
//   size and depth; the image nearest to the system's icon or cursor size (32 x 32) is taken,
//   the deeper one among equals. Its DIB holds the colours and a 1-bit mask (set: transparent);
//   a 32-bit image with alpha uses its alpha instead. A cursor image starts with its hot spot.
// - LoadIcon and LoadCursor with a null module give the standard ones (IDI_*, IDC_*). Loaded
//   icons and cursors are shared: the same handle for the same resource; DestroyIcon and
//   DestroyCursor leave them (and answer TRUE).
// - The current cursor and the show count are the process's. The sdl display shows the current
//   cursor while the count is not negative; headless keeps them as state (vyn::DisplayedCursor).
#pragma once

#include "platform/types.h"
#include "platform/ui_resource.h"

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// DrawIconEx flags.
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
// Draws the icon at its own size (DrawIcon: the system's icon size), blending it by its
// transparency. DI_IMAGE alone draws the colours opaque, DI_MASK alone the mask (black where
// the icon is drawn, white where it is transparent); cx or cy 0 take the icon's size, or the
// system's with DI_DEFAULTSIZE. Animation steps and the flicker-free brush are not used.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
BOOL DestroyIcon(HICON hIcon);
BOOL DestroyCursor(HCURSOR hCursor);

// The previous cursor; null hides it.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// Raises (bShow) or lowers the show count, which starts at 0, and returns the new count.
int ShowCursor(BOOL bShow);

// Functions, not macros, so that the framework's members of these names keep them.
inline HBITMAP LoadBitmap(HINSTANCE hInstance, LPCWSTR lpBitmapName) { return LoadBitmapW(hInstance, lpBitmapName); }
inline HICON LoadIcon(HINSTANCE hInstance, LPCWSTR lpIconName) { return LoadIconW(hInstance, lpIconName); }
inline HCURSOR LoadCursor(HINSTANCE hInstance, LPCWSTR lpCursorName) { return LoadCursorW(hInstance, lpCursorName); }

namespace vyn {

// The cursor the display shows: the current one, or null while it is hidden.
HCURSOR DisplayedCursor();

// An icon's or cursor's size and hot spot (0, 0 for icons); false for a bad handle.
bool IconGeometry(HICON icon, SIZE& size, POINT& hotSpot);

// The wait cursor of lengthy work: the first Begin shows IDC_WAIT and remembers the cursor
// it replaced; the matching last End puts that cursor back; Restore shows IDC_WAIT again while
// the work lasts (after something else set the cursor). The count is the process's.
void BeginWaitCursor();
void EndWaitCursor();
void RestoreWaitCursor();
int WaitCursorCount();

}  // namespace vyn
