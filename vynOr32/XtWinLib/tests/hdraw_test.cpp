/*
 * Draws frames, bevels and button faces into small memory bitmaps and reads single pixels back, so
 * the drawing routines are checked by exact coordinate and colour. Each drawing test works on its
 * own Canvas, whose marker colour shows where nothing was painted. The frame routine also changes
 * the rectangle it is given, and that result is checked beside the pixels. The last test draws
 * nothing: it compares text measurements with what GDI reports for the same device context.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "vynor/XtWinLib/HDraw.h"

namespace {

// A 20 × 20 memory bitmap filled with a marker colour.
class Canvas {
 public:
  Canvas() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    // Made from the screen DC, not from dc: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would lose the colours.
    m_bitmap = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(dc, m_bitmap);
    RECT all{0, 0, 20, 20};
    HBRUSH marker = CreateSolidBrush(kMarker);
    FillRect(dc, &all, marker);
    DeleteObject(marker);
  }
  ~Canvas() {
    // GDI does not delete a bitmap properly while it is selected into a DC, so the old one goes
    // back in first.
    SelectObject(dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(dc);
  }
  // A copy would hold the same handles and release them a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }

  static constexpr COLORREF kMarker = RGB(10, 200, 30);
  HDC dc;

 private:
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST(HDraw, AFrameDrawsItsEdgesAndLeavesTheInside) {
  Canvas c;
  RECT r{0, 0, 10, 10};
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HDrawFrame(c.dc, &r, red, blue, FALSE, FALSE);
  // Right and bottom come one in, then every side shrinks by one.
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 8);
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(c.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.at(0, 8), RGB(255, 0, 0));
  // The red top line ends at x = 8; column 9 belongs to the blue right line from y = 0 down.
  EXPECT_EQ(c.at(8, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.at(9, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.at(9, 9), RGB(0, 0, 255));
  EXPECT_EQ(c.at(0, 9), RGB(0, 0, 255));  // the bottom-left corner belongs to the bottom line
  EXPECT_EQ(c.at(5, 5), Canvas::kMarker);
  EXPECT_EQ(c.at(10, 5), Canvas::kMarker);

  Canvas cut;
  RECT rc{0, 0, 10, 10};
  HGDIOBJ old = SelectObject(cut.dc, GetStockObject(BLACK_BRUSH));
  // With both flags set, the four corner pixels stay unpainted and the inside takes the brush
  // selected in the DC, here black.
  HDrawFrame(cut.dc, &rc, red, blue, TRUE, TRUE);
  SelectObject(cut.dc, old);
  for (POINT corner : {POINT{0, 0}, POINT{9, 0}, POINT{0, 9}, POINT{9, 9}})
    EXPECT_EQ(cut.at(corner.x, corner.y), Canvas::kMarker) << corner.x << "," << corner.y;
  EXPECT_EQ(cut.at(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(cut.at(1, 9), RGB(0, 0, 255));
  EXPECT_EQ(cut.at(5, 5), kBlack);
  EXPECT_EQ(cut.at(8, 8), kBlack);
  DeleteObject(red);
  DeleteObject(blue);
}

// Each frame lies inside the one before: one pixel in at top and left, two at right and bottom,
// since a frame takes its rectangle's right and bottom one pixel in.
TEST(HDraw, TheFive3DFramesNestInsideEachOther) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  // A marker colour in the inner columns means that the style draws a single frame.
  struct Case {
    int style;
    COLORREF outerTop, outerBottom, innerTop, innerBottom;
  } cases[] = {
      {kHFrameSunken, shadow, kWhite, Canvas::kMarker, Canvas::kMarker},
      {kHFrameRaised, kWhite, shadow, Canvas::kMarker, Canvas::kMarker},
      {kHFrameRaisedSunken, kWhite, shadow, shadow, kWhite},
      {kHFrameSunkenBlack, shadow, kWhite, kBlack, face},
      {kHFrameRaised2, kWhite, shadow, kWhite, shadow},
  };
  for (const Case& k : cases) {
    Canvas c;
    // The outer frame covers 2 to 13. The inner one starts at 3 and ends at 11, so column 12
    // between them keeps the marker, as does column 1 outside.
    RECT r{2, 2, 14, 14};
    HDraw3DFrame(c.dc, &r, k.style, FALSE);
    EXPECT_EQ(c.at(2, 5), k.outerTop) << k.style;
    EXPECT_EQ(c.at(13, 5), k.outerBottom) << k.style;
    EXPECT_EQ(c.at(5, 13), k.outerBottom) << k.style;
    EXPECT_EQ(c.at(3, 5), k.innerTop) << k.style;
    EXPECT_EQ(c.at(11, 5), k.innerBottom) << k.style;
    EXPECT_EQ(c.at(5, 11), k.innerBottom) << k.style;
    EXPECT_EQ(c.at(12, 5), Canvas::kMarker) << k.style;
    EXPECT_EQ(c.at(8, 8), Canvas::kMarker) << k.style;
    EXPECT_EQ(c.at(1, 5), Canvas::kMarker) << k.style;
  }
}

TEST(HDraw, AButtonFaceHasACutOrAFlatOutline) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  Canvas flat;
  RECT r{0, 0, 16, 12};
  HDrawButtonFace(nullptr, flat.dc, &r, 1, kHFaceFlat, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(flat.at(0, 0), kBlack);
  // The last pixel of a 16 × 12 rectangle: even the corner is black in the flat style.
  EXPECT_EQ(flat.at(15, 11), kBlack);
  EXPECT_EQ(flat.at(1, 1), kWhite);  // the raised bevel
  EXPECT_EQ(flat.at(8, 6), face);

  Canvas cut;
  RECT rc{0, 0, 16, 12};
  HDrawButtonFace(nullptr, cut.dc, &rc, 1, kHFaceContent, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(cut.at(0, 0), GetSysColor(COLOR_WINDOW));  // outside the cut corner: the background
  EXPECT_EQ(cut.at(1, 0), kBlack);
  EXPECT_EQ(cut.at(8, 6), face);
  // The rectangle comes back as the room left for content, two pixels in at left and top.
  EXPECT_EQ(rc.left, 2);
  EXPECT_EQ(rc.top, 2);

  Canvas pressed;
  RECT rp{0, 0, 16, 12};
  HDrawButtonFace(nullptr, pressed.dc, &rp, 1, kHFacePressed, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(pressed.at(1, 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(pressed.at(14, 5), face);  // no bottom-right bevel
}

TEST(HDraw, TextExtentSumsTheLinesAndCountsNoEmptyLine) {
  HDC dc = GetDC(nullptr);
  SIZE ab{}, abcd{};
  GetTextExtentPoint32(dc, u"ab", 2, &ab);
  GetTextExtentPoint32(dc, u"abcd", 4, &abcd);
  const DWORD both = HTextExtent(dc, u"ab\nabcd");
  // The width is that of the widest line, here the second, while the heights add up.
  EXPECT_EQ(LOWORD(both), abcd.cx);
  EXPECT_EQ(HIWORD(both), ab.cy + abcd.cy);
  EXPECT_EQ(HIWORD(HTextExtent(dc, u"ab\n\nabcd")), ab.cy + abcd.cy);
  ReleaseDC(nullptr, dc);
  const DWORD average = HAvgCharSize(nullptr);
  // Both measuring helpers accept a null window: the character size is still usable, the width is
  // 0.
  EXPECT_GT(LOWORD(average), 0);
  EXPECT_GT(HIWORD(average), 0);
  EXPECT_EQ(HWindowWidth(nullptr), 0);
}

}  // namespace
