// Update regions: what a window has to repaint, kept as non-overlapping rectangles in client
// coordinates, and the WM_PAINT that it produces.
#include <algorithm>

#include "WindowState.h"
#include "platform/ui_bitmap.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_blit.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_rect.h"
#include "platform/ui_region.h"

namespace vyn {

namespace {

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Adds the parts of r that are not covered yet by the set. Rectangles of the set that r covers
// go first, so that repeated invalidations of a whole window keep the set at one rectangle.
void AddRect(std::vector<RECT>& set, RECT r) {
  set.erase(std::remove_if(set.begin(), set.end(), [&r](const RECT& have) { return Contains(r, have); }), set.end());
  std::vector<RECT> pieces{r};
  for (const RECT& have : set) {
    if (pieces.empty()) return;
    std::vector<RECT> rest;
    for (const RECT& p : pieces) {
      RECT cut;
      if (!IntersectRect(&cut, &p, &have)) {
        rest.push_back(p);
        continue;
      }
      RECT parts[4] = {{p.left, p.top, p.right, cut.top},
                       {p.left, cut.bottom, p.right, p.bottom},
                       {p.left, cut.top, cut.left, cut.bottom},
                       {cut.right, cut.top, p.right, cut.bottom}};
      for (const RECT& part : parts)
        if (!IsRectEmpty(&part)) rest.push_back(part);
    }
    pieces.swap(rest);
  }
  set.insert(set.end(), pieces.begin(), pieces.end());
}

void RemoveRect(std::vector<RECT>& set, const RECT& r) {
  std::vector<RECT> kept;
  for (const RECT& p : set) {
    RECT cut;
    if (!IntersectRect(&cut, &p, &r)) {
      kept.push_back(p);
      continue;
    }
    RECT parts[4] = {{p.left, p.top, p.right, cut.top},
                     {p.left, cut.bottom, p.right, p.bottom},
                     {p.left, cut.top, cut.left, cut.bottom},
                     {cut.right, cut.top, p.right, cut.bottom}};
    for (const RECT& part : parts)
      if (!IsRectEmpty(&part)) kept.push_back(part);
  }
  set.swap(kept);
}

RECT Bounds(const std::vector<RECT>& set) {
  RECT b{0, 0, 0, 0};
  for (const RECT& r : set) UnionRect(&b, &b, &r);
  return b;
}

}  // namespace

void InvalidateClient(WindowRec& w, const RECT* rc, bool erase, bool children) {
  RECT client = ClientRectOf(w);
  RECT area = client;
  if (rc && !IntersectRect(&area, rc, &client)) return;
  AddRect(w.update, area);
  if (erase) w.erase = true;
  w.queue->Wake();
  if (!children || (w.style & WS_CLIPCHILDREN)) return;
  for (HWND h : w.children) {
    WindowPtr c = FindWindowRec(h);
    if (!(c->style & WS_VISIBLE)) continue;
    RECT in = ClientInsetsOf(*c);
    RECT part = area;
    OffsetRect(&part, -(c->rect.left + in.left), -(c->rect.top + in.top));
    InvalidateClient(*c, &part, erase, true);
  }
}

void InvalidateShownTree(WindowRec& w) {
  InvalidateClient(w, nullptr, true, false);
  for (HWND h : w.children) {
    WindowPtr c = FindWindowRec(h);
    if (c && (c->style & WS_VISIBLE)) InvalidateShownTree(*c);
  }
}

bool NeedsPaint(const WindowRec& w) { return !w.update.empty(); }

namespace {

bool VisibleChain(const WindowRec& w) {
  for (const WindowRec* p = &w; p;) {
    if (!(p->style & WS_VISIBLE) || (p->style & WS_MINIMIZE)) return false;
    if (!p->parent) return true;
    p = FindWindowRec(p->parent).get();
  }
  return false;
}

// Parents are painted before their children.
HWND FirstToPaint(const std::vector<HWND>& list, DWORD tid, const WindowFilter& filter) {
  for (HWND h : list) {
    WindowPtr w = FindWindowRec(h);
    if (!w || !VisibleChain(*w)) continue;
    if (w->tid == tid && NeedsPaint(*w) && filter.Admits(h)) return h;
    if (HWND child = FirstToPaint(w->children, tid, filter)) return child;
  }
  return nullptr;
}


// The rectangles of `area` that `covered` leaves.
std::vector<RECT> Uncovered(const RECT& area, const RECT& covered) {
  std::vector<RECT> rest{area};
  RemoveRect(rest, covered);
  return rest;
}

// Moves the pending update region inside `area` by (dx, dy), keeping what lands in `area`.
void ShiftUpdate(WindowRec& w, const RECT& area, int dx, int dy) {
  std::vector<RECT> inside;
  for (const RECT& r : w.update) {
    RECT cut;
    if (IntersectRect(&cut, &r, &area)) inside.push_back(cut);
  }
  if (inside.empty()) return;
  RemoveRect(w.update, area);
  for (RECT r : inside) {
    OffsetRect(&r, dx, dy);
    if (IntersectRect(&r, &r, &area)) AddRect(w.update, r);
  }
}

// Copies the pixels of `moved` - (dx, dy) onto `moved` through a memory context, so that
// overlapping source and destination do not smear.
void MovePixels(HWND hwnd, const RECT& moved, int dx, int dy) {
  const int width = moved.right - moved.left, height = moved.bottom - moved.top;
  HDC window = GetDC(hwnd);
  if (!window) return;
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, width, height);
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, window, moved.left - dx, moved.top - dy, SRCCOPY);
    BitBlt(window, moved.left, moved.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(hwnd, window);
}

void FillUpdateOut(const std::vector<RECT>& exposed, HRGN hrgnUpdate, LPRECT prcUpdate) {
  if (prcUpdate) *prcUpdate = Bounds(exposed);
  if (!hrgnUpdate) return;
  SetRectRgn(hrgnUpdate, 0, 0, 0, 0);
  for (const RECT& r : exposed) {
    HRGN piece = CreateRectRgnIndirect(&r);
    CombineRgn(hrgnUpdate, hrgnUpdate, piece, RGN_OR);
    DeleteObject(piece);
  }
}

}  // namespace

HWND FindPaintWindow(DWORD tid, const WindowFilter& filter) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return FirstToPaint(Tree().topLevels, tid, filter);
}

// What BeginPaint takes over: the bounding rectangle and the erase flag; the window is valid
// afterwards.
bool TakeUpdate(HWND hwnd, RECT* bounds, bool* erase) {
  WindowPtr w = FindWindowRec(hwnd);
  if (!w) return false;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  *bounds = Bounds(w->update);
  *erase = w->erase;
  w->update.clear();
  w->erase = false;
  return true;
}

}  // namespace vyn

using namespace vyn;

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  if (!hWnd) {
    for (HWND h : t.topLevels) InvalidateClient(*FindWindowRec(h), nullptr, bErase, true);
    return TRUE;
  }
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  InvalidateClient(*w, lpRect, bErase, true);
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  if (lpRect) {
    RemoveRect(w->update, *lpRect);
  } else {
    w->update.clear();
  }
  if (w->update.empty()) w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL /*bErase: the background is erased by BeginPaint*/) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  if (lpRect) *lpRect = Bounds(w->update);
  return NeedsPaint(*w) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  // The window first, then its children, each while it still has something to repaint.
  std::vector<HWND> order{hWnd};
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto& children = FindWindowRec(order[i])->children;
      order.insert(order.end(), children.begin(), children.end());
    }
  }
  for (HWND h : order) {
    WindowPtr c = FindWindowRec(h);
    if (!c) continue;
    bool paint;
    {
      std::lock_guard<std::recursive_mutex> guard(Tree().lock);
      paint = NeedsPaint(*c) && (c->style & WS_VISIBLE);
    }
    if (paint) SendMessage(h, WM_PAINT, 0, 0);
  }
  return TRUE;
}

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w || (flags & SW_SCROLLCHILDREN)) return ERROR;
  RECT area, moved{0, 0, 0, 0};
  std::vector<RECT> exposed;
  std::vector<HWND> children;
  bool visible;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    const RECT client = ClientRectOf(*w);
    RECT scroll = client, clip = client;
    if (prcScroll) IntersectRect(&scroll, prcScroll, &client);
    if (prcClip) IntersectRect(&clip, prcClip, &client);
    if (IntersectRect(&area, &scroll, &clip)) {
      RECT shifted = scroll;
      OffsetRect(&shifted, dx, dy);
      IntersectRect(&moved, &shifted, &area);
      exposed = Uncovered(area, moved);
      ShiftUpdate(*w, area, dx, dy);
      children = w->children;
    }
    visible = (w->style & WS_VISIBLE) != 0;
  }
  if (visible && !IsRectEmpty(&moved)) MovePixels(hWnd, moved, dx, dy);
  if (flags & SW_INVALIDATE) {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    for (const RECT& r : exposed) InvalidateClient(*w, &r, (flags & SW_ERASE) != 0, false);
    // A child's pixels may have moved with the parent's: it paints itself again, and so does
    // the parent where the child's picture landed.
    for (HWND h : children) {
      WindowPtr c = FindWindowRec(h);
      RECT cut, landed = c ? c->rect : RECT{};
      if (!c || !(c->style & WS_VISIBLE) || !IntersectRect(&cut, &c->rect, &area)) continue;
      InvalidateShownTree(*c);
      OffsetRect(&landed, dx, dy);
      if (IntersectRect(&landed, &landed, &area)) InvalidateClient(*w, &landed, (flags & SW_ERASE) != 0, false);
    }
  }
  FillUpdateOut(exposed, hrgnUpdate, prcUpdate);
  if (exposed.empty()) return NULLREGION;
  return exposed.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
