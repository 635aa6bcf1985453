// msctls_trackbar32: a thumb moved along a channel by the pointer and the keys, reporting to its
// parent with WM_HSCROLL (horizontal) or WM_VSCROLL (vertical) and the TB_ codes.
#include <algorithm>

#include "CommonControls.h"
#include "Control.h"
#include "platform/ui_input.h"

namespace vyn {
namespace {

constexpr int kThumbLength = 11;  // along the channel
constexpr int kChannelThickness = 4;
constexpr int kEndMargin = 8;
constexpr int kTickLength = 3;

class Trackbar : public PaintedControl {
 public:
  using PaintedControl::PaintedControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Vertical() const { return (Style() & TBS_VERT) != 0; }
  // Along/across the channel: x/y for a horizontal bar, y/x for a vertical one.
  int Along(POINT p) const { return Vertical() ? p.y : p.x; }
  int Length() const;
  int Thickness() const;
  RECT ChannelRect() const;
  RECT ThumbRect() const;
  int Offset(int pos) const;
  int PosAt(int along) const;
  void MoveTo(int pos, bool redraw = true);
  void Scroll(WORD code);
  void Step(WORD code, int pos);
  int TicCount() const;
  void OnKey(UINT vk);
  void Paint() override;

  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_page = 20;
  int m_line = 1;
  int m_freq = 1;
  bool m_tracking = false;
  int m_grab = 0;  // where in the thumb it was grabbed
  bool m_paging = false;
};

int Trackbar::Length() const {
  RECT r;
  GetClientRect(Handle(), &r);
  return Vertical() ? r.bottom : r.right;
}

int Trackbar::Thickness() const {
  RECT r;
  GetClientRect(Handle(), &r);
  return Vertical() ? r.right : r.bottom;
}

RECT Trackbar::ChannelRect() const {
  const int across = std::min(Thickness() / 2, 10) - kChannelThickness / 2;
  const int from = kEndMargin;
  const int to = std::max(from, Length() - kEndMargin);
  if (Vertical()) return RECT{across, from, across + kChannelThickness, to};
  return RECT{from, across, to, across + kChannelThickness};
}

int Trackbar::Offset(int pos) const {
  const RECT c = ChannelRect();
  const int length = Vertical() ? c.bottom - c.top : c.right - c.left;
  return (Vertical() ? c.top : c.left) + cc::ScaledLength(length - kThumbLength, pos, m_min, m_max);
}

RECT Trackbar::ThumbRect() const {
  const int start = Offset(m_pos);
  const int thick = std::min(Thickness() / 2, 10) * 2 - 2;
  if (Vertical()) return RECT{1, start, 1 + thick, start + kThumbLength};
  return RECT{start, 1, start + kThumbLength, 1 + thick};
}

int Trackbar::PosAt(int along) const {
  const RECT c = ChannelRect();
  const int from = Vertical() ? c.top : c.left;
  const int length = (Vertical() ? c.bottom - c.top : c.right - c.left) - kThumbLength;
  if (length <= 0 || m_max <= m_min) return m_min;
  const LONGLONG span = static_cast<LONGLONG>(m_max) - m_min;
  const LONGLONG offset = std::clamp(along - from, 0, length);
  return static_cast<int>(m_min + (offset * span + length / 2) / length);
}

void Trackbar::MoveTo(int pos, bool redraw) {
  pos = std::clamp(pos, m_min, std::max(m_min, m_max));
  if (pos == m_pos) return;
  m_pos = pos;
  if (redraw) InvalidateRect(Handle(), nullptr, TRUE);
}

void Trackbar::Scroll(WORD code) {
  const bool withPos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  if (HWND parent = Parent())
    SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, withPos ? m_pos : 0),
                reinterpret_cast<LPARAM>(Handle()));
}

void Trackbar::Step(WORD code, int pos) {
  MoveTo(pos);
  Scroll(code);
}

int Trackbar::TicCount() const {
  if (Style() & TBS_NOTICKS) return 0;
  int between = 0;
  if ((Style() & TBS_AUTOTICKS) && m_freq > 0)
    for (LONGLONG t = static_cast<LONGLONG>(m_min) + m_freq; t < m_max; t += m_freq) ++between;
  return between + 2;
}

void Trackbar::OnKey(UINT vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      Step(TB_LINEUP, m_pos - m_line);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      Step(TB_LINEDOWN, m_pos + m_line);
      break;
    case VK_PRIOR:
      Step(TB_PAGEUP, m_pos - m_page);
      break;
    case VK_NEXT:
      Step(TB_PAGEDOWN, m_pos + m_page);
      break;
    case VK_HOME:
      Step(TB_TOP, m_min);
      break;
    case VK_END:
      Step(TB_BOTTOM, m_max);
      break;
    default:
      break;
  }
}

void Trackbar::Paint() {
  cc::PaintScope paint(Handle());
  HDC dc = paint.Dc();
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT channel = ChannelRect();
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
  if (GetFocus() == Handle()) {
    RECT focus = client;
    DrawFocusRect(dc, &focus);
  }
  if (!(Style() & TBS_NOTICKS)) {
    const RECT thumb = ThumbRect();
    const int across = (Vertical() ? thumb.right : thumb.bottom) + 1;
    HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
    auto tick = [&](int pos) {
      const int at = Offset(pos) + kThumbLength / 2;
      RECT t = Vertical() ? RECT{across, at, across + kTickLength, at + 1} : RECT{at, across, at + 1, across + kTickLength};
      FillRect(dc, &t, brush);
    };
    tick(m_min);
    tick(m_max);
    if ((Style() & TBS_AUTOTICKS) && m_freq > 0)
      for (LONGLONG t = static_cast<LONGLONG>(m_min) + m_freq; t < m_max; t += m_freq) tick(static_cast<int>(t));
  }
  if (!(Style() & TBS_NOTHUMB)) cc::DrawButtonFace(dc, ThumbRect(), m_tracking);
}

LRESULT Trackbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS:
      return m_pos;
    case TBM_GETRANGEMIN:
      return m_min;
    case TBM_GETRANGEMAX:
      return m_max;
    case TBM_SETPOS:
      MoveTo(static_cast<int>(lParam), wParam != 0);
      return 0;
    case TBM_SETRANGE:
      m_min = static_cast<SHORT>(LOWORD(lParam));
      m_max = static_cast<SHORT>(HIWORD(lParam));
      MoveTo(m_pos, wParam != 0);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      (message == TBM_SETRANGEMIN ? m_min : m_max) = static_cast<int>(lParam);
      MoveTo(m_pos, false);
      if (wParam) InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ:
      m_freq = static_cast<int>(wParam);
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    case TBM_GETNUMTICS:
      return TicCount();
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE: {
      int& size = message == TBM_SETPAGESIZE ? m_page : m_line;
      const int old = size;
      size = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return m_page;
    case TBM_GETLINESIZE:
      return m_line;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = message == TBM_GETTHUMBRECT ? ThumbRect() : ChannelRect();
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(Handle());
      const POINT p = cc::PointOf(lParam);
      const RECT thumb = ThumbRect();
      SetCapture(Handle());
      if (PtInRect(&thumb, p)) {
        m_tracking = true;
        m_grab = Along(p) - (Vertical() ? thumb.top : thumb.left);
        InvalidateRect(Handle(), nullptr, TRUE);
      } else {
        m_paging = true;
        const bool before = Along(p) < (Vertical() ? thumb.top : thumb.left);
        Step(before ? TB_PAGEUP : TB_PAGEDOWN, before ? m_pos - m_page : m_pos + m_page);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_tracking) {
        const int pos = PosAt(Along(cc::PointOf(lParam)) - m_grab);
        if (pos != m_pos) Step(TB_THUMBTRACK, pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_tracking) {
        m_tracking = false;
        InvalidateRect(Handle(), nullptr, TRUE);
        Scroll(TB_THUMBPOSITION);
      }
      if (m_paging || GetCapture() == Handle()) {
        m_paging = false;
        ReleaseCapture();
        Scroll(TB_ENDTRACK);
      }
      return 0;
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
      if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
          wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
        Scroll(TB_ENDTRACK);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

const SystemClass kTrackbarClass(TRACKBAR_CLASS, ControlProc<Trackbar>, CS_HREDRAW | CS_VREDRAW);

}  // namespace
}  // namespace vyn
