// Text: pango lays a line out, cairo renders its coverage into a mask, and the mask is
// blended into the target in the text colour through the context's clipping.
#include "platform/ui_dc_text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "GdiRaster.h"
#include "platform/text.h"
#include "platform/winerror.h"
#include "platform/wstring.h"

using namespace vyn::gdi;

namespace {

// A line of text laid out in a font; `offsets[i]` is the UTF-8 byte offset of UTF-16 unit i.
class TextLine {
 public:
  // Converts the text character by character, so that the byte offset at which each one starts can
  // be noted, then lays it out and measures it once. The measurements are kept, as the object is
  // shared as const afterwards. The width comes last because X needs both the offsets and the
  // finished layout.
  TextLine(const Font& font, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      m_offsets.push_back(static_cast<int>(m_utf8.size()));
      // A high surrogate followed by a low one is converted as one character; a surrogate without
      // its partner goes through alone.
      const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 &&
                        text[i + 1] < 0xE000;
      m_utf8 += vyn::Utf16ToUtf8(text.substr(i, pair ? 2 : 1));
      if (pair) {
        m_offsets.push_back(m_offsets.back());  // both halves of a surrogate pair start the character
        ++i;
      }
    }
    // One more entry than the text has units, so that X(length) gives the end. The letter "a"
    // followed by U+1D11E yields the offsets 0, 1, 1, 5.
    m_offsets.push_back(static_cast<int>(m_utf8.size()));
    m_layout = pango_layout_new(vyn::gdi::ThreadPangoContext());
    pango_layout_set_single_paragraph_mode(m_layout, TRUE);
    pango_layout_set_font_description(m_layout, font.desc);
    if (font.log.lfUnderline || font.log.lfStrikeOut) {
      PangoAttrList* attrs = pango_attr_list_new();
      if (font.log.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (font.log.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      pango_layout_set_attributes(m_layout, attrs);
      // The layout holds its own reference to the list, so the one from pango_attr_list_new is
      // given back here.
      pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(m_layout, m_utf8.data(), static_cast<int>(m_utf8.size()));
    m_baseline = PANGO_PIXELS(pango_layout_get_baseline(m_layout));
    pango_layout_get_pixel_extents(m_layout, &m_ink, &m_logical);
    m_width = X(static_cast<int>(m_offsets.size()) - 1);
  }
  ~TextLine() { g_object_unref(m_layout); }
  // The destructor gives up the single reference to the layout; a copy would give it up a second
  // time.
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  PangoLayout* Layout() const { return m_layout; }
  int Baseline() const { return m_baseline; }
  int Width() const { return m_width; }
  // The distance from the line's start to the leading edge of UTF-16 unit i (i = length: the end).
  int X(int i) const {
    int x = 0;
    // FALSE asks for the leading edge. The result is in Pango units, 1024 to the pixel, and is
    // rounded to whole pixels on return. The index is not checked: i must lie between 0 and the
    // length of the text.
    pango_layout_line_index_to_x(pango_layout_get_line_readonly(m_layout, 0), m_offsets[i], FALSE, &x);
    return PANGO_PIXELS(x);
  }
  // How far the ink reaches left of the line's start (<= 0), and the width from there to
  // whichever of ink and advance ends further right: what a formatted line occupies.
  int InkLeft() const { return m_ink.width ? std::min(0, m_ink.x) : 0; }
  // With ink from -2 to 48 and an advance of 45, the right end is 48 and InkLeft is -2, so the
  // line occupies 50 pixels.
  int DrawWidth() const { return std::max(Width(), m_ink.width ? m_ink.x + m_ink.width : 0) - InkLeft(); }
  // The rectangle (relative to the layout's origin) that ink and logical extents both fit in.
  PangoRectangle Bounds() const {
    const PangoRectangle& ink = m_ink;
    const PangoRectangle& logical = m_logical;
    const int left = std::min(ink.x, logical.x), top = std::min(ink.y, logical.y);
    const int right = std::max(ink.x + ink.width, logical.x + logical.width);
    const int bottom = std::max(ink.y + ink.height, logical.y + logical.height);
    // The box grows by a pixel on every side: the origin moves back by 1, and the size gains 2 to
    // make up for that and reach one further.
    return {left - 1, top - 1, right - left + 2, bottom - top + 2};
  }

 private:
  std::string m_utf8;
  std::vector<int> m_offsets;
  PangoLayout* m_layout = nullptr;
  int m_baseline = 0;
  int m_width = 0;
  PangoRectangle m_ink{};
  PangoRectangle m_logical{};
};

// The lines the calling thread laid out last, by font and text: screens draw the same texts in
// the same fonts frame after frame, and laying a line out costs far more than drawing it. A
// font counts by what it draws (its description and its lines), not by its handle.
class LineCache {
 public:
  std::shared_ptr<const TextLine> Get(const Font& font, std::u16string_view text) {
    std::u16string key = font.drawKey;
    key += u'\n';
    key += text;
    auto it = m_index.find(key);
    if (it != m_index.end()) {
      // Splicing relinks the node without copying it, so the iterators held in m_index stay valid.
      m_order.splice(m_order.begin(), m_order, it->second);
      return it->second->line;
    }
    auto line = std::make_shared<const TextLine>(font, text);
    // The list entry comes first, since the index stores an iterator to it. The key has been moved
    // into the entry by then and is read back from there.
    m_order.push_front(Entry{std::move(key), line});
    m_index.emplace(m_order.front().key, m_order.begin());
    if (m_order.size() > kCapacity) {
      // The index goes first here, because its key is read from the entry that pop_back destroys.
      // A caller still holding the evicted line keeps it alive through its shared_ptr; textOut
      // relies on that when it lays out more lines while using one.
      m_index.erase(m_order.back().key);
      m_order.pop_back();
    }
    return line;
  }

 private:
  static constexpr std::size_t kCapacity = 2048;
  struct Entry {
    std::u16string key;
    std::shared_ptr<const TextLine> line;
  };
  std::list<Entry> m_order;  // most recently used first
  std::unordered_map<std::u16string, std::list<Entry>::iterator> m_index;
};

std::shared_ptr<const TextLine> LaidOut(const Font& font, std::u16string_view text) {
  // One cache per thread needs no lock, and it keeps the layouts on the thread whose Pango context
  // they were made with.
  thread_local LineCache cache;
  return cache.Get(font, text);
}

int cellHeight(const Font& font) { return font.Metrics().ascent + font.Metrics().descent; }

std::u16string_view textOf(LPCWSTR s, int count) {
  // A null string counts as empty whatever the count says; a negative count means that the string
  // ends at its zero.
  if (!s) return {};
  return count < 0 ? vyn::WideView(s) : std::u16string_view(s, static_cast<size_t>(count));
}

// The target pixel of a point given in the text's own frame (x along the baseline, y down)
// relative to the reference point, for a text rotated by `angle` radians counterclockwise.
struct Frame {
  double originX, originY, cosA, sinA;
  // The signs follow from y pointing down while the angle runs counterclockwise. At 90 degrees
  // (cosine 0, sine 1) a point 10 along the baseline lands 10 pixels above the origin: X adds 0
  // and Y subtracts 10.
  double X(double dx, double dy) const { return originX + dx * cosA + dy * sinA; }
  double Y(double dx, double dy) const { return originY - dx * sinA + dy * cosA; }
};

// Renders a laid-out line whose cell's top-left corner is (left, top) in the text frame.
void renderLine(Canvas& canvas, const TextLine& line, const Frame& f, double left, double top) {
  const PangoRectangle b = line.Bounds();
  // Finds the upright box around the rotated line. All four corners are mapped, since it depends
  // on the angle which of them lies furthest out; the start values give way to the first corner.
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (double cx : {left + b.x, left + b.x + b.width})
    for (double cy : {top + b.y, top + b.y + b.height}) {
      minX = std::min(minX, f.X(cx, cy));
      maxX = std::max(maxX, f.X(cx, cy));
      minY = std::min(minY, f.Y(cx, cy));
      maxY = std::max(maxY, f.Y(cx, cy));
    }
  const RECT clipBox = canvas.clip.Box();
  // The mask covers no more than the clip's box, so a long line that is mostly hidden costs little
  // memory. Rounding goes outwards, to keep partly covered pixels at the border.
  const RECT area{std::max<LONG>(static_cast<LONG>(std::floor(minX)), clipBox.left),
                  std::max<LONG>(static_cast<LONG>(std::floor(minY)), clipBox.top),
                  std::min<LONG>(static_cast<LONG>(std::ceil(maxX)) + 1, clipBox.right),
                  std::min<LONG>(static_cast<LONG>(std::ceil(maxY)) + 1, clipBox.bottom)};
  // Nothing to show: this also leaves out the report to the device further down, and avoids
  // creating an empty surface.
  if (area.left >= area.right || area.top >= area.bottom) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, area.right - area.left, area.bottom - area.top);
  cairo_t* cr = cairo_create(mask);
  // Puts the layout's corner where it belongs relative to the mask, whose pixel (0, 0) is the
  // target's (area.left, area.top).
  cairo_translate(cr, f.X(left, top) - area.left, f.Y(left, top) - area.top);
  // Cairo turns clockwise for positive angles when y points down, hence the minus. The sine is
  // exactly 0 for upright text; a half turn still gets here, because its sine in doubles is tiny
  // but not 0.
  if (f.sinA != 0) cairo_rotate(cr, -std::atan2(f.sinA, f.cosA));
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  pango_cairo_show_layout(cr, line.Layout());
  cairo_destroy(cr);
  if (canvas.dc.device) canvas.dc.device->TextDrawn(line.Layout(), f.X(left, top), f.Y(left, top), std::atan2(f.sinA, f.cosA));
  // Cairo must finish its pending drawing before the bytes are read directly. They belong to the
  // surface, so it is destroyed after Blend and not before.
  cairo_surface_flush(mask);
  canvas.Blend(area.left, area.top, area.right - area.left, area.bottom - area.top, cairo_image_surface_get_data(mask),
               cairo_image_surface_get_stride(mask), TargetPixel(canvas.dc.state.textColor, canvas.view.mono));
  cairo_surface_destroy(mask);
}

// Fills a rectangle of the text frame with the background colour.
void fillCell(Canvas& canvas, const Frame& f, double left, double top, double width, double height) {
  // The corners go round the cell in order. A polygon is used because the cell of a rotated text
  // is not an upright rectangle.
  const POINT corners[4] = {
      {static_cast<LONG>(std::lround(f.X(left, top))), static_cast<LONG>(std::lround(f.Y(left, top)))},
      {static_cast<LONG>(std::lround(f.X(left + width, top))), static_cast<LONG>(std::lround(f.Y(left + width, top)))},
      {static_cast<LONG>(std::lround(f.X(left + width, top + height))),
       static_cast<LONG>(std::lround(f.Y(left + width, top + height)))},
      {static_cast<LONG>(std::lround(f.X(left, top + height))), static_cast<LONG>(std::lround(f.Y(left, top + height)))}};
  const INT counts[] = {4};
  canvas.Fill(PolygonRegion(corners, counts, 1, false, canvas.Limit(PointsBox(corners, 4))),
              ColorPaint(TargetPixel(canvas.dc.state.bkColor, canvas.view.mono), R2_COPYPEN));
}

Frame frameAt(const Dc& dc, int x, int y, bool rotated) {
  // lfEscapement counts tenths of a degree: 900 gives 900 * pi / 1800, a quarter turn. Without
  // `rotated` the sine is set to 0 outright, which renderLine tests for.
  const double angle = rotated ? dc.state.font->log.lfEscapement * M_PI / 1800.0 : 0;
  const POINT p = dc.ToTarget(x, y);
  return {static_cast<double>(p.x), static_cast<double>(p.y), std::cos(angle), rotated ? std::sin(angle) : 0};
}

// ExtTextOut's work on a locked context.
BOOL textOut(Dc& dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx) {
  const Font& font = *dc.state.font;
  const UINT align = dc.state.textAlign;
  // With TA_UPDATECP the text starts at the context's current position, and the x and y passed in
  // are ignored.
  if (align & TA_UPDATECP) {
    x = dc.state.position.x;
    y = dc.state.position.y;
  }
  const std::shared_ptr<const TextLine> laidOut = LaidOut(font, text);
  const TextLine& line = *laidOut;
  int width = line.Width();
  if (dx) {
    width = 0;
    // The caller's advances replace the measured width, so dx must hold an entry for every UTF-16
    // unit of the text.
    for (size_t i = 0; i < text.size(); ++i) width += dx[i];
  }
  const int ascent = font.Metrics().ascent, height = cellHeight(font);
  // The flags share bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24) contains
  // TA_BOTTOM (8). The wider value is therefore compared whole first; testing TA_RIGHT first would
  // take centred text for right-aligned.
  const double left = (align & TA_CENTER) == TA_CENTER ? -width / 2.0 : (align & TA_RIGHT) ? -width : 0.0;
  const double top = (align & TA_BASELINE) == TA_BASELINE ? -ascent : (align & TA_BOTTOM) ? -height : 0.0;
  // The current position moves to the side on which the next text would continue: right by the
  // width for left-aligned text, left for right-aligned, and not at all for centred.
  if (align & TA_UPDATECP) dc.state.position.x += (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -width : width;

  Canvas canvas(dc);
  if (rect) {
    // The corners are put in order first, so a rectangle given with its sides swapped works as
    // well.
    const POINT a = dc.ToTarget(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom));
    const POINT b = dc.ToTarget(std::max(rect->left, rect->right), std::max(rect->top, rect->bottom));
    // The fill does not depend on the text, so a call with an empty string and ETO_OPAQUE simply
    // paints the rectangle.
    if (options & ETO_OPAQUE)
      canvas.FillRect({a.x, a.y, b.x, b.y}, ColorPaint(TargetPixel(dc.state.bkColor, canvas.view.mono), R2_COPYPEN));
    if (options & ETO_CLIPPED)
      canvas.clip = RegionData::Combine(canvas.clip, RegionData::FromRect(a.x, a.y, b.x, b.y), RegionData::Op::And);
  }
  const Frame f = frameAt(dc, x, y, true);
  if (dc.state.bkMode == OPAQUE) fillCell(canvas, f, left, top, width, height);
  if (!dx) {
    // The layout's baseline can differ from the font's ascent. With an ascent of 12 and a baseline
    // at 13, the layout starts one pixel above the cell, which puts its baseline 12 below the
    // cell's top.
    renderLine(canvas, line, f, left, top + ascent - line.Baseline());
    return TRUE;
  }
  // With dx each unit is laid out on its own and placed by the running sum, so the spacing comes
  // from the caller and not from the layout.
  double at = left;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::shared_ptr<const TextLine> one = LaidOut(font, text.substr(i, 1));
    renderLine(canvas, *one, f, at, top + ascent - one->Baseline());
    at += dx[i];
  }
  return TRUE;
}

// DrawText's preparation: mnemonic prefixes resolved, lines split, wrapped and shortened.
struct FormattedLine {
  std::u16string text;
  int mnemonic = -1;  // index of the underlined character, or -1
  int width = 0;
};

// Drops the "&" marks and notes the position of the marked character in the result, not in the
// input. "&File" gives "File" with mnemonic 0, and "A && B" gives "A & B" with none. With several
// marks the last one counts; a lone "&" at the end is dropped.
std::u16string stripPrefixes(std::u16string_view text, int& mnemonic) {
  std::u16string out;
  mnemonic = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') mnemonic = static_cast<int>(out.size());
    } else if (text[i] == u'&') {
      continue;
    }
    out += text[i];
  }
  return out;
}

// Breaks a paragraph at spaces so that each line fits `width`; a word longer than a line
// stays whole on its own line. Widths come from one layout of the whole paragraph.
std::vector<std::u16string> wrap(const Font& font, const std::u16string& paragraph, int width) {
  const std::shared_ptr<const TextLine> laidOutLine = LaidOut(font, paragraph);
  const TextLine& laidOut = *laidOutLine;
  std::vector<std::u16string> lines;
  size_t start = 0, i = 0;
  while (i < paragraph.size()) {
    // Takes the spaces before a word together with the word. For "ab cd ef" with room for "ab cd",
    // i stops at 2 and 5; the step to 8 is too wide, so "ab cd" is pushed and the next line starts
    // at 6, past the space.
    size_t end = i;
    while (end < paragraph.size() && paragraph[end] == u' ') ++end;
    while (end < paragraph.size() && paragraph[end] != u' ') ++end;
    // Without i > start, a first word wider than the line would be cut off as an empty piece, and
    // the loop would not move on.
    if (i > start && laidOut.X(static_cast<int>(end)) - laidOut.X(static_cast<int>(start)) > width) {
      lines.push_back(paragraph.substr(start, i - start));
      while (i < paragraph.size() && paragraph[i] == u' ') ++i;
      start = i;
      continue;
    }
    i = end;
  }
  // Pushed even when nothing is left, so an empty paragraph still gives one line and takes up its
  // height.
  lines.push_back(paragraph.substr(start));
  return lines;
}

// The line, shortened with "..." at its end when it is wider than `width`.
std::u16string withEllipsis(const Font& font, const std::u16string& text, int width) {
  const std::shared_ptr<const TextLine> laidOutLine = LaidOut(font, text);
  const TextLine& laidOut = *laidOutLine;
  if (laidOut.DrawWidth() <= width) return text;
  const int dots = LaidOut(font, u"...")->DrawWidth();
  int keep = static_cast<int>(text.size());
  while (keep > 0 && laidOut.X(keep) + dots > width) --keep;
  return text.substr(0, keep) + u"...";
}

std::vector<FormattedLine> formatLines(const Font& font, std::u16string_view text, int width, UINT format) {
  std::vector<std::u16string> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.emplace_back(text);
  } else {
    std::u16string current;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') {
        // A line break ends the paragraph even when it is empty, and CR LF counts as one break.
        // "a\r\nb" gives two paragraphs; so does "a\n", as the remainder is pushed after the loop.
        paragraphs.push_back(current);
        current.clear();
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        continue;
      }
      current += text[i];
    }
    paragraphs.push_back(current);
  }
  std::vector<FormattedLine> out;
  for (const std::u16string& paragraph : paragraphs) {
    FormattedLine base;
    // The prefixes go before wrapping, so that widths are measured on the text as drawn. The
    // mnemonic now counts from the start of the paragraph and is converted for each piece below.
    base.text = (format & DT_NOPREFIX) ? paragraph : stripPrefixes(paragraph, base.mnemonic);
    const bool wraps = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    const std::vector<std::u16string> pieces = wraps ? wrap(font, base.text, width) : std::vector{base.text};
    size_t consumed = 0;
    for (const std::u16string& piece : pieces) {
      FormattedLine line;
      line.text = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) ? withEllipsis(font, piece, width) : piece;
      // Finds where the piece starts in the paragraph, as wrap drops the spaces at a break. "Save
      // &As" becomes "Save As" with mnemonic 5; broken in two, "As" is found at 5 and its own
      // mnemonic is 0. Searching on from `consumed` keeps a repeated word from matching an earlier
      // piece.
      const size_t at = base.text.find(piece, consumed);
      if (base.mnemonic >= 0 && at != std::u16string::npos && base.mnemonic >= static_cast<int>(at) &&
          base.mnemonic < static_cast<int>(at + piece.size()) && base.mnemonic - static_cast<int>(at) < static_cast<int>(line.text.size()))
        line.mnemonic = base.mnemonic - static_cast<int>(at);
      if (at != std::u16string::npos) consumed = at + piece.size();
      // Measured after shortening, because drawText aligns by this width.
      line.width = LaidOut(font, line.text)->DrawWidth();
      out.push_back(std::move(line));
    }
  }
  return out;
}

int drawText(Dc& dc, std::u16string_view text, RECT& rc, UINT format) {
  const Font& font = *dc.state.font;
  const int lineHeight = cellHeight(font);
  const std::vector<FormattedLine> lines = formatLines(font, text, rc.right - rc.left, format);
  int widest = 0;
  for (const FormattedLine& line : lines) widest = std::max(widest, line.width);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Only measures: the right and bottom sides are set to fit the widest line and all the lines,
  // and nothing is drawn.
  if (format & DT_CALCRECT) {
    rc.right = rc.left + widest;
    rc.bottom = rc.top + total;
    return total;
  }
  int top = rc.top;
  // Vertical alignment applies to single-line text; several lines start at the top of the
  // rectangle.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = rc.top + (rc.bottom - rc.top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rc.bottom - lineHeight;
  }
  Canvas canvas(dc);
  if (!(format & DT_NOCLIP)) {
    const POINT a = dc.ToTarget(rc.left, rc.top), b = dc.ToTarget(rc.right, rc.bottom);
    canvas.clip = RegionData::Combine(canvas.clip, RegionData::FromRect(a.x, a.y, b.x, b.y), RegionData::Op::And);
  }
  const Frame f = frameAt(dc, 0, 0, false);
  const Paint underline = ColorPaint(TargetPixel(dc.state.textColor, canvas.view.mono), R2_COPYPEN);
  for (size_t i = 0; i < lines.size(); ++i) {
    const FormattedLine& line = lines[i];
    const int y = top + lineHeight * static_cast<int>(i);
    const int x = (format & DT_CENTER)  ? rc.left + (rc.right - rc.left - line.width) / 2
                  : (format & DT_RIGHT) ? rc.right - line.width
                                        : rc.left;
    if (dc.state.bkMode == OPAQUE) fillCell(canvas, f, x, y, line.width, lineHeight);
    const std::shared_ptr<const TextLine> laidOutLine = LaidOut(font, line.text);
    const TextLine& laidOut = *laidOutLine;
    // Ink that reaches left of the line's start would stick out of the rectangle. With an InkLeft
    // of -2 the text starts at x + 2, and its ink begins at x.
    const int start = x - laidOut.InkLeft();
    renderLine(canvas, laidOut, f, start, y + font.Metrics().ascent - laidOut.Baseline());
    if (line.mnemonic >= 0) {
      // The underline runs one row below the baseline, from the marked character's leading edge to
      // that of the next. Span takes its row from `from`, so the y given for `to` does not matter.
      const POINT from = dc.ToTarget(start + laidOut.X(line.mnemonic), y + font.Metrics().ascent + 1);
      const POINT to = dc.ToTarget(start + laidOut.X(line.mnemonic + 1), 0);
      canvas.Span(from.y, from.x, to.x, underline);
    }
  }
  return top - rc.top + total;
}

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c, const INT* lpDx) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    return textOut(dc, x, y, options, lprect, textOf(lpString, static_cast<int>(c)), lpDx);
  });
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  // Refused here because textOf would read a negative count as a zero-terminated string.
  if (c < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  if (!lprc || !lpchText) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return drawText(dc, textOf(lpchText, cchText), *lprc, format); });
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit, LPINT lpnDx,
                           LPSIZE lpSize) {
  if (cchString < 0 || (cchString > 0 && !lpszString)) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const std::u16string_view text = textOf(lpszString, cchString);
    const std::shared_ptr<const TextLine> laidOut = LaidOut(*dc.state.font, text);
    const TextLine& line = *laidOut;
    int fit = 0;
    for (int i = 0; i < cchString; ++i) {
      // The extents add up from the start of the text: entry i is where unit i ends, not how wide
      // it is.
      const int extent = line.X(i + 1);
      if (lpnDx) lpnDx[i] = extent;
      // fit == i stops the count at the first unit that does not fit. The extents 7, 14, 21 with a
      // maximum of 15 give 2.
      if (nMaxExtent >= 0 && extent <= nMaxExtent && fit == i) ++fit;
    }
    // A negative maximum means no limit; GetTextExtentPoint32W passes -1.
    if (lpnFit) *lpnFit = nMaxExtent < 0 ? cchString : fit;
    // The width is the advance without overhanging ink, unlike the width DrawText measures. The
    // height comes from the font, so an empty text has one too.
    if (lpSize) *lpSize = {line.Width(), cellHeight(*dc.state.font)};
    return TRUE;
  });
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  if (!psizl) return FALSE;
  return GetTextExtentExPointW(hdc, lpString, c, -1, nullptr, nullptr, psizl);
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  if (!lptm) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const Font& font = *dc.state.font;
    const FontMetrics& m = font.Metrics();
    *lptm = {};
    lptm->tmHeight = m.ascent + m.descent;
    lptm->tmAscent = m.ascent;
    lptm->tmDescent = m.descent;
    lptm->tmInternalLeading = m.internalLeading;
    lptm->tmAveCharWidth = m.aveCharWidth;
    lptm->tmMaxCharWidth = m.maxCharWidth;
    lptm->tmWeight = font.log.lfWeight ? font.log.lfWeight : FW_NORMAL;
    lptm->tmDigitizedAspectX = lptm->tmDigitizedAspectY = 96;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFFFC;
    lptm->tmDefaultChar = u'?';
    lptm->tmBreakChar = u' ';
    lptm->tmItalic = font.log.lfItalic ? 1 : 0;
    lptm->tmUnderlined = font.log.lfUnderline ? 1 : 0;
    lptm->tmStruckOut = font.log.lfStrikeOut ? 1 : 0;
    // Low bit set for variable pitch, as the device reports it.
    const bool fixed = font.face.find(u"Mono") != std::u16string::npos;
    // The upper four bits keep the family the font was asked for; 0x06 stands for TMPF_VECTOR and
    // TMPF_TRUETYPE. A variable-pitch font of family 0x20 reports 0x27.
    lptm->tmPitchAndFamily = static_cast<BYTE>((font.log.lfPitchAndFamily & 0xF0) | (fixed ? 0 : 1) | 0x06);
    lptm->tmCharSet = font.log.lfCharSet;
    return TRUE;
  });
}

int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
  return WithDc(hdc, 0, [&](Dc& dc) {
    const std::u16string& face = dc.state.font->face;
    if (!lpName) return static_cast<int>(face.size() + 1);
    if (c <= 0) return 0;
    // c includes the terminating zero: "Sans" with c = 3 is cut to "Sa", and 3 is returned.
    const size_t n = std::min(face.size(), static_cast<size_t>(c - 1));
    std::copy_n(face.begin(), n, lpName);
    lpName[n] = 0;
    return static_cast<int>(n + 1);
  });
}
