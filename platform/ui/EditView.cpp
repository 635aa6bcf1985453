// The "EDIT" class: line layout, drawing, hit testing and scrolling.
#include <algorithm>

#include "Edit.h"

namespace vyn {

// Masks only a single-line edit that has a nonzero password character. The result has exactly
// length characters either way, so an index into m_text also works as an index into the shown
// string.
std::u16string Edit::Shown(const std::u16string& text, int start, int length) const {
  if ((Style() & ES_PASSWORD) && m_passwordChar && !Multiline())
    return std::u16string(static_cast<size_t>(length), m_passwordChar);
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

// Measures what is drawn rather than what is stored, so caret position, scrolling and painting
// agree in a password edit too.
int Edit::TextWidth(HDC hdc, const std::u16string& text, int start, int length) const {
  if (length <= 0) return 0;
  std::u16string shown = Shown(text, start, length);
  SIZE size{};
  GetTextExtentPoint32(hdc, shown.c_str(), static_cast<int>(shown.size()), &size);
  return size.cx;
}

// A rectangle set by EM_SETRECT is used as it stands, without margins. Otherwise the right edge is
// held at or beyond the left one, so a control narrower than its margins gets width 0, not a
// negative width.
RECT Edit::FormatRect() const {
  if (m_hasRect) return m_rect;
  RECT rc = ClientRect();
  rc.left += m_leftMargin;
  rc.right = std::max(rc.left, rc.right - m_rightMargin);
  if (!Multiline()) rc.top += 1;
  return rc;
}

// Counts whole lines only, and at least one: a height of 50 with 16-pixel lines gives 3.
int Edit::VisibleLines() const {
  RECT fmt = FormatRect();
  return std::max(1, static_cast<int>((fmt.bottom - fmt.top) / LineHeight()));
}

// Works on the text passed in and leaves the cache alone, so Fits can try out a text. At least one
// line is returned: empty text gives one empty line, and text ending in "\r\n" gets an empty last
// line. Lines() therefore always has an element to index.
std::vector<Edit::Line> Edit::Layout(const std::u16string& text) const {
  const int length = static_cast<int>(text.size());
  if (!Multiline()) return {Line{0, length, 0}};
  std::vector<Line> lines;
  const bool wrap = WordWrap();
  ControlDc dc(Handle(), Font());
  RECT fmt = FormatRect();
  const int width = std::max<int>(1, fmt.right - fmt.left);
  int start = 0;
  while (true) {
    size_t found = text.find(u"\r\n", static_cast<size_t>(start));
    const int end = found == std::u16string::npos ? length : static_cast<int>(found);
    int from = start;
    // Wrapping: as many characters as fit, broken after the last blank that fits.
    while (wrap && end - from > 0) {
      int fit = 0;
      SIZE size{};
      GetTextExtentExPoint(dc.Dc(), text.c_str() + from, end - from, width, &fit, nullptr, &size);
      if (fit >= end - from) break;
      // Taking at least one character keeps the loop moving when the width is too small for even
      // one.
      int cut = from + std::max(fit, 1);
      int blank = cut;
      while (blank > from && text[static_cast<size_t>(blank - 1)] != u' ' && text[static_cast<size_t>(blank - 1)] != u'\t')
        --blank;
      // With "aa bb" and four characters fitting, cut starts at 4 and blank walks back to 3, so
      // the lines are "aa " and "bb". With no blank to break at, the word itself is cut where it
      // stops fitting.
      if (blank > from) cut = blank;
      while (cut < end && text[static_cast<size_t>(cut)] == u' ') ++cut;  // blanks stay at the line's end
      lines.push_back(Line{from, cut - from, 0});
      from = cut;
    }
    const bool last = found == std::u16string::npos;
    lines.push_back(Line{from, end - from, last ? 0 : 2});
    if (last) break;
    start = end + 2;
  }
  return lines;
}

// The cached lines are offsets into m_text, so whatever changes the text, the font, the wrapping
// style or the formatting width must clear m_layoutValid first.
const std::vector<Edit::Line>& Edit::Lines() const {
  if (!m_layoutValid) {
    m_lines = Layout(m_text);
    m_layoutValid = true;
  }
  return m_lines;
}

int Edit::LineOf(int index) const {
  const std::vector<Line>& lines = Lines();
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (index < lines[i + 1].start) return static_cast<int>(i);
  return static_cast<int>(lines.size()) - 1;
}

int Edit::LineOriginX(HDC hdc, const Line& line) const {
  RECT fmt = FormatRect();
  int x = fmt.left - m_xOffset;
  const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
  if (align) {
    // Alignment only uses spare room; a line wider than the rectangle starts at the left edge, so
    // scrolling can reach all of it.
    int room = (fmt.right - fmt.left) - TextWidth(hdc, m_text, line.start, line.length);
    if (room > 0) x += align & ES_RIGHT ? room : room / 2;
  }
  return x;
}

POINT Edit::PosFromChar(int index) const {
  const int lineIndex = LineOf(index);
  const Line& line = Lines()[static_cast<size_t>(lineIndex)];
  ControlDc dc(Handle(), Font());
  RECT fmt = FormatRect();
  // An index within the line break is shown at the end of the line's characters.
  const int column = std::min(index, line.start + line.length) - line.start;
  return POINT{LineOriginX(dc.Dc(), line) + TextWidth(dc.Dc(), m_text, line.start, column),
               fmt.top + (lineIndex - (Multiline() ? m_firstLine : 0)) * LineHeight()};
}

int Edit::CharAtX(int lineIndex, int x) const {
  const Line& line = Lines()[static_cast<size_t>(lineIndex)];
  ControlDc dc(Handle(), Font());
  const int origin = LineOriginX(dc.Dc(), line);
  if (line.length == 0 || x <= origin) return line.start;
  std::u16string shown = Shown(m_text, line.start, line.length);
  std::vector<INT> extents(shown.size());
  int fit = 0;
  SIZE size{};
  GetTextExtentExPoint(dc.Dc(), shown.c_str(), static_cast<int>(shown.size()), 0x7FFFFFFF, &fit, extents.data(),
                       &size);
  int previous = 0;
  for (int i = 0; i < line.length; ++i) {
    const int right = extents[static_cast<size_t>(i)];
    // The boundary flips at the middle of each character. With right edges 10 and 20, an offset of
    // 4 gives the first character, while 5 to 14 give the second.
    if (x - origin < (previous + right + 1) / 2) return line.start + i;
    previous = right;
  }
  // Past the end: the end of the line, but before the blank that ends a wrapped line.
  int end = line.start + line.length;
  // The index at the end of a wrapped line is also the start of the next, and LineOf would put the
  // caret there.
  if (line.breakLength == 0 && end < Length() && end > line.start) --end;
  return end;
}

int Edit::CharFromPos(POINT pt) const {
  RECT fmt = FormatRect();
  const int lineHeight = LineHeight();
  int dy = pt.y - fmt.top;
  // Rounds away from zero above the rectangle: with 16-pixel lines, dy -1 is row -1, where plain
  // division would give 0. A point just above the top thus reaches the line before the first
  // visible one.
  int row = dy >= 0 ? dy / lineHeight : -((-dy + lineHeight - 1) / lineHeight);
  int line = std::clamp((Multiline() ? m_firstLine : 0) + row, 0, static_cast<int>(Lines().size()) - 1);
  return CharAtX(line, pt.x);
}

// A scrolling style lifts the limit in its direction; otherwise the width of a single line, or the
// number of laid-out lines, decides.
bool Edit::Fits(const std::u16string& text) const {
  const DWORD style = Style();
  RECT fmt = FormatRect();
  if (!Multiline()) {
    if (style & ES_AUTOHSCROLL) return true;
    ControlDc dc(Handle(), Font());
    return TextWidth(dc.Dc(), text, 0, static_cast<int>(text.size())) <= fmt.right - fmt.left;
  }
  if (style & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
  return static_cast<int>(Layout(text).size()) <= VisibleLines();
}

void Edit::ScrollToCaret() {
  const int firstLine = m_firstLine, xOffset = m_xOffset;
  const int line = LineOf(m_caret);
  if (Multiline()) {
    const int visible = VisibleLines();
    if (line < m_firstLine) m_firstLine = line;
    if (line >= m_firstLine + visible) m_firstLine = line - visible + 1;
  }
  if (!WordWrap()) {
    const Line& l = Lines()[static_cast<size_t>(line)];
    ControlDc dc(Handle(), Font());
    RECT fmt = FormatRect();
    const int width = fmt.right - fmt.left;
    const int x = TextWidth(dc.Dc(), m_text, l.start, m_caret - l.start);
    const int full = TextWidth(dc.Dc(), m_text, l.start, l.length);
    if (x < m_xOffset) m_xOffset = std::max(0, x - width / 4);
    // Scrolls a quarter of the width further than needed, so typing doesn't scroll at every
    // character. With width 100 and x 150 the offset becomes 76, which the clamp below cuts to 51
    // if the line ends at 150.
    if (x > m_xOffset + width - 1) m_xOffset = x - width + 1 + width / 4;
    // No empty room on the right when the line ends before the window does.
    m_xOffset = std::clamp(m_xOffset, 0, std::max(0, std::max(full, x) - width + 1));
  }
  if (firstLine != m_firstLine || xOffset != m_xOffset) Redraw();
}

void Edit::PlaceCaret() {
  // The caret is shared between windows, so an edit that doesn't own it must not move it.
  if (CurrentCaret().owner != Handle()) return;
  POINT pt = PosFromChar(m_caret);
  SetCaretPos(pt.x, pt.y);
}

void Edit::ScrollLines(int lines, int chars) {
  const int count = static_cast<int>(Lines().size());
  m_firstLine = std::clamp(m_firstLine + lines, 0, std::max(0, count - 1));
  if (chars && !WordWrap()) {
    ControlDc dc(Handle(), Font());
    TEXTMETRIC tm{};
    GetTextMetrics(dc.Dc(), &tm);
    m_xOffset = std::max(0, m_xOffset + chars * static_cast<int>(tm.tmAveCharWidth));
  }
  // Comes after both offsets are updated, because PosFromChar computes the position from them.
  PlaceCaret();
  Redraw();
}

LRESULT Edit::OnScroll(UINT message, WPARAM wParam) {
  if (message == WM_HSCROLL) {
    switch (LOWORD(wParam)) {
      case SB_LINELEFT: ScrollLines(0, -1); break;
      case SB_LINERIGHT: ScrollLines(0, 1); break;
      case SB_PAGELEFT: ScrollLines(0, -8); break;
      case SB_PAGERIGHT: ScrollLines(0, 8); break;
      case SB_LEFT: m_xOffset = 0; ScrollLines(0, 0); break;
      default: break;
    }
    return 0;
  }
  const int visible = VisibleLines();
  switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollLines(-1, 0); break;
    case SB_LINEDOWN: ScrollLines(1, 0); break;
    case SB_PAGEUP: ScrollLines(-visible, 0); break;
    case SB_PAGEDOWN: ScrollLines(visible, 0); break;
    case SB_TOP: ScrollLines(-m_firstLine, 0); break;
    case SB_BOTTOM: ScrollLines(static_cast<int>(Lines().size()) - visible - m_firstLine, 0); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollLines(static_cast<int>(HIWORD(wParam)) - m_firstLine, 0); break;
    default: break;
  }
  return 0;
}

HBRUSH Edit::Colors(HDC hdc) const {
  return CtlColor(hdc, ReadOnly() || !Enabled() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
}

void Edit::Paint() {
  // The caret is inverted into the window: taken away while the window is drawn under it.
  const bool hid = HideCaret(Handle()) != FALSE;
  {
    // The inner block ends the paint object's life before ShowCaret puts the caret back.
    ControlPaint paint(Handle(), Font());
    HDC hdc = paint.Dc();
    if (hdc) {
      RECT client = ClientRect();
      FillRect(hdc, &client, Colors(hdc));
      // Set after Colors, since handling the color message may set the text color on the same DC.
      if (!Enabled()) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
      const bool showSel = Focused() || (Style() & ES_NOHIDESEL);
      RECT fmt = FormatRect();
      const std::vector<Line>& lines = Lines();
      const int lineHeight = LineHeight();
      const int first = Multiline() ? m_firstLine : 0;
      for (int i = first; i < static_cast<int>(lines.size()); ++i) {
        int y = fmt.top + (i - first) * lineHeight;
        if (y >= fmt.bottom) break;
        PaintLine(hdc, lines[static_cast<size_t>(i)], y, fmt, showSel);
      }
    }
  }
  // HideCaret calls add up, so only a successful one is matched by a ShowCaret.
  if (hid) ShowCaret(Handle());
}

void Edit::PaintLine(HDC hdc, const Line& line, int y, const RECT& fmt, bool showSel) {
  const int origin = LineOriginX(hdc, line);
  const int lineEnd = line.start + line.length;
  const int selStart = std::clamp(SelMin(), line.start, lineEnd);
  const int selEnd = std::clamp(SelMax(), line.start, lineEnd);
  const COLORREF text = GetTextColor(hdc), back = GetBkColor(hdc);
  struct Segment {
    int from, to;
    bool selected;
  };
  const Segment segments[] = {{line.start, selStart, false}, {selStart, selEnd, showSel}, {selEnd, lineEnd, false}};
  for (const Segment& s : segments) {
    if (s.to <= s.from) continue;
    // Measured from the start of the line, as PosFromChar does, so the segment edges meet the
    // caret positions.
    const int x = origin + TextWidth(hdc, m_text, line.start, s.from - line.start);
    const int w = TextWidth(hdc, m_text, s.from, s.to - s.from);
    RECT cell{x, y, x + w, y + LineHeight()};
    IntersectRect(&cell, &cell, &fmt);
    if (s.selected) {
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
    } else {
      SetTextColor(hdc, text);
      SetBkColor(hdc, back);
    }
    std::u16string shown = Shown(m_text, s.from, s.to - s.from);
    // Unselected text leaves the background brush showing; selected text fills its cell with the
    // highlight color.
    SetBkMode(hdc, s.selected ? OPAQUE : TRANSPARENT);
    ExtTextOut(hdc, x, y, ETO_CLIPPED | (s.selected ? ETO_OPAQUE : 0), &cell, shown.c_str(),
               static_cast<UINT>(shown.size()), nullptr);
  }
  // The next line reads its normal colors from the DC, so they must be put back here.
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
}

const SystemClass kEditClass(u"EDIT", ControlProc<Edit>);

}  // namespace vyn
