// Border painters.
#include "vynor/Bilder/Border3D.h"

#include "platform/ui_gdi.h"
#include "platform/ui_rect.h"

namespace {

const COLORREF kBorderGrey = RGB(129, 129, 129);

// The two pens of a border; a null pen draws with the one currently selected. Pens the pair
// created are deleted with it.
struct BorderPens {
  HPEN first = nullptr;
  HPEN second = nullptr;
  bool created = false;
  BorderPens(HPEN a, HPEN b, bool own) : first(a), second(b), created(own) {}
  ~BorderPens() {
    if (!created) return;
    DeleteObject(first);
    DeleteObject(second);
  }
  BorderPens(const BorderPens&) = delete;
  BorderPens& operator=(const BorderPens&) = delete;
};

void SelectIf(HDC hdc, HPEN pen) {
  if (pen) SelectObject(hdc, pen);
}

// Rings 0 to width - 1: all left-and-top passes in the first pen, then all bottom-and-right
// passes in the second; the entry pen is selected again at the end.
void DrawRings(HDC hdc, const RECT& r, int width, HPEN first, HPEN second) {
  HGDIOBJ entry = GetCurrentObject(hdc, OBJ_PEN);
  SelectIf(hdc, first);
  for (int i = 0; i < width; ++i) {
    const POINT pass[3] = {{r.left + i, r.bottom - i}, {r.left + i, r.top + i}, {r.right - i, r.top + i}};
    Polyline(hdc, pass, 3);
  }
  SelectIf(hdc, second);
  for (int i = 0; i < width; ++i) {
    const POINT pass[3] = {{r.left + i, r.bottom - i}, {r.right - i, r.bottom - i}, {r.right - i, r.top + i}};
    Polyline(hdc, pass, 3);
  }
  SelectObject(hdc, entry);
}

// Draws the ring's RoundRect inside the clip rectangle (intersected with the saved clipping).
void ClippedRoundRect(HDC hdc, HRGN saved, bool hasClip, const RECT& clip, const RECT& ring, int w, int h) {
  SelectClipRgn(hdc, hasClip ? saved : nullptr);
  IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
  RoundRect(hdc, ring.left, ring.top, ring.right, ring.bottom, w, h);
}

}  // namespace

BOOL DrawBorder3D(int, HDC hdc, RECT* pRect, int nStyle, int nWidth) {
  if (!pRect || nWidth <= 0) return TRUE;
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  if (nStyle == 0 || nStyle == 1) {
    HPEN grey = CreatePen(PS_SOLID, 1, kBorderGrey);
    DrawRings(hdc, *pRect, nWidth, nStyle == 0 ? white : grey, nStyle == 0 ? grey : white);
    DeleteObject(grey);
  } else {
    DrawRings(hdc, *pRect, nWidth, nullptr, nullptr);
  }
  return TRUE;
}

BOOL DrawFrame3D(int, HDC hdc, RECT* pRect, WORD wStyle, int nInner) {
  if (!pRect) return TRUE;
  const int kind = wStyle & 0xF0;
  const int style = wStyle & 3;
  DrawBorder3D(0, hdc, pRect, style, kind == 0 ? 2 : 1);
  if ((kind == 0x00 || kind == 0x10) && style != 2) {
    const int d = kind == 0 ? nInner : 1;
    InflateRect(pRect, -d, -d);
    DrawBorder3D(0, hdc, pRect, style ^ 1, 1);
  }
  return TRUE;
}

BOOL DrawRoundBorder3D(int, HDC hdc, RECT* pRect, int nCornerWidth, int nCornerHeight, COLORREF crA, COLORREF crB,
                       int nStyle, int nWidth) {
  if (!pRect || nWidth <= 0) return TRUE;
  const bool own = nStyle == 0 || nStyle == 1;
  BorderPens pens(own ? CreatePen(PS_SOLID, 1, nStyle == 0 ? crA : crB) : nullptr,
                  own ? CreatePen(PS_SOLID, 1, nStyle == 0 ? crB : crA) : nullptr, own);
  const RECT r = *pRect;
  if (nCornerWidth < 2 && nCornerHeight < 2) {
    DrawRings(hdc, r, nWidth, pens.first, pens.second);
    return TRUE;
  }
  HGDIOBJ entryPen = GetCurrentObject(hdc, OBJ_PEN);
  HGDIOBJ entryBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  const bool hasClip = GetClipRgn(hdc, saved) == 1;
  const int qx = nCornerWidth / 4, qy = nCornerHeight / 4;
  SelectIf(hdc, pens.first);
  for (int i = 0; i < nWidth; ++i) {
    const RECT ring{r.left + i, r.top + i, r.right - i, r.bottom - i};
    ClippedRoundRect(hdc, saved, hasClip, {ring.left, ring.top, ring.right - qx, ring.bottom - qy}, ring,
                     nCornerWidth - i, nCornerHeight - i);
  }
  SelectIf(hdc, pens.second);
  for (int i = 0; i < nWidth; ++i) {
    const RECT ring{r.left + i, r.top + i, r.right - i, r.bottom - i};
    ClippedRoundRect(hdc, saved, hasClip, {ring.left + qx, ring.top + qy, ring.right + 1, ring.bottom + 1}, ring,
                     nCornerWidth - i, nCornerHeight - i);
  }
  SelectClipRgn(hdc, hasClip ? saved : nullptr);
  DeleteObject(saved);
  SelectObject(hdc, entryBrush);
  SelectObject(hdc, entryPen);
  return TRUE;
}

void DrawInvertedCross(int, HDC hdc, RECT* pRect) {
  if (!pRect) return;
  const int old = SetROP2(hdc, R2_NOT);
  MoveToEx(hdc, pRect->left, pRect->top, nullptr);
  LineTo(hdc, pRect->right, pRect->bottom);
  MoveToEx(hdc, pRect->right, pRect->top, nullptr);
  LineTo(hdc, pRect->left, pRect->bottom);
  SetROP2(hdc, old);
}
