// Three-dimensional edges in the system colours, framed check boxes, and the system colour
// brushes.
#include <algorithm>
#include <mutex>

#include "GdiRaster.h"
#include "ScrollBars.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_display.h"
#include "platform/winerror.h"

using namespace vyn::gdi;

namespace {

// Draws edges as one-pixel rings, builds check boxes out of them, and hands out one shared brush
// per system colour. DrawEdge picks a colour pair for the outer and the inner ring and draws them
// from the outside in, with one rectangle shrinking as it goes. DrawFrameControl lets DrawEdge
// shrink a copy of the box, fills what is left and strokes the tick there; scroll arrows go to
// DrawScrollArrow instead. Edges reach the target's pixels through a Canvas, while the fill and
// tick of a check box use drawing calls on the HDC.
struct Border {
  int topLeft;  // system colour indices
  int bottomRight;
};

// The colours of the outer and inner border for the edge and flags; -1: no border.
void borderColors(UINT edge, UINT flags, Border& outer, Border& inner) {
  outer = inner = {-1, -1};
  if (flags & BF_MONO) {
    if (edge & BDR_OUTER) outer = {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (edge & BDR_INNER) inner = {COLOR_WINDOW, COLOR_WINDOW};
    return;
  }
  if (flags & BF_FLAT) {
    if (edge & BDR_OUTER) outer = {COLOR_3DSHADOW, COLOR_3DSHADOW};
    if (edge & BDR_INNER) inner = {COLOR_3DFACE, COLOR_3DFACE};
    return;
  }
  // The top-left and bottom-right colours make light seem to fall from the upper left. An etched
  // edge (sunken outer, raised inner) gets shadow/highlight outside and highlight/shadow inside,
  // which reads as a groove. Where both bits of a ring are set, raised wins.
  if (edge & BDR_RAISEDOUTER) outer = {COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  else if (edge & BDR_SUNKENOUTER) outer = {COLOR_3DSHADOW, COLOR_3DHIGHLIGHT};
  if (edge & BDR_RAISEDINNER) inner = {COLOR_3DHIGHLIGHT, COLOR_3DSHADOW};
  else if (edge & BDR_SUNKENINNER) inner = {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
  if (flags & BF_SOFT) {  // soft edges put the brighter colours outside
    if (edge & BDR_RAISEDOUTER) outer.topLeft = COLOR_3DHIGHLIGHT;
    if (edge & BDR_RAISEDINNER) inner.topLeft = COLOR_3DLIGHT;
  }
}

// Draws one ring of the sides in `flags` inside r (target pixels) and moves those sides in.
void drawBorder(Canvas& canvas, RECT& r, const Border& b, UINT flags) {
  // A side of one pixel has room for the outer ring alone: left 10 and right 11 become 11 and 10
  // after it, and the inner ring stops here.
  if (b.topLeft < 0 || r.left >= r.right || r.top >= r.bottom) return;
  const Paint tl = ColorPaint(TargetPixel(GetSysColor(b.topLeft), canvas.view.mono), R2_COPYPEN);
  const Paint br = ColorPaint(TargetPixel(GetSysColor(b.bottomRight), canvas.view.mono), R2_COPYPEN);
  // The order settles the shared corners: right and bottom come last, so the top-right and
  // bottom-left pixels take the bottom-right colour.
  if (flags & BF_LEFT) canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, tl);
  if (flags & BF_TOP) canvas.FillRect({r.left, r.top, r.right, r.top + 1}, tl);
  if (flags & BF_RIGHT) canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, br);
  if (flags & BF_BOTTOM) canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, br);
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  if (!qrc) return FALSE;
  auto dc = LookupDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Canvas canvas(*dc);
  const POINT a = dc->ToTarget(qrc->left, qrc->top), b = dc->ToTarget(qrc->right, qrc->bottom);
  RECT r{a.x, a.y, b.x, b.y};
  Border outer, inner;
  borderColors(edge, grfFlags, outer, inner);
  drawBorder(canvas, r, outer, grfFlags);
  drawBorder(canvas, r, inner, grfFlags);
  if (grfFlags & BF_MIDDLE) {
    const int face = (grfFlags & (BF_MONO | BF_FLAT)) ? COLOR_WINDOW : COLOR_3DFACE;
    canvas.FillRect(r, ColorPaint(TargetPixel(GetSysColor(face), canvas.view.mono), R2_COPYPEN));
  }
  if (grfFlags & BF_ADJUST) {
    // The shift between the caller's coordinates and the target's. If left 10 lands on pixel 110,
    // d.x is 100; two full rings leave r.left at 112 and the caller gets 12.
    const POINT d{a.x - qrc->left, a.y - qrc->top};
    *qrc = {r.left - d.x, r.top - d.y, r.right - d.x, r.bottom - d.y};
  }
  return TRUE;
}

namespace {

BOOL DrawScrollControl(HDC hdc, const RECT& rc, UINT uState) {
  // The low byte says which arrow is wanted; 4 lies between the right arrow (3) and the combo box
  // arrow (5) and names none.
  const UINT kind = uState & 0xFF;
  if (kind > DFCS_SCROLLCOMBOBOX || kind == 4) return FALSE;
  const bool vertical = kind == DFCS_SCROLLUP || kind == DFCS_SCROLLDOWN || kind == DFCS_SCROLLCOMBOBOX;
  const bool first = kind == DFCS_SCROLLUP || kind == DFCS_SCROLLLEFT;
  vyn::DrawScrollArrow(hdc, rc, vertical, first, (uState & DFCS_PUSHED) != 0, (uState & DFCS_INACTIVE) != 0);
  return TRUE;
}

}  // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  if (!lprc || (uType != DFC_BUTTON && uType != DFC_SCROLL)) return FALSE;
  if (!LookupDc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (uType == DFC_SCROLL) return DrawScrollControl(hdc, *lprc, uState);
  // DFCS_BUTTONCHECK is 0, so a state without kind bits means a check box; other button kinds are
  // refused.
  if ((uState & 0xFF) != DFCS_BUTTONCHECK) return FALSE;
  RECT box = *lprc;
  DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  const bool inactive = (uState & DFCS_INACTIVE) != 0;
  FillRect(hdc, &box, GetSysColorBrush(inactive || (uState & DFCS_PUSHED) ? COLOR_3DFACE : COLOR_WINDOW));
  if (!(uState & DFCS_CHECKED)) return TRUE;
  // A tick of two strokes over the lower left and the upper right of the square, its thickness
  // a sixth of the side.
  const int width = box.right - box.left, height = box.bottom - box.top;
  // A 13 by 13 box has 9 by 9 pixels inside its edge: the thickness is 1, and the tick runs from
  // (1, 4) over (3, 7) to (8, 1), counted from the inner corner.
  const int thick = std::max(1, std::min(width, height) / 6);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(hdc, pen);
  const int x0 = box.left + width / 5, x1 = box.left + (2 * width) / 5, x2 = box.right - width / 5;
  const int y0 = box.top + height / 2 - thick / 2, y1 = box.bottom - height / 5 - thick, y2 = box.top + height / 5;
  // The thickness comes from repeating the one-pixel stroke a row lower each time; y1 leaves
  // `thick` rows free for that.
  for (int d = 0; d < thick; ++d) {
    MoveToEx(hdc, x0, y0 + d, nullptr);
    LineTo(hdc, x1, y1 + d);
    LineTo(hdc, x2, y2 + d);
  }
  // The pen has to leave the context before it is deleted.
  SelectObject(hdc, old);
  DeleteObject(pen);
  return TRUE;
}

HBRUSH GetSysColorBrush(int nIndex) {
  static std::mutex lock;
  static HBRUSH brushes[COLOR_GRADIENTINACTIVECAPTION + 1] = {};
  if (nIndex < 0 || nIndex > COLOR_GRADIENTINACTIVECAPTION) return nullptr;
  std::lock_guard<std::mutex> guard(lock);
  // Made on the first request, in the colour of that moment; later calls return the same handle,
  // so callers share it. The lock keeps two threads from both filling the slot.
  if (!brushes[nIndex]) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(nIndex));
    if (auto object = Lookup<GdiObject>(brush)) object->stock = true;  // survives DeleteObject
    brushes[nIndex] = brush;
  }
  return brushes[nIndex];
}
