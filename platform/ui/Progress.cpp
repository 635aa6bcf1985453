// msctls_progress32: a bar that fills in proportion to a position within a range.
#include <algorithm>

#include "CommonControls.h"
#include "Control.h"

namespace vyn {
namespace {

// Draws a bar whose filled length follows m_pos within m_low to m_high. Messages arrive in
// WindowProc, which changes the fields directly or through MoveTo, Step and SetRange and marks the
// window for redrawing where the picture changes; Paint then works from the fields and the window
// style. MoveTo and SetRange both clamp the position, so Paint finds it within the range. Messages
// that set a value answer the previous one.
class Progress : public PaintedControl {
 public:
  using PaintedControl::PaintedControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Sets the position (clamped into the range) and answers the previous one.
  int MoveTo(int pos);
  int Step();
  LRESULT SetRange(int low, int high);
  void Paint() override;

  int m_low = 0;
  int m_high = 100;
  int m_pos = 0;
  int m_step = 10;
  COLORREF m_bar = CLR_DEFAULT;
  COLORREF m_back = CLR_DEFAULT;
};

int Progress::MoveTo(int pos) {
  const int old = m_pos;
  m_pos = cc::ClampToRange(pos, m_low, m_high);
  if (m_pos != old) InvalidateRect(Handle(), nullptr, FALSE);
  return old;
}

// A step past the end starts over from the other end, as far as it went beyond.
int Progress::Step() {
  // Sums are taken in 64 bits, as position plus step may not fit an int. In 0 to 100, 95 + 10 =
  // 105 wraps to 5 and 5 - 10 = -5 wraps to 95, while exactly 100 stays; an empty range leaves the
  // clamping to MoveTo.
  const LONGLONG span = static_cast<LONGLONG>(m_high) - m_low;
  LONGLONG next = static_cast<LONGLONG>(m_pos) + m_step;
  if (span > 0 && (next > m_high || next < m_low)) {
    next = (next - m_low) % span;
    if (next < 0) next += span;
    next += m_low;
  }
  return MoveTo(static_cast<int>(next));
}

LRESULT Progress::SetRange(int low, int high) {
  // The old limits go back as two 16-bit words, so limits beyond that are cut; PBM_GETRANGE gives
  // them whole.
  const LRESULT old = MAKELRESULT(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
  m_low = low;
  m_high = high;
  m_pos = cc::ClampToRange(m_pos, m_low, m_high);
  InvalidateRect(Handle(), nullptr, TRUE);
  return old;
}

void Progress::Paint() {
  cc::PaintScope paint(Handle());
  HDC dc = paint.Dc();
  RECT r;
  GetClientRect(Handle(), &r);
  RECT frame = r;
  // BF_ADJUST shrinks frame to the inside of the edge, so the fill below does not cover it.
  DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  cc::FillColor(dc, frame, cc::OrDefault(m_back, COLOR_BTNFACE));
  const COLORREF bar = cc::OrDefault(m_bar, COLOR_HIGHLIGHT);
  const bool vertical = (Style() & PBS_VERTICAL) != 0;
  const int length = vertical ? frame.bottom - frame.top : frame.right - frame.left;
  const int filled = cc::ScaledLength(length, m_pos, m_low, m_high);
  RECT fill = frame;
  if (vertical)
    fill.top = frame.bottom - filled;
  else
    fill.right = frame.left + filled;
  if (Style() & PBS_SMOOTH) {
    cc::FillColor(dc, fill, bar);
    return;
  }
  // Blocks two thirds as long as the bar is thick, with a gap of two pixels.
  const int thickness = vertical ? frame.right - frame.left : frame.bottom - frame.top;
  // A bar 18 pixels thick gets blocks of 12 every 14 pixels; with 40 filled they cover 0-12, 14-26
  // and 28-40, and a last block is cut at filled.
  const int block = std::max(2, thickness * 2 / 3);
  for (int at = 0; at < filled; at += block + 2) {
    RECT b = fill;
    const int end = std::min(filled, at + block);
    if (vertical) {
      b.bottom = frame.bottom - at;
      b.top = frame.bottom - end;
    } else {
      b.left = frame.left + at;
      b.right = frame.left + end;
    }
    cc::FillColor(dc, b, bar);
  }
}

LRESULT Progress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE:
      return SetRange(LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
      return SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
      if (auto* range = reinterpret_cast<PPBRANGE>(lParam)) *range = {m_low, m_high};
      return wParam ? m_low : m_high;
    case PBM_SETPOS:
      return MoveTo(static_cast<int>(wParam));
    case PBM_GETPOS:
      return m_pos;
    case PBM_DELTAPOS:
      // A move past the end stops there; PBM_STEPIT wraps instead.
      return MoveTo(m_pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      const int old = m_step;
      m_step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT:
      return Step();
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& color = message == PBM_SETBARCOLOR ? m_bar : m_back;
      const COLORREF old = color;
      color = static_cast<COLORREF>(lParam);
      InvalidateRect(Handle(), nullptr, FALSE);
      return old;
    }
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

const SystemClass kProgressClass(PROGRESS_CLASS, ControlProc<Progress>, CS_HREDRAW | CS_VREDRAW);

}  // namespace
}  // namespace vyn
