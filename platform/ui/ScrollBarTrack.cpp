// Scroll bars: geometry, drawing and the loop that follows a pressed mouse button.
#include <algorithm>

#include "ScrollBars.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_rect.h"
#include "platform/ui_window.h"

namespace vyn {

namespace {
// Keeps a scroll bar's range and position consistent, turns them into pixel offsets along the bar,
// and paints or hit-tests the result. Drawing and tracking both build a ScrollGeometry from the
// current ScrollBarState, so what is painted and what is hit follow the same arithmetic.
// TrackScrollBar runs its own message loop with the mouse captured and sends WM_HSCROLL or
// WM_VSCROLL requests. During a thumb drag it moves trackPos and leaves pos to the receiver of
// those requests. Handlers may change or remove the bar, so the loop fetches the state again
// through the callback.
constexpr UINT_PTR kRepeatTimer = 0x5C01;
// Milliseconds. A held part waits 400 before its first repeat and 50 between later ones, so a
// short click scrolls once.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 50;
}  // namespace

// The order matters: range, then page, then position, as each is limited by the ones before it.
// With range 0 to 99, page 10 and nPos 95, MaxPos is 90 and pos becomes 90.
void ScrollBarState::Apply(const SCROLLINFO& si) {
  if (si.fMask & SIF_RANGE) {
    min = si.nMin;
    max = std::max(si.nMin, si.nMax);
  }
  if (si.fMask & SIF_PAGE) page = si.nPage;
  // Runs even when the mask names no page, because a new, smaller range can leave the old page too
  // large. A page may cover the whole range, max - min + 1, but no more.
  page = std::min<UINT>(page, static_cast<UINT>(max - min + 1));
  if (si.fMask & SIF_POS) pos = si.nPos;
  pos = std::clamp(pos, min, std::max(min, MaxPos()));
}

void ScrollBarState::Fill(SCROLLINFO& si) const {
  if (si.fMask & SIF_RANGE) {
    si.nMin = min;
    si.nMax = max;
  }
  if (si.fMask & SIF_PAGE) si.nPage = page;
  if (si.fMask & SIF_POS) si.nPos = pos;
  // Outside a drag trackPos is left over from an earlier one, so pos is reported instead.
  if (si.fMask & SIF_TRACKPOS) si.nTrackPos = tracking ? trackPos : pos;
}

ScrollGeometry::ScrollGeometry(const RECT& rc, bool vert, const ScrollBarState& s) : bar(rc), vertical(vert) {
  const int length = Length();
  const int thickness = vertical ? rc.right - rc.left : rc.bottom - rc.top;
  // On a bar shorter than two full buttons the arrows shrink to half the length each and leave no
  // track between them.
  arrow = std::min(thickness, length / 2);
  const int track = length - 2 * arrow;
  const int span = s.MaxPos() - s.min;
  // A thumbLength of 0 is the mark for "no thumb" that HitTest and DrawScrollBar look for.
  if (track < 8 || s.Empty()) {
    thumbStart = thumbLength = 0;  // no thumb
    return;
  }
  // The thumb takes the page's share of the track, but at least 8 pixels. A bar 200 long and 16
  // thick has a track of 168; with range 0 to 99 and page 10 the thumb is 168 * 10 / 100 = 16. The
  // product is formed in 64 bits because large ranges would overflow an int.
  thumbLength = s.page ? std::max(8, static_cast<int>(static_cast<LONGLONG>(track) * static_cast<int>(s.page) /
                                                      (s.max - s.min + 1)))
                       : std::min(thickness, track);
  thumbLength = std::min(thumbLength, track);
  const int at = s.tracking ? s.trackPos : s.pos;
  // Positions are spread over the track the thumb leaves free. In the example above span is 90, so
  // position 45 starts the thumb at 16 + 45 * 152 / 90 = 92.
  thumbStart = arrow + (span > 0 ? static_cast<int>(static_cast<LONGLONG>(at - s.min) * (track - thumbLength) / span) : 0);
}

ScrollPart ScrollGeometry::HitTest(POINT pt) const {
  if (!PtInRect(&bar, pt)) return ScrollPart::None;
  const int along = vertical ? pt.y - bar.top : pt.x - bar.left;
  // The tests run from the bar's start to its end, so each one can rely on the earlier ones having
  // failed. The arrows come first and still answer when there is no thumb.
  if (along < arrow) return ScrollPart::FirstArrow;
  if (along >= Length() - arrow) return ScrollPart::LastArrow;
  if (thumbLength == 0) return ScrollPart::None;
  if (along < thumbStart) return ScrollPart::PageBefore;
  if (along < thumbStart + thumbLength) return ScrollPart::Thumb;
  return ScrollPart::PageAfter;
}

int ScrollGeometry::PosAt(int offset, const ScrollBarState& s) const {
  const int track = Length() - 2 * arrow - thumbLength;
  const int span = s.MaxPos() - s.min;
  if (track <= 0 || span <= 0) return s.min;
  // Inverse of the thumbStart calculation. Clamping lets the pointer run past either end of the
  // track; adding half the track before dividing rounds to the nearest position. Offset 92 in the
  // example gives (76 * 90 + 76) / 152 = 45.
  const int clamped = std::clamp(offset - arrow, 0, track);
  return s.min + static_cast<int>((static_cast<LONGLONG>(clamped) * span + track / 2) / track);
}

// An arrow button with a triangle pointing away from the bar's middle.
void DrawScrollArrow(HDC hdc, RECT rc, bool vertical, bool first, bool pressed, bool disabled) {
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = rc;
  DrawEdge(hdc, &edge, pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | (pressed ? BF_FLAT : 0));
  // A pressed button shows its triangle one pixel further right and down.
  const int cx = (rc.left + rc.right) / 2 + (pressed ? 1 : 0), cy = (rc.top + rc.bottom) / 2 + (pressed ? 1 : 0);
  const int size = std::max(2, std::min<int>(rc.right - rc.left, rc.bottom - rc.top) / 4);
  POINT tri[3];
  if (vertical) {
    // The base lies size pixels behind the tip. In a 16 by 16 button size is 4, so the first arrow
    // has its tip at 5 and its base at 9.
    const int tip = first ? cy - size / 2 - 1 : cy + size / 2 + 1, base = first ? tip + size : tip - size;
    tri[0] = {cx, tip};
    tri[1] = {cx - size, base};
    tri[2] = {cx + size, base};
  } else {
    const int tip = first ? cx - size / 2 - 1 : cx + size / 2 + 1, base = first ? tip + size : tip - size;
    tri[0] = {tip, cy};
    tri[1] = {base, cy - size};
    tri[2] = {base, cy + size};
  }
  const COLORREF color = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(hdc, brush), oldPen = SelectObject(hdc, pen);
  Polygon(hdc, tri, 3);
  // The old objects go back into the context before the new ones are deleted, since a GDI object
  // must not be deleted while selected.
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

namespace {

// Turns offsets along the bar into a rectangle across its full thickness, which keeps the callers
// free of the vertical/horizontal choice.
RECT Span(const ScrollGeometry& g, int from, int to) {
  RECT r = g.bar;
  if (g.vertical) {
    r.top = g.bar.top + from;
    r.bottom = g.bar.top + to;
  } else {
    r.left = g.bar.left + from;
    r.right = g.bar.left + to;
  }
  return r;
}

}  // namespace

void DrawScrollBar(HDC hdc, const RECT& rc, bool vertical, const ScrollBarState& s, ScrollPart pressed,
                   HBRUSH background) {
  const ScrollGeometry g(rc, vertical, s);
  const int length = g.Length();
  HBRUSH track = background ? background : GetSysColorBrush(COLOR_SCROLLBAR);
  RECT middle = Span(g, g.arrow, length - g.arrow);
  FillRect(hdc, &middle, track);
  // The held page area is painted over the track, from the arrow to the thumb on the pressed side.
  if (pressed == ScrollPart::PageBefore || pressed == ScrollPart::PageAfter) {
    RECT page = pressed == ScrollPart::PageBefore ? Span(g, g.arrow, g.thumbStart)
                                                  : Span(g, g.thumbStart + g.thumbLength, length - g.arrow);
    FillRect(hdc, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  const bool disabledAll = (s.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH;
  DrawScrollArrow(hdc, Span(g, 0, g.arrow), vertical, true, pressed == ScrollPart::FirstArrow,
            (s.disabled & ESB_DISABLE_LTUP) || s.Empty());
  DrawScrollArrow(hdc, Span(g, length - g.arrow, length), vertical, false, pressed == ScrollPart::LastArrow,
            (s.disabled & ESB_DISABLE_RTDN) || s.Empty());
  // The thumb disappears when both directions are disabled; with one disabled just that arrow
  // turns grey.
  if (g.thumbLength > 0 && !disabledAll) {
    RECT thumb = Span(g, g.thumbStart, g.thumbStart + g.thumbLength);
    FillRect(hdc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

namespace {

// An arrow and the page area on its side share one ESB_ flag.
bool PartDisabled(ScrollPart part, const ScrollBarState& s) {
  if (s.Empty()) return true;
  if ((part == ScrollPart::FirstArrow || part == ScrollPart::PageBefore) && (s.disabled & ESB_DISABLE_LTUP)) return true;
  if ((part == ScrollPart::LastArrow || part == ScrollPart::PageAfter) && (s.disabled & ESB_DISABLE_RTDN)) return true;
  return false;
}

// wParam has 16 bits for the position, so a larger one loses its high bits. The full value can be
// read through Fill with SIF_TRACKPOS while tracking is set.
void Send(const ScrollTrack& t, WORD code, int pos = 0) {
  SendMessage(t.notify, t.vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
              reinterpret_cast<LPARAM>(t.control));
}

// The vertical codes serve horizontal bars too, because SB_LINELEFT, SB_PAGELEFT and their
// counterparts have the same values.
WORD CodeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::FirstArrow: return SB_LINEUP;
    case ScrollPart::LastArrow: return SB_LINEDOWN;
    case ScrollPart::PageBefore: return SB_PAGEUP;
    case ScrollPart::PageAfter: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

}  // namespace

void TrackScrollBar(const ScrollTrack& t, POINT screen) {
  RECT rc{};
  ScrollBarState* s = t.state(t.capture, t.vertical, &rc);
  if (!s) return;
  const ScrollPart part = ScrollGeometry(rc, t.vertical, *s).HitTest(screen);
  if (part == ScrollPart::None || PartDisabled(part, *s)) return;
  // Where on the thumb it was taken, so that it moves with the pointer.
  const ScrollGeometry start(rc, t.vertical, *s);
  // With the thumb at 92 and the press at 100, grab is 8. Moving the pointer to 130 then asks
  // PosAt for offset 122, so the thumb does not jump to the pointer.
  const int grab = (t.vertical ? screen.y - rc.top : screen.x - rc.left) - start.thumbStart;
  SetCapture(t.capture);
  if (part == ScrollPart::Thumb) {
    s->tracking = true;
    s->trackPos = s->pos;
  } else {
    Send(t, CodeOf(part));
  }
  t.redraw(t.capture, t.vertical, part);
  SetTimer(t.capture, kRepeatTimer, kFirstRepeat, nullptr);
  POINT last = screen;
  MSG msg;
  bool done = false;
  // Losing the capture to another window also ends the loop.
  while (!done && GetCapture() == t.capture && GetMessage(&msg, nullptr, 0, 0)) {
    // Pointer messages come in client coordinates, or in screen coordinates while over a frame.
    const bool client = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    const bool frame = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP;
    if (client || frame) {
      // The halves are signed: on a monitor left of the primary one, or outside the client area,
      // 0xFFFB means -5.
      last = POINT{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
      if (client) ClientToScreen(msg.hwnd, &last);
    }
    const bool mouse = client || frame;
    // Messages dispatched in the previous round may have moved or removed the bar, so neither the
    // pointer nor the rectangle is kept across rounds.
    s = t.state(t.capture, t.vertical, &rc);
    if (!s) break;
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
      done = true;
    } else if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && part == ScrollPart::Thumb) {
      const ScrollGeometry g(rc, t.vertical, *s);
      const int pos = g.PosAt((t.vertical ? last.y - rc.top : last.x - rc.left) - grab, *s);
      // Many pointer moves fall on the same position; the receiver hears of changes alone.
      if (pos != s->trackPos) {
        s->trackPos = pos;
        Send(t, SB_THUMBTRACK, pos);
        if ((s = t.state(t.capture, t.vertical, &rc))) t.redraw(t.capture, t.vertical, part);
      }
    } else if (msg.message == WM_TIMER && msg.hwnd == t.capture && msg.wParam == kRepeatTimer) {
      // Setting a timer with the same id replaces it, which switches from the first delay to the
      // short one.
      SetTimer(t.capture, kRepeatTimer, kRepeat, nullptr);
      // Repeats while the pointer stays on the pressed part (a page part until the thumb reaches it).
      if (part != ScrollPart::Thumb && ScrollGeometry(rc, t.vertical, *s).HitTest(last) == part &&
          !PartDisabled(part, *s)) {
        Send(t, CodeOf(part));
        t.redraw(t.capture, t.vertical, part);
      }
    } else if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    } else if (!mouse) {
      // Painting, other timers and keys keep working during the hold. Mouse messages not used
      // above are dropped, so no window reacts to them.
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  KillTimer(t.capture, kRepeatTimer);
  if (GetCapture() == t.capture) ReleaseCapture();
  s = t.state(t.capture, t.vertical, &rc);
  if (part == ScrollPart::Thumb && s) {
    const int pos = s->trackPos;
    // Sent while tracking is still set, so a handler that asks for SIF_TRACKPOS gets the final
    // position. Clearing tracking afterwards puts the thumb back at pos, wherever the handler left
    // it.
    Send(t, SB_THUMBPOSITION, pos);
    if ((s = t.state(t.capture, t.vertical, &rc))) s->tracking = false;
  }
  Send(t, SB_ENDSCROLL);
  if (t.state(t.capture, t.vertical, &rc)) t.redraw(t.capture, t.vertical, ScrollPart::None);
}

}  // namespace vyn
