// Text through pango: drawing stays inside its measured rectangle, measuring, metrics,
// alignment, rotation and the DrawText formats.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/ui_gdi.h"
#include "uigdi_util.h"

namespace {

using uigdi::MemDc;

// The bounding box of all non-white pixels; empty when there are none.
RECT inkBox(HDC dc, int width, int height) {
  // Starts inside out, so the first ink pixel sets all four edges; a left edge still at INT_MAX
  // means that none was found.
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        // Right and bottom are exclusive: a single pixel at (3, 4) gives the box {3, 4, 4, 5}.
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box.left == INT_MAX ? RECT{0, 0, 0, 0} : box;
}

bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Keeps a font selected for the length of a scope. The device context must outlive it, so declare
// it after the context it uses.
class Fonted {
 public:
  Fonted(HDC dc, LONG height, const char16_t* face = u"Tahoma", LONG weight = FW_NORMAL, LONG escapement = 0)
      : m_dc(dc) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    // Stops one short of LF_FACESIZE; the structure was zeroed, so the name stays terminated even
    // when it is cut.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    m_font = CreateFontIndirect(&lf);
    m_old = SelectObject(dc, m_font);
  }
  ~Fonted() {
    // The old font goes back first, because a font must not be deleted while it is selected.
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
  }

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

TEST(UiGdiText, DrawTextStaysInsideItsCalculatedRectangle) {
  struct Case {
    const char16_t* text;
    UINT format;
    LONG width;
  };
  const Case cases[] = {
      {u"Pump 3 running", DT_SINGLELINE, 300},
      {u"Temperature too high in tank 4, check the cooling water", DT_WORDBREAK, 120},
      {u"First line\r\nSecond line\nThird", 0, 300},
      {u"&Open valve", DT_SINGLELINE, 300},
  };
  for (const Case& c : cases) {
    // A new context for each case, so that ink from an earlier text can't enter the box measured
    // below.
    MemDc dc(320, 200);
    Fonted font(dc, -16);
    // Starts with no height: DT_CALCRECT sets the bottom edge, and for the word-break case the
    // width is the limit to wrap at.
    RECT calc{10, 10, 10 + c.width, 10};
    const int height = DrawText(dc, c.text, -1, &calc, c.format | DT_CALCRECT);
    EXPECT_EQ(height, calc.bottom - calc.top);
    EXPECT_GT(calc.right, calc.left);
    EXPECT_EQ(uigdi::CountColor(dc, {0, 0, 320, 200}, RGB(0, 0, 0)), 0) << "DT_CALCRECT draws nothing";
    RECT draw = calc;
    SetBkMode(dc, TRANSPARENT);
    // DT_NOCLIP matters here: with clipping, text that overran the calculated rectangle would be
    // cut off and the check could not notice it.
    EXPECT_EQ(DrawText(dc, c.text, -1, &draw, c.format | DT_NOCLIP), height);
    const RECT ink = inkBox(dc, 320, 200);
    // Makes sure something was drawn, since an empty box would say nothing about the text's
    // extent.
    EXPECT_GT(ink.right, ink.left);
    EXPECT_TRUE(inside(ink, calc)) << "ink " << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom
                                   << " calc " << calc.left << "," << calc.top << "," << calc.right << "," << calc.bottom;
  }
}

TEST(UiGdiText, LinesAndWordBreaksSetTheHeight) {
  MemDc dc(10, 10);
  Fonted font(dc, -14);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  RECT r{0, 0, 1000, 0};
  // A lone \n and the pair \r\n each count as one break, so there are three lines.
  EXPECT_EQ(DrawText(dc, u"a\nb\r\nc", -1, &r, DT_CALCRECT), 3 * tm.tmHeight);
  r = {0, 0, 1000, 0};
  // DT_SINGLELINE ignores the line break, leaving the height of one line.
  EXPECT_EQ(DrawText(dc, u"a\nb", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  // Word breaks: narrow rectangles give more lines; a word longer than a line stays whole.
  SIZE word{};
  GetTextExtentPoint32(dc, u"Extraordinarily", 15, &word);
  // Half the word's width forces a break after it. The long word is not split, so the result is
  // two lines and the rectangle widens to the whole word.
  r = {0, 0, word.cx / 2, 0};
  EXPECT_EQ(DrawText(dc, u"Extraordinarily long", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
  EXPECT_EQ(r.right, word.cx);
}

TEST(UiGdiText, PrefixesAndEllipsis) {
  MemDc dc(300, 40);
  Fonted font(dc, -16);
  SIZE file{}, amp{};
  GetTextExtentPoint32(dc, u"File", 4, &file);
  GetTextExtentPoint32(dc, u"A&B", 3, &amp);
  RECT r{0, 0, 300, 0};
  // The single & marks the mnemonic and takes no width, so the result equals plain "File".
  DrawText(dc, u"&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, file.cx);
  r = {0, 0, 300, 0};
  // A doubled & stands for one literal &, the same width as "A&B".
  DrawText(dc, u"A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, amp.cx);
  r = {0, 0, 300, 0};
  // With DT_NOPREFIX the & is an ordinary character and adds its own width.
  DrawText(dc, u"&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(r.right, file.cx);
  // The mnemonic is underlined: a row below the baseline gets a run of text colour.
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  RECT draw{0, 0, 300, 40};
  DrawText(dc, u"&File", -1, &draw, DT_SINGLELINE);
  SIZE f{};
  GetTextExtentPoint32(dc, u"F", 1, &f);
  // The strip is one pixel high and just below the baseline, where "File" has no strokes of its
  // own. Its black pixels are therefore the underline, as long as the F is wide; the two extra
  // columns would reveal one that runs on.
  EXPECT_NEAR(uigdi::CountColor(dc, {0, tm.tmAscent + 1, f.cx + 2, tm.tmAscent + 2}, RGB(0, 0, 0)), f.cx, 1);
  // The end ellipsis keeps a too long line inside the rectangle.
  r = {0, 0, 60, 0};
  DrawText(dc, u"A very long text that does not fit", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(r.right, 60);
  // The lower bound rules out a result where nearly all the text was dropped.
  EXPECT_GT(r.right, 20);
}

TEST(UiGdiText, AlignmentWithinTheRectangle) {
  const UINT formats[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  LONG lefts[3] = {};
  for (int i = 0; i < 3; ++i) {
    MemDc dc(200, 60);
    Fonted font(dc, -16);
    RECT r{0, 0, 200, 60};
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    DrawText(dc, u"Mix", -1, &r, formats[i] | DT_SINGLELINE | DT_VCENTER);
    const RECT ink = inkBox(dc, 200, 60);
    lefts[i] = ink.left;
    EXPECT_GT(ink.top, 15);  // vertically centred
    EXPECT_LT(ink.bottom, 45);
    if (formats[i] == DT_RIGHT) {
      EXPECT_GE(ink.right, 190);
    }
  }
  EXPECT_LT(lefts[0], 3);
  // Centred text has to start a little left of the middle, x = 100, by half its width.
  EXPECT_GT(lefts[1], 80);
  EXPECT_LT(lefts[1], 100);
  EXPECT_GT(lefts[2], lefts[1]);
}

TEST(UiGdiText, ClippingToTheRectangleUnlessNoClip) {
  MemDc dc(200, 40);
  Fonted font(dc, -20);
  RECT r{0, 0, 15, 40};
  // The rectangle is far narrower than the text, so only clipping can keep the ink within x = 15.
  DrawText(dc, u"WWWWWW", -1, &r, DT_SINGLELINE);
  EXPECT_LE(inkBox(dc, 200, 40).right, 15);
  // Drawn over the clipped text in the same context; the box can only grow, and passing 40 shows
  // that the text left the rectangle.
  DrawText(dc, u"WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(inkBox(dc, 200, 40).right, 40);
}

TEST(UiGdiText, ExtentsMetricsAndFaces) {
  MemDc dc(10, 10);
  // An unknown face name is replaced by DejaVu Sans. The height of -20 excludes internal leading,
  // so that leading must be the cell height minus 20.
  Fonted font(dc, -20, u"No Such Face");
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 20);
  EXPECT_GT(tm.tmAveCharWidth, 4);
  char16_t face[LF_FACESIZE] = {};
  // The count includes the terminating null: 11 characters and 1.
  EXPECT_EQ(GetTextFace(dc, LF_FACESIZE, face), 12);
  EXPECT_EQ(std::u16string(face), u"DejaVu Sans");

  SIZE one{}, two{};
  GetTextExtentPoint32(dc, u"W", 1, &one);
  GetTextExtentPoint32(dc, u"WW", 2, &two);
  EXPECT_GT(one.cx, 0);
  EXPECT_NEAR(two.cx, 2 * one.cx, 1);
  EXPECT_EQ(one.cy, tm.tmHeight);

  int fit = 0;
  INT dx[5] = {};
  SIZE all{};
  // The first call, with a limit of 0, serves to fill dx. The second uses dx[2], the width of the
  // first three characters, as its limit, so exactly three fit; dx is still filled for all five.
  EXPECT_TRUE(GetTextExtentExPoint(dc, u"abcde", 5, dx[2], &fit, dx, &all));
  GetTextExtentExPoint(dc, u"abcde", 5, dx[2], &fit, dx, &all);
  EXPECT_EQ(fit, 3);
  for (int i = 1; i < 5; ++i) EXPECT_GT(dx[i], dx[i - 1]);
  EXPECT_EQ(dx[4], all.cx);

  // A positive height is the cell height.
  Fonted cell(dc, 30, u"Courier New");
  // Two fonts are now nested in this context. Destruction runs backwards, so cell reselects font
  // before font reselects the original.
  GetTextMetrics(dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 30, 1);
  GetTextFace(dc, LF_FACESIZE, face);
  // The face depends on the installed fonts: either Courier New itself or a substitute with Mono
  // in its name.
  EXPECT_EQ(std::u16string(face).find(u"Mono") != std::u16string::npos || std::u16string(face) == u"Courier New",
            true);
}

TEST(UiGdiText, BoldIsWiderThanNormal) {
  MemDc dc(10, 10);
  SIZE normal{}, bold{};
  {
    // The block ends the font's life, so the bold one below starts from the original selection.
    Fonted font(dc, -20, u"Tahoma", FW_NORMAL);
    GetTextExtentPoint32(dc, u"Heavy weight", 12, &normal);
  }
  {
    Fonted font(dc, -20, u"Tahoma", FW_BOLD);
    GetTextExtentPoint32(dc, u"Heavy weight", 12, &bold);
  }
  EXPECT_GT(bold.cx, normal.cx);
}

TEST(UiGdiText, TextOutAlignsToItsReferencePoint) {
  MemDc dc(200, 100);
  Fonted font(dc, -20);
  SetBkMode(dc, TRANSPARENT);
  // The reference point becomes the bottom right corner of the text cell, so the ink lies left of
  // x = 100 and above y = 50; one pixel of overhang is allowed on the right.
  SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
  EXPECT_TRUE(TextOut(dc, 100, 50, u"Tank", 4));
  RECT ink = inkBox(dc, 200, 100);
  EXPECT_LE(ink.right, 101);
  EXPECT_LE(ink.bottom, 50);
  EXPECT_GT(ink.left, 40);
  // TA_UPDATECP draws at the current position and moves it by the text's width.
  MemDc cp(200, 100);
  Fonted cpFont(cp, -20);
  SetTextAlign(cp, TA_UPDATECP);
  MoveToEx(cp, 10, 10, nullptr);
  // The coordinates passed here are ignored under TA_UPDATECP; the text starts at the (10, 10) set
  // by MoveToEx.
  TextOut(cp, 0, 0, u"ab", 2);
  SIZE ab{};
  GetTextExtentPoint32(cp, u"ab", 2, &ab);
  POINT now{};
  GetCurrentPositionEx(cp, &now);
  EXPECT_EQ(now.x, 10 + ab.cx);
}

TEST(UiGdiText, EscapementRotatesTheText) {
  MemDc dc(200, 200);
  // Escapement is in tenths of a degree, counterclockwise: 900 is a quarter turn.
  Fonted font(dc, -20, u"Tahoma", FW_NORMAL, 900);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 100, 150, u"Rotated text", 12);
  const RECT ink = inkBox(dc, 200, 200);
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
  EXPECT_LE(ink.bottom, 151);  // reads upwards from the reference point
  EXPECT_GE(ink.left, 99);     // the cell's top is to the left... of the baseline direction: right of x
}

TEST(UiGdiText, ExtTextOutOpaqueAndClipped) {
  MemDc dc(100, 40);
  Fonted font(dc, -20);
  SetBkColor(dc, RGB(0, 0, 255));
  const RECT r{10, 5, 30, 35};
  // ETO_OPAQUE fills the whole rectangle with the background colour, and ETO_CLIPPED cuts the four
  // wide letters at its right edge.
  EXPECT_TRUE(ExtTextOut(dc, 12, 8, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWW", 4, nullptr));
  EXPECT_EQ(GetPixel(dc, 10, 34), RGB(0, 0, 255));
  // Every non-white pixel counts as ink, so this checks the blue fill as well as the letters.
  const RECT ink = inkBox(dc, 100, 40);
  EXPECT_TRUE(inside(ink, r));
  // An opaquing rectangle given right to left is the same rectangle.
  SetBkColor(dc, RGB(255, 0, 0));
  const RECT reversed{60, 30, 50, 20};
  ExtTextOut(dc, 0, 0, ETO_OPAQUE, &reversed, nullptr, 0, nullptr);
  // The edges are put in order to x 50 to 60 and y 20 to 30: 10 x 10 = 100 pixels.
  EXPECT_EQ(uigdi::CountColor(dc, {0, 0, 100, 40}, RGB(255, 0, 0)), 100);
  // Opaque background mode fills the text cell.
  MemDc cell(100, 40);
  Fonted cellFont(cell, -20);
  SetBkColor(cell, RGB(0, 255, 0));
  // SetBkMode is not called here because a new context starts out opaque; the corner pixel takes
  // the background colour although the letter doesn't cover it.
  TextOut(cell, 0, 0, u"i", 1);
  EXPECT_EQ(GetPixel(cell, 0, 0), RGB(0, 255, 0));
  // Character advances place each character.
  MemDc spaced(100, 40);
  Fonted spacedFont(spaced, -20);
  SetBkMode(spaced, TRANSPARENT);
  const INT advances[] = {40, 40};
  ExtTextOut(spaced, 0, 0, 0, nullptr, u"ll", 2, advances);
  // The second letter starts at x = 40; at their natural widths two such narrow letters would end
  // well before that.
  EXPECT_GT(inkBox(spaced, 100, 40).right, 40);
}

}  // namespace
